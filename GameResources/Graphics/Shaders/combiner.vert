#version 120
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_diffUVSize;
uniform vec2 u_glowUVSize;
uniform vec2 u_skyUVSize;
uniform vec2 u_seenUVSize;
uniform vec2 u_vertexScale;
varying vec2 v_diffCoord;
varying vec2 v_glowCoord;
varying vec2 v_skyCoord;
varying vec2 v_seenCoord;

void main()
{
    gl_Position = vec4(a_position * u_vertexScale, 0.0, 1.0);
    v_diffCoord = a_texCoord * u_diffUVSize;
    v_glowCoord = a_texCoord * u_glowUVSize;
    v_skyCoord = a_texCoord * u_skyUVSize;
    v_seenCoord = a_texCoord * u_seenUVSize;
}
