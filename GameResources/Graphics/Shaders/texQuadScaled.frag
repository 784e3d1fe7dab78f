#version 120
uniform sampler2D CC_Texture1;
uniform float u_opacity;
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = texture2D(CC_Texture1, v_texCoord) * u_opacity;
}
