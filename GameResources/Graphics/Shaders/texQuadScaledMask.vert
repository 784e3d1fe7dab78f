#version 120
// An entity's sprite: the unit quad scaled and placed in board cells (moved to the board's
// middle), turned by u_orientation (radians) about its centre, its frame taken from the sprite
// sheet and, when masked, a frame of the mask sheet shifted sideways by maskOffset.
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec4 u_vertexScale;
uniform vec4 u_vertexOffset;
uniform vec2 u_uvSize;
uniform vec2 u_uvPos;
uniform float u_orientation;
uniform vec2 u_uvSizeBWMask;
uniform vec2 u_uvBWPos;
uniform float maskOffset;
uniform vec2 maskScale;
varying vec2 v_texCoord;
varying vec2 v_maskCoord;

void main()
{
    vec2 size = u_vertexScale.xy;
    vec2 fromCentre = (a_position - vec2(0.5)) * size;
    float c = cos(u_orientation);
    float s = sin(u_orientation);
    vec2 turned = vec2(c * fromCentre.x - s * fromCentre.y, s * fromCentre.x + c * fromCentre.y);
    vec2 position = turned + 0.5 * size + u_vertexOffset.xy;
    gl_Position = CC_MVPMatrix * vec4(position, 0.0, 1.0);
    v_texCoord = u_uvPos + a_texCoord * u_uvSize;
    v_maskCoord = u_uvBWPos + (a_texCoord * maskScale + vec2(maskOffset, 0.0)) * u_uvSizeBWMask;
}
