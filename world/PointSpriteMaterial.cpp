/*
 * Fills a sprite material from its JSON text and its sheet picture. The constructor reads the text
 * and hands it to parse, which needs the picture's size before it can turn frame sizes into
 * fractions of the sheet, and needs those fractions before the animations, which may use them as
 * their sprite size. A failure on the way leaves the animation list empty, which is what
 * PointSpriteManager checks before it spawns.
 */
#include <memory>

#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "pictures/BlendNames.h"
#include "pictures/MaterialFile.h"
#include "pictures/TextureFile.h"
#include "platform/Image.h"
#include "renderer/GLContext.h"
#include "renderer/GLHeaders.h"
#include "renderer/ResourcePath.h"
#include "world/PointSprite.h"

using qz::tools::JSONNode;

namespace {

const char* const kOwner = "[PointSpriteMaterial::PointSpriteMaterial]";

double numberOr(const JSONNode* object, const char* key, double fallback)
{
    const JSONNode* node = object->get(key);
    return node != nullptr ? node->as_double() : fallback;
}

} // namespace

PointSpriteMaterial::PointSpriteMaterial(const std::string& materialName) : name(materialName)
{
    std::string text;
    if (materialfile::readText(FOLDER, name, kOwner, text)) {
        // The result can be ignored, because a failed parse adds no animations.
        parse(text);
    }
}

PointSpriteMaterial::~PointSpriteMaterial()
{
    texturefile::release(image);
}

bool PointSpriteMaterial::parse(const std::string& text)
{
    const JSONNode* material = nullptr;
    const std::unique_ptr<JSONNode> root = materialfile::parse(text, kOwner, material);
    if (material == nullptr) {
        return false;
    }

    std::string picture = materialfile::text(material, "image");
    if (picture.empty()) {
        picture = name;
    }
    // The name may come from the file's text, so it is checked before it becomes part of a path.
    if (!materialfile::isPlainName(picture)) {
        qz::tools::log("%s refused image name", kOwner);
        return false;
    }
    const std::string path = std::string(FOLDER) + picture + ".png";
    cocos2d::Image sheet;
    // The picture is opened even without a GL context, since the frame fractions need its size. If
    // that fails the sizes stay 0 and parsing goes on.
    if (sheet.initWithImageFile(cocos2d::resolveResourcePath(path))) {
        imageWidth = sheet.getWidth();
        imageHeight = sheet.getHeight();
    } else {
        qz::tools::log("%s picture %s could not be read", kOwner, path.c_str());
    }
    if (cocos2d::gl::hasContext() && imageWidth > 0) {
        image = texturefile::load(path, true);
    }
    // A 64 pixel frame on a 256 pixel sheet gives 0.25; the test avoids dividing by zero when the
    // picture was not read.
    frameWidth = imageWidth > 0 ? float(numberOr(material, "frame_size_x", 0.0)) / float(imageWidth) : 0.0f;
    frameHeight = imageHeight > 0 ? float(numberOr(material, "frame_size_y", 0.0)) / float(imageHeight) : 0.0f;
    blendSource = blendnames::factorOr(materialfile::text(material, "blend_mode_src"), GL_ONE, kOwner);
    blendDestination =
        blendnames::factorOr(materialfile::text(material, "blend_mode_target"), GL_ONE_MINUS_SRC_ALPHA, kOwner);
    alphaStart = float(numberOr(material, "alpha_start", 1.0));
    alphaEnd = float(numberOr(material, "alpha_end", 1.0));

    const JSONNode* list = material->get("animations");
    if (list == nullptr || !list->isArray()) {
        return true;
    }
    for (const JSONNode* item : list->as_array()) {
        if (item == nullptr || !item->isObject()) {
            continue;
        }
        PointSpriteAnimation a;
        a.frameCount = int32_t(numberOr(item, "frame_amount", 1.0));
        // Despite the key's name this is seconds per frame: a sprite's default lifetime is the
        // frame count multiplied by it.
        a.frameDurationMin = float(numberOr(item, "frame_rate_min", 0.0));
        a.frameDurationMax = float(numberOr(item, "frame_rate_max", 0.0));
        a.canRotate = numberOr(item, "can_rotate", 0.0) > 0.0;
        // Both bounds are needed; with only one given, the speeds stay 0 and the sprite keeps its
        // random starting angle.
        if (a.canRotate && item->get("vel_rot_min") != nullptr && item->get("vel_rot_max") != nullptr) {
            a.rotationSpeedMin = float(item->get("vel_rot_min")->as_double());
            a.rotationSpeedMax = float(item->get("vel_rot_max")->as_double());
        }
        if (item->get("size_min") != nullptr && item->get("size_max") != nullptr) {
            a.sizeMin = float(item->get("size_min")->as_double());
            a.sizeMax = float(item->get("size_max")->as_double());
        } else {
            a.sizeMin = a.sizeMax = frameWidth;
        }
        animations.push_back(a);
    }
    return true;
}
