#version 120
// An entity's sprite: the unit quad scaled and placed in board cells (moved to the board's
// middle), its frame taken from the sprite sheet and, when masked, a frame of the mask sheet.
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec4 u_vertexScale;
uniform vec4 u_vertexOffset;
uniform vec2 u_uvSize;
uniform vec2 u_uvPos;
uniform vec2 u_orientation;  // -1 mirrors an axis
uniform vec2 u_uvSizeBWMask;
uniform vec2 u_uvBWPos;
uniform vec2 maskOffset;
uniform vec2 maskScale;
varying vec2 v_texCoord;
varying vec2 v_maskCoord;

void main()
{
    vec2 position = a_position * u_vertexScale.xy + u_vertexOffset.xy;
    gl_Position = CC_MVPMatrix * vec4(position, 0.0, 1.0);
    vec2 along = mix(a_texCoord, vec2(1.0) - a_texCoord, step(u_orientation, vec2(-0.5)));
    v_texCoord = u_uvPos + along * u_uvSize;
    v_maskCoord = u_uvBWPos + (a_texCoord * maskScale + maskOffset) * u_uvSizeBWMask;
}
