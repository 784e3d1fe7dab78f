#version 120
// The screen quad: positions already in clip space, texture coordinates 0..1 over the screen.
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_uvSize;     // the used part of the scene target
uniform vec2 u_diffUVSize; // the used part of the mask target
varying vec2 v_texCoord;
varying vec2 v_maskCoord;
varying vec2 v_screen;

void main()
{
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
    v_texCoord = a_texCoord * u_uvSize;
    v_maskCoord = a_texCoord * u_diffUVSize;
    v_screen = a_texCoord;
}
