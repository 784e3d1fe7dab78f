#version 120
// The scene with the blurred glow added, then contrast around the middle grey and brightness
// as a gain: brightness 0.5 with contrast 1 and no glow leaves the picture as it is. The sky's
// blurred glow shows only where the sky is seen, so it does not wash over what stands before it.
uniform sampler2D CC_Texture1; // scene
uniform sampler2D CC_Texture2; // blurred glow of the world, half size
uniform sampler2D CC_Texture3; // blurred glow of the sky, quarter size
uniform sampler2D CC_Texture4; // the sky's glow, full size: alpha 1 where the sky is seen
uniform float u_glowStrength;
uniform float u_contrast;
uniform float u_brightness;
varying vec2 v_diffCoord;
varying vec2 v_glowCoord;
varying vec2 v_skyCoord;
varying vec2 v_seenCoord;

void main()
{
    vec3 scene = texture2D(CC_Texture1, v_diffCoord).rgb;
    float skySeen = texture2D(CC_Texture4, v_seenCoord).a;
    vec3 glow = texture2D(CC_Texture2, v_glowCoord).rgb + texture2D(CC_Texture3, v_skyCoord).rgb * skySeen;
    vec3 colour = scene + glow * u_glowStrength;
    colour = ((colour - 0.5) * u_contrast + 0.5) * (2.0 * u_brightness);
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
