#version 120
uniform sampler2D CC_Texture1; // the material's sheet
uniform float u_frameSize_x;   // one frame, as a fraction of the sheet
uniform float u_frameSize_y;
varying vec2 v_frame;
varying vec4 v_color;
varying float v_rotation;

void main()
{
    // Turn the point's own coordinates about its centre; corners outside the frame stay clear.
    vec2 p = gl_PointCoord - vec2(0.5);
    float c = cos(v_rotation);
    float s = sin(v_rotation);
    vec2 q = vec2(c * p.x - s * p.y, s * p.x + c * p.y) + vec2(0.5);
    if (q.x < 0.0 || q.y < 0.0 || q.x > 1.0 || q.y > 1.0) discard;
    // Both the point and the sheet count rows from the top.
    vec2 uv = v_frame + vec2(q.x * u_frameSize_x, q.y * u_frameSize_y);
    vec4 texel = texture2D(CC_Texture1, uv);
    gl_FragColor = vec4(texel.rgb * v_color.rgb, texel.a * v_color.a);
}
