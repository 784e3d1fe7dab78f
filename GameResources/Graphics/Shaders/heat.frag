#version 120
// Heat shimmer over the whole picture while the room is very hot.
uniform sampler2D CC_Texture1;  // the scene with waves
uniform sampler2D CC_Texture2;  // rising heat streaks (red across, green up)
uniform sampler2D CC_Texture3;  // mask (r liquid)
uniform float u_heatStrength;   // one texel of the scene times the configured strength
uniform float u_phaseHeat;      // 0..1
uniform float u_heatScale;      // streak repeats per screen
uniform float u_temperature;    // 1 when very hot, 0 otherwise
varying vec2 v_texCoord;
varying vec2 v_maskCoord;
varying vec2 v_screen;

// Largest shift in texels at full strength, at the top of the screen.
const float kReach = 3.0;

void main()
{
    vec2 at = v_screen * u_heatScale * vec2(2.0, 1.0) - vec2(0.0, u_phaseHeat);
    vec2 streak = texture2D(CC_Texture2, at).rg - vec2(0.5);
    // Stronger towards the top of the screen, where hot air rises to.
    float rise = 0.4 + 0.6 * v_screen.y;
    // No air shimmers inside liquids.
    float air = 1.0 - 0.8 * texture2D(CC_Texture3, v_maskCoord).r;
    vec2 shift = vec2(streak.x * 2.0, streak.y * 0.5) * kReach * u_heatStrength * u_temperature * rise * air;
    gl_FragColor = texture2D(CC_Texture1, v_texCoord + shift);
}
