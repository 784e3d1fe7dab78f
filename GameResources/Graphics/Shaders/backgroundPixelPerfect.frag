#version 120
// A backdrop picture laid on the board's cells: every cell takes one picture pixel, so the
// picture's pixels line up with the cells at every zoom.
uniform sampler2D CC_Texture1; // picture
uniform sampler2D CC_Texture2; // lights
uniform vec2 u_uvSize;
uniform vec2 u_uvOffset;
uniform vec2 u_backPixelSize;
uniform vec2 u_gridCellSize;
uniform float u_strength;
uniform float u_lightIntensity;
uniform float u_opacity;
varying vec2 v_board;

void main()
{
    vec2 cell = (floor(v_board / u_gridCellSize) + 0.5) * u_gridCellSize;
    vec2 uv = cell * u_uvSize + u_uvOffset;
    uv = (floor(uv / u_backPixelSize) + 0.5) * u_backPixelSize;
    vec4 colour = texture2D(CC_Texture1, uv);
    if (u_lightIntensity > 0.0) {
        vec4 lights = texture2D(CC_Texture2, uv);
        float on = clamp(lights.a * u_lightIntensity, 0.0, 1.0);
        colour.rgb = mix(colour.rgb, lights.rgb, on);
        colour.a = max(colour.a, on);
    }
    float alpha = colour.a * u_opacity * u_strength;
    gl_FragColor = vec4(colour.rgb * alpha, alpha);
}
