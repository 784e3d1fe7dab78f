#version 120
// Nine taps along one direction, weighted by the kernel (its weights sum to more than one, so
// the blur also brightens). The first direction keeps only what is bright enough to glow, by the
// glow image's alpha: the tapped picture's own (u_filterOwn 1) or the glow image's on unit 2.
uniform sampler2D CC_Texture1;
uniform sampler2D CC_Texture2;
uniform float u_kernel[9];
uniform vec2 u_offsets[9];
uniform float u_useFilter;
uniform float u_filterOwn;
varying vec2 v_texCoord;

void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 9; ++i) {
        vec2 at = v_texCoord + u_offsets[i];
        vec4 tap = texture2D(CC_Texture1, at);
        if (u_useFilter > 0.5) {
            // Dim leftovers of covered glow do not spread.
            float alpha = u_filterOwn > 0.5 ? tap.a : texture2D(CC_Texture2, at).a;
            tap *= step(0.02, alpha);
        }
        sum += tap * u_kernel[i];
    }
    gl_FragColor = sum;
}
