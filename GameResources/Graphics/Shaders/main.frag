#version 120
// Cells in their flat colours; empty cells are transparent.
uniform sampler2D CC_Texture1; // colour layer
varying vec2 v_texCoord;

void main()
{
    vec4 cell = texture2D(CC_Texture1, v_texCoord);
    gl_FragColor = vec4(cell.rgb * cell.a, cell.a);
}
