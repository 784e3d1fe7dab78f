#version 120
// The screen quad for one direction of the glow blur.
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_uvSize;
varying vec2 v_texCoord;

void main()
{
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord * u_uvSize;
}
