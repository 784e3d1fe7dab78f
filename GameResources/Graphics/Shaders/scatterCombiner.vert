#version 120
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_uvSize;      // the used part of the full-size targets
uniform vec2 u_uvSizeSmall; // the used part of the rays, drawn at the scattering scale
varying vec2 v_texCoord;
varying vec2 v_raysCoord;

void main()
{
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
    v_texCoord = a_texCoord * u_uvSize;
    v_raysCoord = a_texCoord * u_uvSizeSmall;
}
