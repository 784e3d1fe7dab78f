#version 120
// How much of the sun (or moon) the glow image still shows: the mean brightness of 7 × 7
// taps over its disc. Solid cells in front of it have darkened the glow images there.
uniform sampler2D CC_Texture1; // glow image of the world
uniform sampler2D CC_Texture2; // glow image of the sky
uniform vec2 u_sunCenter;      // texture coordinates
uniform vec2 u_sunSize;        // texture units, full size
uniform vec2 u_uvSize;         // the used part of the glow image
uniform float u_sun;           // 1 for the sun, 0 for the moon

void main()
{
    float seen = 0.0;
    float taps = 0.0;
    for (int i = -3; i <= 3; ++i) {
        for (int j = -3; j <= 3; ++j) {
            vec2 d = vec2(float(i), float(j)) / 3.0;
            if (dot(d, d) > 1.0) continue;
            vec2 at = u_sunCenter + d * u_sunSize * 0.5;
            float inside = step(0.0, at.x) * step(0.0, at.y) * step(at.x, u_uvSize.x) * step(at.y, u_uvSize.y);
            vec3 c = texture2D(CC_Texture1, at).rgb + texture2D(CC_Texture2, at).rgb;
            seen += inside * clamp(max(c.r, max(c.g, c.b)) * 1.5, 0.0, 1.0);
            taps += 1.0;
        }
    }
    float visibility = seen / taps * mix(0.6, 1.0, u_sun);
    gl_FragColor = vec4(visibility, visibility, visibility, 1.0);
}
