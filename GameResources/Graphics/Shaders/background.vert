#version 120
// A quad placed in camera space: the unit quad scaled and moved (or placed by the matrix).
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec4 u_vertexScale;
uniform vec4 u_vertexOffset;
uniform vec2 u_uvSize;
uniform vec2 u_uvOffset;
varying vec2 v_texCoord;

void main()
{
    vec2 position = a_position * u_vertexScale.xy + u_vertexOffset.xy;
    gl_Position = CC_MVPMatrix * vec4(position, 0.0, 1.0);
    v_texCoord = a_texCoord * u_uvSize + u_uvOffset;
}
