#version 120
// The sky's glow blurred as glow.frag blurs the world's, nine taps along one direction; the
// first direction keeps only taps where the glow image (unit 2) is bright enough to glow.
uniform sampler2D CC_Texture1;
uniform sampler2D CC_Texture2;
uniform float u_kernel[9];
uniform vec2 u_offsets[9];
uniform float u_useFilter;
varying vec2 v_texCoord;

void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 9; ++i) {
        vec2 at = v_texCoord + u_offsets[i];
        vec4 tap = texture2D(CC_Texture1, at);
        if (u_useFilter > 0.5) {
            // Dim leftovers of covered glow do not spread.
            tap *= step(0.02, texture2D(CC_Texture2, at).a);
        }
        sum += tap * u_kernel[i];
    }
    gl_FragColor = sum;
}
