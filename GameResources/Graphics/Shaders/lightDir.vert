#version 120
// The screen quad; v_cell is the board cell under each pixel (the matrix is the inverse of the
// view: device coordinates to camera space).
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec2 u_uvSize;
uniform vec2 u_gridHalf;
varying vec2 v_texCoord;
varying vec2 v_cell;

void main()
{
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord * u_uvSize;
    v_cell = (CC_MVPMatrix * vec4(a_position, 0.0, 1.0)).xy + u_gridHalf;
}
