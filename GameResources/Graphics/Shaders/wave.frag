#version 120
// Waves: moves the colour-corrected scene sideways and up where the mask allows.
uniform sampler2D CC_Texture1; // the scene
uniform sampler2D CC_Texture2; // smooth noise (red and green around 0.5)
uniform sampler2D CC_Texture3; // mask (g distortion)
uniform float u_strength;      // one texel of the scene times the configured strength
uniform float u_phase;         // 0..1, one turn of the waves
uniform float u_waveScale;     // noise repeats per screen
varying vec2 v_texCoord;
varying vec2 v_maskCoord;
varying vec2 v_screen;

const float kTwoPi = 6.2831853;
// Largest shift in texels at full strength.
const float kReach = 2.5;

void main()
{
    float amount = texture2D(CC_Texture3, v_maskCoord).g;
    vec2 noiseAt = v_screen * u_waveScale * 3.0 + vec2(u_phase, 0.0);
    vec2 noise = texture2D(CC_Texture2, noiseAt).rg - vec2(0.5);
    float swell = sin(kTwoPi * (u_phase + v_screen.x * u_waveScale * 2.0));
    vec2 shift = (noise * 2.0 + vec2(0.0, swell * 0.5)) * kReach * u_strength * amount;
    // Only move towards pixels that are themselves in the liquid, so edges stay sharp.
    float there = texture2D(CC_Texture3, v_maskCoord + shift).g;
    shift *= step(0.001, there);
    gl_FragColor = texture2D(CC_Texture1, v_texCoord + shift);
}
