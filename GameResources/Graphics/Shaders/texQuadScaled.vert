#version 120
// The unit quad scaled and moved: x, y of u_vertexScale and u_vertexOffset, in the units of
// the built-in matrices; a frame of the texture from u_uvPos, u_uvSize across.
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec4 u_vertexScale;
uniform vec4 u_vertexOffset;
uniform vec2 u_uvPos;
uniform vec2 u_uvSize;
varying vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * vec4(a_position.xy * u_vertexScale.xy + u_vertexOffset.xy, 0.0, 1.0);
    v_texCoord = u_uvPos + a_texCoord * u_uvSize;
}
