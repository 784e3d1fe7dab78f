#version 120
// The screen quad showing one rectangle of a texture (a capture of part of the scene).
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_uvSize;
uniform vec2 u_vertexScale;
uniform vec4 u_clipRegion; // x, y, width, height as fractions of the picture
varying vec2 v_texCoord;

void main()
{
    gl_Position = vec4(a_position * u_vertexScale, 0.0, 1.0);
    v_texCoord = (u_clipRegion.xy + a_texCoord * u_clipRegion.zw) * u_uvSize;
}
