#version 120
// The screen quad, drawn into a target the size of the scene (times the scattering scale).
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_uvSize;
uniform vec2 u_lightPositionOnScreen; // 0..1 over the screen
varying vec2 v_texCoord;
varying vec2 v_light;

void main()
{
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
    v_texCoord = a_texCoord * u_uvSize;
    v_light = u_lightPositionOnScreen * u_uvSize;
}
