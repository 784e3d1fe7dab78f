#version 120
// Cells hide the glow image behind them as much as they are opaque (drawn with the factors
// zero, one minus source alpha).
uniform sampler2D CC_Texture1; // colour layer
uniform sampler2D CC_Texture2; // material layer
varying vec2 v_texCoord;

void main()
{
    float alpha = texture2D(CC_Texture1, v_texCoord).a;
    // Cells under the foreground picture (mask 128) hide all of it.
    float covered = step(0.49, texture2D(CC_Texture2, v_texCoord).a);
    gl_FragColor = vec4(0.0, 0.0, 0.0, max(alpha, covered));
}
