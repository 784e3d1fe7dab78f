#version 120
// One light's shadow row: texel i looks along the direction 2 pi i / 128 from the light's
// centre and stores how far the light gets (0 at the centre, 1 at its edge) before the cells'
// occlusion has used it up.
uniform sampler2D CC_Texture1; // occlusion image, one texel per cell
uniform vec2 u_lightSizeUV;    // half the light's size, in occlusion-image coordinates
uniform vec2 u_lightCenter;
varying vec2 v_texCoord;

const float TAU = 6.283185307179586;
const int STEPS = 48;

void main()
{
    float angle = TAU * v_texCoord.x;
    vec2 direction = vec2(cos(angle), sin(angle)) * u_lightSizeUV;
    float left = 1.0;
    float reach = 1.0;
    for (int i = 1; i <= STEPS; ++i) {
        float t = float(i) / float(STEPS);
        float occlusion = texture2D(CC_Texture1, u_lightCenter + direction * t).r;
        left -= occlusion * 8.0 / float(STEPS);
        if (left <= 0.0) {
            reach = t;
            break;
        }
    }
    gl_FragColor = vec4(reach, reach, reach, 1.0);
}
