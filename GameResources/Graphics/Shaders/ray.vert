#version 120
// A ray's strip (board positions less the board's half size) or its tip (the unit quad under
// the tip's model matrix).
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
uniform vec2 u_uvPosRay;
uniform vec2 u_uvPosEnvelope;
uniform vec2 u_scaleCenter;
uniform vec2 u_scaleEnvelope;
uniform float u_timeCenter;
uniform float u_timeEnvelope;
varying vec2 v_centerCoord;
varying vec2 v_envelopeCoord;
varying vec2 v_texCoord;

void main()
{
    gl_Position = CC_MVPMatrix * vec4(a_position, 0.0, 1.0);
    v_centerCoord = u_uvPosRay + a_texCoord * u_scaleCenter - vec2(u_timeCenter, 0.0);
    v_envelopeCoord = u_uvPosEnvelope + a_texCoord * u_scaleEnvelope - vec2(u_timeEnvelope, 0.0);
    v_texCoord = a_texCoord;
}
