/*
 * Loads the look of a ray from its JSON file and keeps it by name. On the first request get builds
 * a material, whose constructor reads the file and has parse fill the fields and load the
 * pictures. The material holds those textures until its destructor releases them. A name whose
 * file failed is cached too, so it is not tried again.
 */
#include "render/RayMaterial.h"

#include <memory>
#include <unordered_map>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "pictures/BlendNames.h"
#include "pictures/MaterialFile.h"
#include "pictures/TextureFile.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/Texture2D.h"

using qz::tools::JSONNode;

namespace {

const char* const kOwner = "[RayMaterial::RayMaterial]";

float numberOr(const JSONNode* object, const char* key, float fallback)
{
    const JSONNode* node = object->get(key);
    return node != nullptr ? node->as_float() : fallback;
}

// A picture of the ray folder with nearest filtering and the given wrapping; null for a name
// that is not a plain file name or without a GL context.
cocos2d::Texture2D* picture(const std::string& file, bool repeat)
{
    if (file.empty() || !cocos2d::gl::hasContext()) {
        return nullptr;
    }
    if (!materialfile::isPlainName(file)) {
        qz::tools::log("%s refused picture name", kOwner);
        return nullptr;
    }
    cocos2d::Texture2D* texture = texturefile::load(std::string(RayMaterial::FOLDER) + file, false);
    if (texture != nullptr) {
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        // Wrapping applies to the bound texture, so it is bound first, and it stays bound
        // afterwards. With GL_REPEAT a coordinate of 1.25 samples at 0.25; clamped, it stays at
        // the edge.
        glBindTexture(GL_TEXTURE_2D, texture->getName());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return texture;
}

} // namespace

RayMaterial::RayMaterial(const std::string& materialName) : name(materialName)
{
    std::string text;
    if (materialfile::readText(FOLDER, name, kOwner, text)) {
        parse(text);
    }
}

RayMaterial::~RayMaterial()
{
    texturefile::release(centerTexture);
    texturefile::release(envelopeTexture);
    texturefile::release(tipTexture);
}

RayMaterial* RayMaterial::get(const std::string& name)
{
    static std::unordered_map<std::string, std::unique_ptr<RayMaterial>> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        // The map owns each material through a pointer, so addresses handed out stay valid when
        // later names make it rehash.
        found = cache.emplace(name, std::make_unique<RayMaterial>(name)).first;
    }
    return found->second.get();
}

bool RayMaterial::parse(const std::string& text)
{
    const JSONNode* material = nullptr;
    // The tree that material points into belongs to root, which has to live until the last field
    // is read.
    const std::unique_ptr<JSONNode> root = materialfile::parse(text, kOwner, material);
    // Leaves before any field is written, so the defaults stand.
    if (material == nullptr) {
        return false;
    }
    centerFile = materialfile::text(material, "centerTexture");
    envelopeFile = materialfile::text(material, "envelopeTexture");
    tipFile = materialfile::text(material, "tipTexture");
    centerScale = numberOr(material, "centerScale", 1.0f);
    envelopeScale = numberOr(material, "envelopeScale", 1.0f);
    tipScale = numberOr(material, "tipScale", 1.0f);
    centerSpeed = numberOr(material, "centerSpeed", 0.0f);
    envelopeSpeed = numberOr(material, "envelopeSpeed", 0.0f);
    opacity = numberOr(material, "opacity", 1.0f);
    // The defaults suit premultiplied alpha: the source is added whole and the destination is
    // scaled by one minus the source alpha.
    blendSource = blendnames::factorOr(materialfile::text(material, "blend_mode_src"), GL_ONE, kOwner);
    blendDestination =
        blendnames::factorOr(materialfile::text(material, "blend_mode_target"), GL_ONE_MINUS_SRC_ALPHA, kOwner);
    centerTexture = picture(centerFile, true);
    envelopeTexture = picture(envelopeFile, true);
    tipTexture = picture(tipFile, false);
    return true;
}
