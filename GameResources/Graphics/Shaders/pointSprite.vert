#version 120
// One point per sprite: position (board-centred cells) and frame offset, colour, rotation and
// size in cells.
attribute vec4 a_posUV;
attribute vec4 a_color;
attribute vec2 a_rotSize;
uniform mat4 CC_MVPMatrix;
uniform float u_targetWidth; // pixels across the target
varying vec2 v_frame;
varying vec4 v_color;
varying float v_rotation;

void main()
{
    gl_Position = CC_MVPMatrix * vec4(a_posUV.xy, 0.0, 1.0);
    // Cells to pixels: the view's x scale spans 2 clip units over the target's width.
    gl_PointSize = max(1.0, a_rotSize.y * abs(CC_MVPMatrix[0][0]) * 0.5 * u_targetWidth);
    v_frame = a_posUV.zw;
    v_color = a_color;
    v_rotation = a_rotSize.x;
}
