#version 120
// Drawn into a single pixel: the fragment measures the sun in the glow image.
attribute vec4 a_position;

void main()
{
    gl_Position = vec4(a_position.xy, 0.0, 1.0);
}
