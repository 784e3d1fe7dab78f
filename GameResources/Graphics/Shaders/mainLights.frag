#version 120
// The light map added over the board where there is no backdrop to light (factors one, one).
uniform sampler2D CC_Texture1; // light map
varying vec2 v_texCoord;

void main()
{
    gl_FragColor = vec4(texture2D(CC_Texture1, v_texCoord).rgb, 0.0);
}
