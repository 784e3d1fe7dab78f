#version 120
// Colour grading through a look-up picture of four 16 x 16 x 16 tables, one per day state,
// stacked from the bottom (table t fills rows 16t to 16t + 15). Within a table the sixteen blue
// levels lie side by side, each a 16 x 16 square of red across and green up. The tables of the
// current and the next state are blended by the progress through the state.
uniform sampler2D CC_Texture0; // light map (board)
uniform sampler2D CC_Texture1; // the lit scene
uniform sampler2D CC_Texture2; // look-up tables, 256 x 64
uniform sampler2D CC_Texture3; // glow image
uniform float u_fromIndex;
uniform float u_toIndex;
uniform float u_weight;
uniform vec2 u_lightMapUVSize;
uniform vec2 u_gridHalf;
varying vec2 v_texCoord;
varying vec2 v_cell;

vec3 graded(vec3 colour, float table)
{
    vec3 c = clamp(colour, 0.0, 1.0) * 15.0;
    float blue = floor(c.b);
    float nextBlue = min(blue + 1.0, 15.0);
    float y = (mod(table, 4.0) * 16.0 + c.g + 0.5) / 64.0;
    vec3 low = texture2D(CC_Texture2, vec2((blue * 16.0 + c.r + 0.5) / 256.0, y)).rgb;
    vec3 high = texture2D(CC_Texture2, vec2((nextBlue * 16.0 + c.r + 0.5) / 256.0, y)).rgb;
    return mix(low, high, c.b - blue);
}

void main()
{
    vec4 scene = texture2D(CC_Texture1, v_texCoord);
    vec3 colour = mix(graded(scene.rgb, u_fromIndex), graded(scene.rgb, u_toIndex), clamp(u_weight, 0.0, 1.0));
    vec2 board = v_cell / (2.0 * u_gridHalf);
    float inside = step(0.0, board.x) * step(0.0, board.y) * step(board.x, 1.0) * step(board.y, 1.0);
    colour += scene.rgb * texture2D(CC_Texture0, board * u_lightMapUVSize).rgb * inside;
    // What glows keeps its own colour.
    float glow = texture2D(CC_Texture3, v_texCoord).a;
    gl_FragColor = vec4(mix(colour, scene.rgb, clamp(glow, 0.0, 1.0)), scene.a);
}
