#version 120
// What glows adds its own colour to the glow image, as strongly as its glow strength (the
// effect layer's alpha), a little stronger at the middle of the cell; drawn with the factors
// one, one.
uniform sampler2D CC_Texture1; // colour layer (the effect layer when glow is off)
uniform sampler2D CC_Texture2; // effect layer
uniform vec2 u_gridUVSize;
uniform vec2 u_cellUVSize;
varying vec2 v_texCoord;

void main()
{
    float glow = texture2D(CC_Texture2, v_texCoord).a;
    if (glow <= 0.0) {
        discard;
    }
    vec2 inCell = fract(v_texCoord / (u_cellUVSize * u_gridUVSize)) - 0.5;
    glow *= 1.0 - 0.4 * dot(inCell, inCell);
    vec4 colour = texture2D(CC_Texture1, v_texCoord);
    gl_FragColor = vec4(colour.rgb * glow, glow * colour.a);
}
