#version 120
// The lit scene: the scene brightened where the sun reaches (the light mask) by the sun's
// intensity and darkened where it does not, plus the omni lights' light map over the cells.
uniform sampler2D CC_Texture0; // light map (board)
uniform sampler2D CC_Texture1; // sunlight mask (board, in alpha)
uniform sampler2D CC_Texture2; // scene
uniform sampler2D CC_Texture3; // cell effects (occlusion in blue)
uniform float u_lightIntensity;
uniform vec2 u_occlusionMapUVSize;
uniform vec2 u_gridSize;
uniform vec2 u_PixelUVSize;
varying vec2 v_texCoord;
varying vec2 v_cell;

void main()
{
    vec4 scene = texture2D(CC_Texture2, v_texCoord);
    vec2 board = v_cell / u_gridSize;
    vec2 uv = board * u_occlusionMapUVSize;
    float inside = step(0.0, board.x) * step(0.0, board.y) * step(board.x, 1.0) * step(board.y, 1.0);
    // The mask softened over its four neighbours.
    float sun = 0.5 * texture2D(CC_Texture1, uv).a +
                0.125 * (texture2D(CC_Texture1, uv + vec2(u_PixelUVSize.x, 0.0)).a +
                         texture2D(CC_Texture1, uv - vec2(u_PixelUVSize.x, 0.0)).a +
                         texture2D(CC_Texture1, uv + vec2(0.0, u_PixelUVSize.y)).a +
                         texture2D(CC_Texture1, uv - vec2(0.0, u_PixelUVSize.y)).a);
    float solid = texture2D(CC_Texture3, uv).b * inside;
    float shade = 1.0 + u_lightIntensity * solid * (2.0 * sun - 1.0);
    vec3 omni = texture2D(CC_Texture0, uv).rgb * inside;
    gl_FragColor = vec4(scene.rgb * shade + scene.rgb * omni, scene.a);
}
