#version 120
// The screen quad drawn into one 128-texel row of the light data target: a_texCoord.x runs
// once around the light.
attribute vec2 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;

void main()
{
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
