#version 120
// Added over the final picture (blend one, one minus source alpha, with alpha 0). An element
// shows once the sun's visibility passes its level, fully at twice that level.
uniform sampler2D CC_Texture1; // the strip of flare elements
uniform sampler2D CC_Texture2; // the sun's visibility in the first texel
uniform float u_visLevel;
uniform float u_intensity;
varying vec2 v_texCoord;

void main()
{
    float visible = texture2D(CC_Texture2, vec2(0.5 / 128.0, 0.5 / 512.0)).r;
    float shown = clamp((visible - u_visLevel * 0.5) / (u_visLevel * 0.5), 0.0, 1.0);
    vec4 element = texture2D(CC_Texture1, v_texCoord);
    gl_FragColor = vec4(element.rgb * element.a * shown * u_intensity * 0.6, 0.0);
}
