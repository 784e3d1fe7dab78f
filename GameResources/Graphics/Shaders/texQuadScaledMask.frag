#version 120
// Sheets hold premultiplied colours: the tint and the mask scale all four channels, the
// brightness is added in proportion to the coverage, and the result stays premultiplied.
uniform sampler2D CC_Texture1; // sprite sheet
uniform sampler2D CC_Texture3; // mask sheet
uniform vec4 u_color;
uniform float u_brightness;
uniform float maskEnabled;
varying vec2 v_texCoord;
varying vec2 v_maskCoord;

void main()
{
    vec4 colour = texture2D(CC_Texture1, v_texCoord);
    colour = vec4(colour.rgb * u_color.rgb, colour.a) * u_color.a;
    colour.rgb = min(colour.rgb + vec3(u_brightness * colour.a), vec3(colour.a));
    if (maskEnabled > 0.5) {
        colour *= texture2D(CC_Texture3, v_maskCoord).r;
    }
    gl_FragColor = colour;
}
