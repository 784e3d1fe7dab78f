#version 120
// The sky: from the lower colour at the lower offset up to the upper colour at the turning
// point (heights as fractions of the screen), with tiled stars that fade in at night and
// twinkle.
uniform sampler2D CC_Texture1; // stars
uniform sampler2D CC_Texture2; // twinkle phases
uniform vec4 u_lowerColor;
uniform vec4 u_upperColor;
uniform float u_interPoint;
uniform float u_lowerOffset;
uniform float u_starIntensity;
uniform float u_time;
uniform vec2 u_starsTileAmount;
uniform float u_tiltSpeed;
varying vec2 v_screen;

void main()
{
    float span = max(u_interPoint - u_lowerOffset, 0.001);
    float t = smoothstep(0.0, 1.0, clamp((v_screen.y - u_lowerOffset) / span, 0.0, 1.0));
    vec3 colour = mix(u_lowerColor.rgb, u_upperColor.rgb, t);
    vec2 tile = v_screen * u_starsTileAmount + vec2(u_time * 0.002 * u_tiltSpeed, 0.0);
    vec3 stars = texture2D(CC_Texture1, tile).rgb;
    float phase = texture2D(CC_Texture2, tile).r * 6.2831853;
    float twinkle = 0.65 + 0.35 * sin(u_time * 2.5 + phase);
    colour += stars * clamp(u_starIntensity, 0.0, 1.0) * twinkle * t;
    gl_FragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
