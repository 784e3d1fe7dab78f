#version 120
// One omni light with hard shadows: the light's picture, tinted, cut where its shadow row
// says the light stops.
uniform sampler2D CC_Texture1; // light picture
uniform sampler2D CC_Texture2; // shadow rows
uniform vec4 u_lightCol;
uniform vec2 u_occlusionUVSize;
uniform float u_occlusionVOffset;
uniform float u_multiplier;
varying vec2 v_texCoord;

const float TAU = 6.283185307179586;

void main()
{
    vec2 fromCentre = v_texCoord * 2.0 - 1.0;
    float distance = length(fromCentre);
    float angle = atan(fromCentre.y, fromCentre.x);
    float row = u_occlusionVOffset + u_occlusionUVSize.y / 256.0;
    float reach = texture2D(CC_Texture2, vec2(fract(angle / TAU) * u_occlusionUVSize.x, row)).r;
    float shadow = step(distance, reach);
    vec4 picture = texture2D(CC_Texture1, v_texCoord);
    float strength = picture.a * shadow * u_multiplier * u_lightCol.a;
    gl_FragColor = vec4(u_lightCol.rgb * picture.rgb * strength, strength);
}
