#version 120
// The cells with their element's surface: each element's square patch of the atlas is laid
// over the world one atlas pixel per cell and repeats every patch; the patch's brightness
// shapes the cell's own colour as much as the element's texture scale says. Waviness sways
// the patch sideways, curliness turns it in small circles, both moving with the time values.
uniform sampler2D CC_Texture0; // colour layer
uniform sampler2D CC_Texture1; // effect layer: waviness, curliness, occlusion, glow
uniform sampler2D CC_Texture2; // material layer: atlas index x, y, texture scale, mask
uniform sampler2D CC_Texture3; // element atlas
uniform vec2 u_gridUVSize;
uniform vec2 u_cellUVSize;
uniform vec2 u_detailUVSize;       // one atlas index step
uniform vec2 u_detailPixelUVSize;  // one atlas pixel
uniform vec2 u_detailAreaUVSize;   // one element patch
uniform vec2 u_detailAreaScale;
uniform vec2 u_detailAreaUVMul;
uniform vec2 u_gridToDetailRatio;
uniform float u_timeCurliness;
uniform float u_timeSpeed;
varying vec2 v_texCoord;

const float TAU = 6.283185307179586;

void main()
{
    vec4 colour = texture2D(CC_Texture0, v_texCoord);
    if (colour.a <= 0.0) {
        discard;
    }
    vec4 effect = texture2D(CC_Texture1, v_texCoord);
    vec4 material = texture2D(CC_Texture2, v_texCoord);

    // The cell under the fragment, and a phase of its own so neighbours do not move together.
    vec2 cell = floor(v_texCoord / u_gridUVSize / u_cellUVSize);
    float phase = fract(dot(cell * u_gridToDetailRatio, vec2(12.9898, 78.233)));

    // Position inside the element's patch, in patches (one atlas pixel per cell).
    vec2 inPatch = (cell + 0.5) * u_cellUVSize * u_gridUVSize * u_detailAreaUVMul / u_detailAreaScale;
    float sway = sin(TAU * (u_timeSpeed * 4.0 + cell.y / 16.0)) * effect.r * 3.0;
    float turn = TAU * (u_timeCurliness + phase);
    vec2 curl = vec2(cos(turn), sin(turn)) * effect.g * 2.0;
    vec2 pixels = floor(fract(inPatch) * (u_detailAreaUVSize / u_detailPixelUVSize) + vec2(sway, 0.0) + curl);
    pixels = mod(pixels, u_detailAreaUVSize / u_detailPixelUVSize);

    vec2 index = floor(material.rg * 255.0 + 0.5);
    vec2 atlas = index * u_detailUVSize + (pixels + 0.5) * u_detailPixelUVSize;
    vec3 detail = texture2D(CC_Texture3, atlas).rgb;

    // Loose grains (palette alpha 254: the powders) with nothing under them, such as falling
    // sand, are drawn as round grains set a little off the cell's middle, so a falling layer
    // shows grains rather than a solid dash; grains that lie on something stay whole cells.
    if (colour.a > 0.99 && colour.a < 0.999) {
        vec2 below = v_texCoord - vec2(0.0, u_cellUVSize.y * u_gridUVSize.y);
        if (texture2D(CC_Texture0, below).a <= 0.0) {
            vec2 inCell = fract(v_texCoord / u_gridUVSize / u_cellUVSize);
            vec2 offset = (vec2(fract(phase * 7.31), fract(phase * 13.7)) - 0.5) * 0.3;
            if (length(inCell - 0.5 - offset) > 0.34) {
                discard;
            }
        }
    }
    float shape = dot(detail, vec3(0.299, 0.587, 0.114)) * 2.0;
    vec3 rgb = colour.rgb * mix(1.0, shape, material.b);
    gl_FragColor = vec4(clamp(rgb, 0.0, 1.0) * colour.a, colour.a);
}
