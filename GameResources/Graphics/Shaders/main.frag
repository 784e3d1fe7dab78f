#version 120
// Cells in their flat colours; empty cells are transparent. Loose grains (palette alpha 254: the
// powders) with nothing under them, such as falling sand, are drawn as round grains set a little
// off the cell's middle, so a falling layer shows grains rather than a solid dash; grains that
// lie on something stay whole cells.
uniform sampler2D CC_Texture1; // colour layer
uniform vec2 u_gridUVSize;
uniform vec2 u_cellUVSize;
varying vec2 v_texCoord;

void main()
{
    vec4 cell = texture2D(CC_Texture1, v_texCoord);
    if (cell.a > 0.99 && cell.a < 0.999) {
        vec2 below = v_texCoord - vec2(0.0, u_cellUVSize.y * u_gridUVSize.y);
        if (texture2D(CC_Texture1, below).a <= 0.0) {
            vec2 at = v_texCoord / u_gridUVSize / u_cellUVSize;
            float phase = fract(dot(floor(at), vec2(12.9898, 78.233)) * 0.0173);
            vec2 offset = (vec2(fract(phase * 7.31), fract(phase * 13.7)) - 0.5) * 0.3;
            if (length(fract(at) - 0.5 - offset) > 0.34) {
                discard;
            }
        }
    }
    gl_FragColor = vec4(cell.rgb * cell.a, cell.a);
}
