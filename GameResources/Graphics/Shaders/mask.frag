#version 120
// Per-pixel mask of the visible cells:
//   r  liquid: the cell is wavy (water, acid, lava ...), rays may fall through it
//   g  distortion: how much the waves may move the picture here (the cell's waviness)
//   b  surface: a liquid cell with no liquid above it, faded down from the top of the cell
//   a  occupied: the cell holds something that is not see-through
uniform sampler2D CC_Texture1; // colour layer
uniform sampler2D CC_Texture2; // material layer
uniform sampler2D CC_Texture3; // effect layer: waviness, curliness, occlusion, glow
uniform vec2 u_offsetX;        // one cell across, in layer coordinates
uniform vec2 u_offsetY;        // one cell up
uniform vec2 u_cellUVSize;     // one cell, in board coordinates
varying vec2 v_gridCoord;
varying vec2 v_boardCoord;

void main()
{
    vec4 colour = texture2D(CC_Texture1, v_gridCoord);
    vec4 material = texture2D(CC_Texture2, v_gridCoord);
    vec4 effect = texture2D(CC_Texture3, v_gridCoord);
    float wavy = effect.r;
    float liquid = step(0.004, wavy);

    // Distortion is smoothed with the neighbours so waves do not stop hard at a cell's edge.
    float around = texture2D(CC_Texture3, v_gridCoord + u_offsetX).r + texture2D(CC_Texture3, v_gridCoord - u_offsetX).r;
    float aboveWavy = texture2D(CC_Texture3, v_gridCoord + u_offsetY).r;
    float distortion = clamp(0.5 * wavy + 0.25 * around, 0.0, 1.0);

    // Position inside the cell (0 at its bottom, 1 at its top).
    float inCell = fract(v_boardCoord.y / u_cellUVSize.y);
    float surface = liquid * (1.0 - step(0.004, aboveWavy)) * inCell;

    // Cells of the foreground image count as solid; transparent colours do not.
    float occupied = max(step(0.02, colour.a) * max(effect.b, 1.0 - liquid), step(0.45, material.a));
    gl_FragColor = vec4(liquid, distortion, surface, occupied);
}
