#version 120
// The unit quad placed over one light's square of the light map (device coordinates of the
// board-sized target).
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec4 u_vertexScale;
uniform vec4 u_vertexOffset;
varying vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * vec4(a_position * u_vertexScale.xy + u_vertexOffset.xy, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
