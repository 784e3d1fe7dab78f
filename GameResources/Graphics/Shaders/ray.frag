#version 120
// The strip: a centre picture running along the ray inside an envelope picture running at its
// own speed; the tip (u_raySelector 0) shows its picture once.
uniform sampler2D CC_Texture1; // centre picture, or the tip's
uniform sampler2D CC_Texture2; // envelope picture
uniform float u_opacity;
uniform vec4 u_color;
uniform float u_raySelector;
varying vec2 v_centerCoord;
varying vec2 v_envelopeCoord;
varying vec2 v_texCoord;

void main()
{
    vec4 strip = texture2D(CC_Texture1, v_centerCoord) * texture2D(CC_Texture2, v_envelopeCoord).a +
                 texture2D(CC_Texture2, v_envelopeCoord) * 0.35;
    vec4 tip = texture2D(CC_Texture1, v_texCoord);
    vec4 colour = mix(tip, strip, u_raySelector) * u_color;
    colour.a *= u_opacity;
    gl_FragColor = vec4(colour.rgb * colour.a, colour.a);
}
