#version 120
// The board mesh: positions in board-centred cells, texture coordinates 0..1 over the board.
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec2 u_gridUVSize;
varying vec2 v_gridCoord;
varying vec2 v_boardCoord;

void main()
{
    gl_Position = CC_MVPMatrix * a_position;
    v_boardCoord = a_texCoord;
    v_gridCoord = a_texCoord * u_gridUVSize;
}
