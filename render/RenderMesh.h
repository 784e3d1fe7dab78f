#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cocos2d {
class GLProgram;
}

// A vertex buffer and a 16-bit index buffer of triangles drawn with one program, with up to
// two float attributes. The render layer's meshes hold four floats a vertex (x, y, u, v):
// "a_position" at offset 0 and "a_texCoord" at offset 8, stride 16. Needs a GL context.
class RenderMesh {
public:
    static constexpr size_t MAX_ATTRIBUTES = 2;
    static constexpr size_t MAX_NAME = 52;

    struct Attribute {
        char name[MAX_NAME + 1] = {};
        int location = -1;
        int components = 0;
        unsigned type = 0;
        bool normalized = false;
        int stride = 0;
        size_t offset = 0;
    };

    RenderMesh() = default;
    ~RenderMesh();
    RenderMesh(const RenderMesh&) = delete;
    RenderMesh& operator=(const RenderMesh&) = delete;

    // Makes both buffers with this content (usage GL_STATIC_DRAW or GL_DYNAMIC_DRAW) for a
    // program; vertexSize is the bytes of one vertex.
    void create(const cocos2d::GLProgram* program, const void* vertices, uint32_t vertexCount, size_t vertexSize,
                const uint16_t* indices, uint32_t indexCount, unsigned usage);
    // The render layer's layout: (x, y, u, v) floats, "a_position" and "a_texCoord".
    void createQuadLayout(const cocos2d::GLProgram* program, const std::vector<float>& vertices,
                          const std::vector<uint16_t>& indices, unsigned usage);
    // Appends an attribute, looks its location up in the program and enables it.
    void addAttribute(const char* name, int components, unsigned type, bool normalized, int stride, size_t offset);
    // Binds both buffers and sets and enables the attribute pointers.
    void bind() const;
    // New content for a dynamic mesh: each buffer with a positive count is first re-specified
    // at its old size without data; a larger content becomes a new store, a smaller one goes
    // into the start of the existing store.
    void update(const void* vertices, uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount);
    // Draws every triangle (the mesh must be bound).
    void drawAll() const;
    void destroy();

    unsigned getVertexBuffer() const { return vertexBuffer; }
    unsigned getIndexBuffer() const { return indexBuffer; }
    uint32_t getVertexCount() const { return vertexCount; }
    uint32_t getIndexCount() const { return indexCount; }
    uint32_t getTriangleCount() const { return triangleCount; }
    uint32_t getAttributeCount() const { return attributeCount; }
    const Attribute& getAttribute(size_t i) const { return attributes[i]; }

private:
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    unsigned program = 0;
    const cocos2d::GLProgram* programObject = nullptr;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t triangleCount = 0;
    size_t vertexSize = 0;
    Attribute attributes[MAX_ATTRIBUTES];
    uint32_t attributeCount = 0;
    unsigned usage = 0;
};
