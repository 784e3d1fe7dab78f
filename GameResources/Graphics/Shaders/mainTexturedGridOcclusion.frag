#version 120
// One texel per cell: the cell's occlusion (the effect layer's blue) in every channel.
uniform sampler2D CC_Texture1; // effect layer
varying vec2 v_texCoord;

void main()
{
    float occlusion = texture2D(CC_Texture1, v_texCoord).b;
    gl_FragColor = vec4(occlusion);
}
