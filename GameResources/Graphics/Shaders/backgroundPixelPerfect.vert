#version 120
// The board mesh; v_board runs across the board from 0 to 1.
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec4 u_vertexScale;
uniform vec4 u_vertexOffset;
varying vec2 v_board;

void main()
{
    vec2 position = a_position * u_vertexScale.xy + u_vertexOffset.xy;
    gl_Position = CC_MVPMatrix * vec4(position, 0.0, 1.0);
    v_board = a_texCoord;
}
