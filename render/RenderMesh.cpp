/*
 * Keeps a mesh's vertex and index buffers in step with counts held on the CPU side. create() comes
 * first: it empties the attribute list and leaves the new vertex buffer bound, and addAttribute()
 * then fills the list. Before drawAll(), bind() replays that list, since the mesh keeps no vertex
 * array object and other meshes change the same GL state. update() swaps the content and its
 * counts, and destroy() returns the mesh to empty. Without a GL context the counts are still kept,
 * but no buffer is touched.
 */
#include "render/RenderMesh.h"

#include <cstring>

#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/GLProgram.h"

RenderMesh::~RenderMesh()
{
    destroy();
}

void RenderMesh::create(const cocos2d::GLProgram* programOf, const void* vertices, uint32_t vertices_,
                        size_t bytesPerVertex, const uint16_t* indices, uint32_t indices_, unsigned usageHint)
{
    // A second create() on the same mesh would otherwise lose the names of the old buffers; this
    // also empties the attribute list.
    destroy();
    programObject = programOf;
    program = programOf != nullptr ? programOf->getProgram() : 0;
    vertexCount = vertices_;
    indexCount = indices_;
    triangleCount = indices_ / 3;
    vertexSize = bytesPerVertex;
    usage = usageHint;
    attributeCount = 0;
    if (!cocos2d::gl::hasContext()) {
        return;
    }
    glGenBuffers(1, &vertexBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(vertexCount) * vertexSize), vertices, usage);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(size_t(indexCount) * sizeof(uint16_t)), indices, usage);
}

void RenderMesh::createQuadLayout(const cocos2d::GLProgram* programOf, const std::vector<float>& vertices,
                                  const std::vector<uint16_t>& indices, unsigned usageHint)
{
    constexpr size_t kStride = 4 * sizeof(float);
    // Four floats make a vertex: 16 floats give 4 vertices, and 6 indices give 2 triangles.
    create(programOf, vertices.data(), uint32_t(vertices.size() / 4), kStride, indices.data(), uint32_t(indices.size()),
           usageHint);
    addAttribute("a_position", 2, GL_FLOAT, false, int(kStride), 0);
    addAttribute("a_texCoord", 2, GL_FLOAT, false, int(kStride), 2 * sizeof(float));
}

void RenderMesh::addAttribute(const char* name, int components, unsigned type, bool normalized, int stride,
                              size_t offset)
{
    // An attribute beyond MAX_ATTRIBUTES is dropped without a message.
    if (attributeCount >= MAX_ATTRIBUTES || name == nullptr) {
        return;
    }
    Attribute& attribute = attributes[attributeCount++];
    // strncpy writes no terminator when the name has MAX_NAME or more characters, so the next line
    // puts one in the spare last byte.
    std::strncpy(attribute.name, name, MAX_NAME);
    attribute.name[MAX_NAME] = '\0';
    // An attribute the program lacks keeps its place in the list with location -1, and bind()
    // passes over it.
    attribute.location = programObject != nullptr ? programObject->getAttribLocation(attribute.name) : -1;
    attribute.components = components;
    attribute.type = type;
    attribute.normalized = normalized;
    attribute.stride = stride;
    attribute.offset = offset;
    if (attribute.location >= 0 && cocos2d::gl::hasContext()) {
        // glVertexAttribPointer ties the attribute to the buffer bound at that moment, so this
        // mesh's vertex buffer has to be bound first.
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glEnableVertexAttribArray(GLuint(attribute.location));
        glVertexAttribPointer(GLuint(attribute.location), components, type, normalized ? GL_TRUE : GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    }
}

void RenderMesh::bind() const
{
    if (!cocos2d::gl::hasContext()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    for (uint32_t i = 0; i < attributeCount; ++i) {
        const Attribute& attribute = attributes[i];
        if (attribute.location < 0) {
            continue;
        }
        glVertexAttribPointer(GLuint(attribute.location), attribute.components, attribute.type,
                              attribute.normalized ? GL_TRUE : GL_FALSE, attribute.stride,
                              reinterpret_cast<const void*>(attribute.offset));
        glEnableVertexAttribArray(GLuint(attribute.location));
    }
}

namespace {

// Orphans a buffer's store at its old size, then puts the new content in: a new store when it
// grew, the start of the old one otherwise.
void restream(GLenum target, GLuint buffer, size_t oldBytes, size_t newBytes, const void* data, unsigned usage)
{
    // Giving the buffer an empty store first lets the driver keep the old one for draws still
    // under way instead of waiting for them.
    glBindBuffer(target, buffer);
    glBufferData(target, GLsizeiptr(oldBytes), nullptr, usage);
    if (newBytes > oldBytes) {
        glBufferData(target, GLsizeiptr(newBytes), data, usage);
    } else {
        glBufferSubData(target, 0, GLsizeiptr(newBytes), data);
    }
}

} // namespace

void RenderMesh::update(const void* vertices, uint32_t newVertexCount, const uint16_t* indices, uint32_t newIndexCount)
{
    if (cocos2d::gl::hasContext()) {
        // A count of zero leaves the buffer's store as it is; drawAll() then draws nothing if the
        // index count is zero.
        if (newVertexCount > 0) {
            restream(GL_ARRAY_BUFFER, vertexBuffer, size_t(vertexCount) * vertexSize,
                     size_t(newVertexCount) * vertexSize, vertices, usage);
        }
        if (newIndexCount > 0) {
            restream(GL_ELEMENT_ARRAY_BUFFER, indexBuffer, size_t(indexCount) * sizeof(uint16_t),
                     size_t(newIndexCount) * sizeof(uint16_t), indices, usage);
        }
    }
    // These counts are the "old size" of the next update: after shrinking from 400 to 100 bytes,
    // an update to 200 counts as growth.
    vertexCount = newVertexCount;
    indexCount = newIndexCount;
    triangleCount = newIndexCount / 3;
}

void RenderMesh::drawAll() const
{
    if (cocos2d::gl::hasContext() && indexCount > 0) {
        glDrawElements(GL_TRIANGLES, GLsizei(indexCount), GL_UNSIGNED_SHORT, nullptr);
    }
}

void RenderMesh::destroy()
{
    if (cocos2d::gl::hasContext()) {
        if (vertexBuffer != 0) {
            glDeleteBuffers(1, &vertexBuffer);
        }
        if (indexBuffer != 0) {
            glDeleteBuffers(1, &indexBuffer);
        }
    }
    vertexBuffer = 0;
    indexBuffer = 0;
    vertexCount = 0;
    indexCount = 0;
    triangleCount = 0;
    attributeCount = 0;
}
