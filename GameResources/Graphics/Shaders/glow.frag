#version 120
// Nine taps along one direction, weighted by the kernel (its weights sum to more than one, so
// the blur also brightens). The first direction keeps only what is bright enough to glow.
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
        vec4 tap = texture2D(CC_Texture1, v_texCoord + u_offsets[i]);
        // Dim leftovers of covered glow do not spread.
        tap *= mix(1.0, step(0.02, tap.a), u_useFilter);
        sum += tap * u_kernel[i];
    }
    gl_FragColor = sum;
}
