#version 120
// A backdrop picture (premultiplied on the way out); at night its lights picture shows through
// where it is opaque. A negative light intensity (the glow image) shows no lights.
uniform sampler2D CC_Texture1; // picture
uniform sampler2D CC_Texture2; // lights
uniform float u_strength;
uniform float u_lightIntensity;
uniform float u_opacity;
varying vec2 v_texCoord;

void main()
{
    vec4 colour = texture2D(CC_Texture1, v_texCoord);
    if (u_lightIntensity > 0.0) {
        vec4 lights = texture2D(CC_Texture2, v_texCoord);
        float on = clamp(lights.a * u_lightIntensity, 0.0, 1.0);
        colour.rgb = mix(colour.rgb, lights.rgb, on);
        colour.a = max(colour.a, on);
    }
    float alpha = colour.a * u_opacity * u_strength;
    gl_FragColor = vec4(colour.rgb * alpha, alpha);
}
