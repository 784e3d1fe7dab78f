#version 120
// Darkens the scene outside an ellipse; the edge fades over gradientSize pixels.
uniform sampler2D CC_Texture0;
uniform vec2 texSize;       // window size in pixels
uniform vec4 ellipse;       // centre x, centre y, extent x, extent y (pixels)
uniform float gradientSize; // width of the soft edge (pixels)
varying vec2 v_texCoord;
varying vec4 v_color;

const float kDarkness = 0.7;

void main()
{
    vec4 colour = texture2D(CC_Texture0, v_texCoord) * v_color;
    vec2 pixel = v_texCoord * texSize;
    vec2 radii = max(ellipse.zw, vec2(1.0));
    // Distance outside the ellipse, roughly in pixels along the smaller radius.
    float inside = length((pixel - ellipse.xy) / radii);
    float outside = (inside - 1.0) * min(radii.x, radii.y);
    float shade = clamp(outside / max(gradientSize, 1.0), 0.0, 1.0) * kDarkness;
    gl_FragColor = vec4(colour.rgb * (1.0 - shade), colour.a);
}
