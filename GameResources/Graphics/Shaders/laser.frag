#version 120
// A beam (or an impact circle): the base picture tinted, an overlay that keeps still and an
// animated overlay sliding along the beam with time (drawn additively).
uniform sampler2D CC_Texture1; // beam or circle
uniform sampler2D CC_Texture2; // its overlay
uniform sampler2D CC_Texture3; // animated overlay (none for circles)
uniform float u_opacity;
uniform vec4 u_color;
uniform float u_time;
varying vec2 v_texCoord;
varying vec2 v_local;

void main()
{
    vec4 base = texture2D(CC_Texture1, v_texCoord);
    vec4 overlay = texture2D(CC_Texture2, v_texCoord);
    vec4 moving = texture2D(CC_Texture3, vec2(v_texCoord.x - u_time, v_local.y));
    vec3 colour = base.rgb * u_color.rgb + overlay.rgb * overlay.a + moving.rgb * moving.a * u_color.rgb;
    float alpha = clamp(base.a + overlay.a * 0.5, 0.0, 1.0) * u_opacity * u_color.a;
    gl_FragColor = vec4(colour, alpha);
}
