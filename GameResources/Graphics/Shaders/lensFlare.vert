#version 120
// One flare element: the unit quad scaled and moved in clip space; a frame of the strip.
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform vec4 u_vertexScale;
uniform vec4 u_vertexOffset;
uniform vec2 u_uvPos;
uniform vec2 u_uvSize;
varying vec2 v_texCoord;

void main()
{
    gl_Position = vec4(a_position.xy * u_vertexScale.xy + u_vertexOffset.xy, 0.0, 1.0);
    v_texCoord = u_uvPos + a_texCoord * u_uvSize;
}
