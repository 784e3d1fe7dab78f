#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A curved, animated beam (a catching beam, a launched ray) drawn by the entities pass as one
// strip along a cubic Bezier curve and a tip at its end. The components that launch rays own
// and fill it and register it with EntitiesPass::registerRay.
struct RayInstance {
    std::string material; // its RayMaterial
    float width = 1.0f;   // cells
    uint8_t color[4] = {255, 255, 255, 255};
    // The curve: start p0, control p1, end p3, control p2 (the end before the second control).
    float p0[2] = {0.0f, 0.0f};
    float p1[2] = {0.0f, 0.0f};
    float p3[2] = {0.0f, 0.0f};
    float p2[2] = {0.0f, 0.0f};
    // The width grows from startWidth to 1 over the first taperLength cells of the strip.
    float startWidth = 1.0f;
    float taperLength = 1.0f;
    uint8_t reversed = 0;
    float opacity = 1.0f;
    // Length of the control polygon, set by the pass.
    float length = 0.0f;
    // Animation phases in [0, 1), advanced by the pass.
    float centrePhase = 0.0f;
    float envelopePhase = 0.0f;

    // length = |p1 - p0| + |p2 - p1| + |p3 - p2|.
    float updateLength();
    // The curve's point and unit tangent at t: three rounds of linear interpolation between
    // p0, p1, p2, p3; the tangent is the normalised difference of the last two points.
    void bezierPoint(float t, float point[2], float tangent[2]) const;

    // Points of the strip for a length: one every 5 cells, at least 4.
    static uint32_t pointCount(float length);
    // The strip, its positions less (halfWidth, halfHeight): two vertices a point of four floats
    // (x, y, u, v) and the triangles between them (6n - 6 indices). Updates the length. Returns
    // the number of points.
    uint32_t buildStrip(float halfWidth, float halfHeight, std::vector<float>& vertices,
                        std::vector<uint16_t>& indices);
};
