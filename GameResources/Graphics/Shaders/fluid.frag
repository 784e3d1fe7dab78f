#version 120
// Light rays falling through liquids, blended over the lit scene.
uniform sampler2D CC_Texture1; // mask (r liquid, b surface)
uniform sampler2D CC_Texture2; // the rays picture
uniform float u_rayStrength;   // rises and falls with the water's phase, 0..1
uniform float u_raySize;       // 1 at the closest zoom, 0 at the farthest
varying vec2 v_texCoord;
varying vec2 v_maskCoord;
varying vec2 v_screen;

void main()
{
    vec4 mask = texture2D(CC_Texture1, v_maskCoord);
    // Closer views show wider rays; two layers drift against each other as the strength changes.
    float scale = mix(3.0, 1.0, u_raySize);
    vec2 uv = v_texCoord * vec2(scale * 1.7, scale);
    float a = texture2D(CC_Texture2, uv + vec2(u_rayStrength * 0.05, 0.0)).a;
    float b = texture2D(CC_Texture2, uv * 0.73 + vec2(0.31 - u_rayStrength * 0.04, 0.17)).a;
    float rays = mix(a, b, u_rayStrength);
    float amount = mask.r * (0.25 + 0.75 * u_rayStrength) * rays + mask.b * 0.35;
    gl_FragColor = vec4(0.85, 0.95, 1.0, clamp(amount, 0.0, 0.85));
}
