#version 120
// The board's foreground picture over the cells it covers: the foreground layer holds, per
// cell, the picture's pixel that belongs to the cell (x and y in base 255 across two bytes);
// within the cell the picture's next pixels follow.
uniform sampler2D CC_Texture1; // foreground layer
uniform sampler2D CC_Texture3; // foreground picture
uniform vec2 u_gridUVSize;
uniform vec2 u_cellSize;          // one cell, as a fraction of the board
uniform vec2 u_foregroundCellSize; // the part of the picture the board covers
uniform vec2 u_textureSize;        // the picture's size in pixels
varying vec2 v_texCoord;

void main()
{
    vec4 word = texture2D(CC_Texture1, v_texCoord);
    vec2 pixel = vec2(floor(word.r * 255.0 + 0.5) * 255.0 + floor(word.g * 255.0 + 0.5),
                      floor(word.b * 255.0 + 0.5) * 255.0 + floor(word.a * 255.0 + 0.5));
    vec2 board = v_texCoord / u_gridUVSize;
    vec2 perCell = u_foregroundCellSize * u_textureSize * u_cellSize;
    vec2 inCell = floor(fract(board / u_cellSize) * perCell);
    vec4 picture = texture2D(CC_Texture3, (pixel + inCell + 0.5) / u_textureSize);
    if (picture.a <= 0.0 || word == vec4(0.0)) {
        discard;
    }
    gl_FragColor = vec4(picture.rgb * picture.a, picture.a);
}
