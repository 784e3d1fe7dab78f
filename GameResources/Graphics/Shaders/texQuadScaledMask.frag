#version 120
uniform sampler2D CC_Texture1; // sprite sheet
uniform sampler2D CC_Texture3; // mask sheet
uniform vec4 u_color;
uniform float u_brightness;
uniform float maskEnabled;
varying vec2 v_texCoord;
varying vec2 v_maskCoord;

void main()
{
    vec4 colour = texture2D(CC_Texture1, v_texCoord) * u_color;
    colour.rgb *= u_brightness;
    if (maskEnabled > 0.5) {
        colour.a *= texture2D(CC_Texture3, v_maskCoord).r;
    }
    gl_FragColor = vec4(colour.rgb * colour.a, colour.a);
}
