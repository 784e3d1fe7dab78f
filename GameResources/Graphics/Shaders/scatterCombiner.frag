#version 120
// The background with the rays of the sky light added.
uniform sampler2D CC_Texture1; // background
uniform sampler2D CC_Texture2; // rays
uniform float u_intensity;     // fades in after the pass starts
varying vec2 v_texCoord;
varying vec2 v_raysCoord;

void main()
{
    vec4 background = texture2D(CC_Texture1, v_texCoord);
    vec4 rays = texture2D(CC_Texture2, v_raysCoord);
    gl_FragColor = vec4(background.rgb + rays.rgb * u_intensity * 0.6, 1.0);
}
