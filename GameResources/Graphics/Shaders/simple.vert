#version 120
// A quad in device coordinates (the screen quad) showing part of a texture.
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_uvSize;      // the part of the texture's storage that holds the picture
uniform vec2 u_vertexScale;
varying vec2 v_texCoord;

void main()
{
    gl_Position = vec4(a_position * u_vertexScale, 0.0, 1.0);
    v_texCoord = a_texCoord * u_uvSize;
}
