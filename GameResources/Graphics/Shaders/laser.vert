#version 120
// The unit quad centred on the origin under the beam's model matrix (the beam runs along x).
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec2 u_uvPos;
uniform vec2 u_uvSize;
varying vec2 v_texCoord;
varying vec2 v_local;

void main()
{
    gl_Position = CC_MVPMatrix * vec4(a_position - 0.5, 0.0, 1.0);
    v_texCoord = u_uvPos + a_texCoord * u_uvSize;
    v_local = a_texCoord;
}
