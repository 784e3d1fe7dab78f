#version 120
// Rays of the sky light: every pixel walks towards the light through the scene holding the
// sun or moon sprite (already cut away behind solid cells) and adds up what it passes.
uniform sampler2D CC_Texture1;
uniform float u_exposure;
uniform float u_decay;
uniform float u_density;
uniform float u_weight;
varying vec2 v_texCoord;
varying vec2 v_light;

const int kSamples = 48;

void main()
{
    vec2 step = (v_texCoord - v_light) * (u_density / float(kSamples));
    vec2 at = v_texCoord;
    float fall = 1.0;
    vec4 sum = vec4(0.0);
    for (int i = 0; i < kSamples; ++i) {
        at -= step;
        vec4 s = texture2D(CC_Texture1, at);
        sum += s * s.a * fall * u_weight;
        fall *= u_decay;
    }
    // The decaying weights add up to about weight / (1 - decay): brought back to the light's own
    // brightness so that the exposure alone sets how strong the rays are.
    gl_FragColor = clamp(sum * u_exposure * (1.0 - u_decay), 0.0, 1.0);
}
