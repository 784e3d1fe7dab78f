#version 120
// The board mesh: positions in cells around the board's middle, texture coordinates across
// the board (0 to 1), scaled to the part of the layers' storage the board fills.
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec2 u_gridUVSize;
varying vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord * u_gridUVSize;
}
