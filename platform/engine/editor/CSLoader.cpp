/*
 * Builds node trees and animations from JSON layout files. createNode reads the document, loads
 * the sprite sheets it lists so that later picture checks can find their frames, then calls
 * buildNode, which creates a node by its type, applies the shared keys and recurses into the
 * children. A nested layout runs through the same steps with its own LoadContext, whose list of
 * paths stops files from including each other endlessly. createTimeline reads the file separately
 * and builds just the animation. Bad values fall back to defaults or are skipped, often with a log
 * line; what still throws is caught in the two public loading methods.
 */
#include "editor/CSLoader.h"

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "2d/Label.h"
#include "2d/Node.h"
#include "2d/ParticleSystemQuad.h"
#include "foundation/JsonText.h"
#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "base/Macros.h"
#include "desktop/FileUtils.h"
#include "editor/ActionTimeline.h"
#include "ui/CocosGUI.h"
#include "ui/UIHelpers.h"

namespace cocos2d {

using cocostudio::timeline::ActionTimeline;
namespace tl = cocostudio::timeline;

namespace {

// Counts the outermost file too: the list starts with one path, so a chain holds at most 8 files.
constexpr int kMaxNesting = 8;

// A nested layout gets its own copy of the list with its path added. The list thus holds ancestors
// only, and two sibling nodes may load the same file.
struct LoadContext {
    std::string file;                 // as asked for, for log lines
    std::vector<std::string> nesting; // full paths of the files being loaded (cycle check)
};

// ---- reading values
// Numbers are range-checked before any conversion: a layout may hold any number, and
// converting one the target type cannot hold is undefined (or, in the JSON library, an
// exception that would end the program).

// A number as an int: truncated toward zero, clamped to the int range (NaN reads as 0).
int toInt(const Json::Value& v)
{
    // The value has to be numeric: the JSON library throws when asked for a string as a double.
    // The callers test isNumeric first.
    if (v.isInt()) return v.asInt();
    const double d = v.asDouble();
    if (std::isnan(d)) return 0;
    // 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647. Both limits are exact as doubles, so
    // past these tests the cast can't overflow.
    if (d <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (d >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(d);
}

// A number as a float, clamped to the finite float range (NaN reads as 0).
float toFloat(const Json::Value& v)
{
    const double d = v.asDouble();
    if (std::isnan(d)) return 0.0f;
    return static_cast<float>(
        std::clamp(d, double(-std::numeric_limits<float>::max()), double(std::numeric_limits<float>::max())));
}

// The length must match exactly. On failure out may be partly filled, as [1, "x"] stores the 1
// before failing, so callers use it only after a true result.
bool readFloats(const Json::Value& value, float* out, unsigned count)
{
    if (!value.isArray() || value.size() != count) return false;
    for (unsigned i = 0; i < count; ++i) {
        if (!value[i].isNumeric()) return false;
        out[i] = toFloat(value[i]);
    }
    return true;
}

// Writes out on success only, so a default put there beforehand survives a missing or malformed
// key; the shadow offset in createText relies on this.
bool readVec2(const Json::Value& node, const char* key, Vec2& out)
{
    float v[2];
    if (!node.isMember(key) || !readFloats(node[key], v, 2)) return false;
    out = Vec2(v[0], v[1]);
    return true;
}

bool readSize(const Json::Value& node, const char* key, Size& out)
{
    float v[2];
    if (!node.isMember(key) || !readFloats(node[key], v, 2)) return false;
    out = Size(std::max(0.0f, v[0]), std::max(0.0f, v[1]));
    return true;
}

// Clamping precedes the narrowing, so 300 becomes 255 instead of wrapping to 44.
GLubyte toByte(const Json::Value& v)
{
    return static_cast<GLubyte>(std::clamp(toInt(v), 0, 255));
}

// More than three entries are accepted and the rest ignored, so a list with alpha works here too.
// A missing key arrives as a null value, which isn't an array and gives false.
bool readColor3(const Json::Value& value, Color3B& out)
{
    if (!value.isArray() || value.size() < 3) return false;
    for (unsigned i = 0; i < 3; ++i)
        if (!value[i].isNumeric()) return false;
    out = Color3B(toByte(value[0]), toByte(value[1]), toByte(value[2]));
    return true;
}

// A missing or non-numeric fourth entry means opaque: [10, 20, 30] gives alpha 255.
bool readColor4(const Json::Value& value, Color4B& out)
{
    Color3B rgb;
    if (!readColor3(value, rgb)) return false;
    GLubyte a = value.size() >= 4 && value[3].isNumeric() ? toByte(value[3]) : 255;
    out = Color4B(rgb.r, rgb.g, rgb.b, a);
    return true;
}

// This and the next three readers treat a value of the wrong kind like a missing key. No
// conversion is tried: "5" is no number and 1 is no bool.
std::string readString(const Json::Value& node, const char* key, const std::string& fallback = "")
{
    return node.isMember(key) && node[key].isString() ? node[key].asString() : fallback;
}

bool readBool(const Json::Value& node, const char* key, bool fallback)
{
    return node.isMember(key) && node[key].isBool() ? node[key].asBool() : fallback;
}

float readFloat(const Json::Value& node, const char* key, float fallback)
{
    return node.isMember(key) && node[key].isNumeric() ? toFloat(node[key]) : fallback;
}

int readInt(const Json::Value& node, const char* key, int fallback)
{
    return node.isMember(key) && node[key].isNumeric() ? toInt(node[key]) : fallback;
}

// Unknown words count as "left"; readVAlign does the same with "top".
TextHAlignment readHAlign(const Json::Value& node, const char* key)
{
    std::string a = readString(node, key, "left");
    return a == "center" ? TextHAlignment::CENTER : a == "right" ? TextHAlignment::RIGHT : TextHAlignment::LEFT;
}

TextVAlignment readVAlign(const Json::Value& node, const char* key)
{
    std::string a = readString(node, key, "top");
    return a == "center" ? TextVAlignment::CENTER : a == "bottom" ? TextVAlignment::BOTTOM : TextVAlignment::TOP;
}

ui::TextureResType readResType(const Json::Value& node)
{
    return readString(node, "resType", "file") == "plist" ? ui::TextureResType::PLIST : ui::TextureResType::LOCAL;
}

// ---- files

bool readDocument(const std::string& filename, Json::Value& document, std::string& fullPath)
{
    // The resolved path is handed back because the nesting check compares full paths, not the
    // names written in the layouts.
    fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
    if (fullPath.empty()) {
        log("layout \"%s\": file not found", filename.c_str());
        return false;
    }
    std::string text = FileUtils::getInstance()->getStringFromFile(fullPath);
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '{') {
        log("layout \"%s\": not a layout document (it must be a JSON object)", filename.c_str());
        return false;
    }
    std::string errors;
    if (!qz::tools::parseJsonText(text, &document, &errors)) {
        while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' ')) errors.pop_back();
        log("layout \"%s\": syntax error: %s", filename.c_str(), errors.c_str());
        return false;
    }
    // Looking up a string key in a JSON value that is neither object nor null throws, so the
    // document[...] lookups of the callers depend on this test.
    if (!document.isObject()) {
        log("layout \"%s\": not a layout document (it must be a JSON object)", filename.c_str());
        return false;
    }
    return true;
}

void loadAtlases(const Json::Value& document, const std::string& filename)
{
    const Json::Value& atlases = document["atlases"];
    if (atlases.isNull()) return;
    if (!atlases.isArray()) {
        log("layout \"%s\": \"atlases\" must be a list of sheet files", filename.c_str());
        return;
    }
    for (const Json::Value& sheet : atlases) {
        if (!sheet.isString()) continue;
        // Sheets already in the cache are not read again, which matters when nested layouts list
        // the same one. A failed sheet is logged and the rest still load.
        if (!SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(sheet.asString()) &&
            !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.asString()))
            log("layout \"%s\": sprite sheet \"%s\" could not be loaded", filename.c_str(), sheet.asString().c_str());
    }
}

// ---- pictures

// Whether the picture can be shown; a missing one is logged with the file and node.
bool checkPicture(const LoadContext& ctx, const std::string& nodePath, const std::string& name, ui::TextureResType type)
{
    // An empty name means that no picture was asked for, so it fails without a log line.
    if (name.empty()) return false;
    bool found = type == ui::TextureResType::PLIST
                     ? SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr
                     : FileUtils::getInstance()->isFileExist(name);
    if (!found)
        log("layout \"%s\": node \"%s\": picture \"%s\" not found", ctx.file.c_str(), nodePath.c_str(), name.c_str());
    return found;
}

// Folds a missing key, a value of the wrong kind and a picture that can't be found into one empty
// string, so the callers have just one case to handle.
std::string picture(const LoadContext& ctx, const std::string& nodePath, const Json::Value& node, const char* key,
                    ui::TextureResType type)
{
    std::string name = readString(node, key);
    return checkPicture(ctx, nodePath, name, type) ? name : std::string();
}

// "capInsets" [x, y, w, h]: the picture's middle, turning nine slices on. Another shape is
// ignored with a log line.
bool readCapInsets(const LoadContext& ctx, const std::string& nodePath, const Json::Value& node, Rect& out)
{
    if (!node.isMember("capInsets")) return false;
    float v[4];
    // readFloats has to come first, as v is unset until it succeeds. x and y may be 0, but width
    // and height must be positive.
    if (!readFloats(node["capInsets"], v, 4) || v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0) {
        log("layout \"%s\": node \"%s\": \"capInsets\" must be [x, y, width, height]; ignored", ctx.file.c_str(),
            nodePath.c_str());
        return false;
    }
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

// ---- timelines

tl::Frame* buildFrame(const std::string& property, const Json::Value& value)
{
    // A null result makes buildTimeline log and skip the frame; unknown properties end that way
    // too. A missing value arrives as null JSON and fails the kind check of its branch.
    float v2[2];
    if (property == "position") {
        if (!readFloats(value, v2, 2)) return nullptr;
        auto* f = tl::PositionFrame::create();
        f->position = Vec2(v2[0], v2[1]);
        return f;
    }
    if (property == "scale") {
        // Created before the value is checked; being autoreleased, the frame needs no cleanup if
        // null is returned below.
        auto* f = tl::ScaleFrame::create();
        if (value.isNumeric())
            f->scaleX = f->scaleY = toFloat(value);
        else if (readFloats(value, v2, 2)) {
            f->scaleX = v2[0];
            f->scaleY = v2[1];
        } else
            return nullptr;
        return f;
    }
    if (property == "rotation") {
        if (!value.isNumeric()) return nullptr;
        auto* f = tl::RotationFrame::create();
        f->rotation = toFloat(value);
        return f;
    }
    if (property == "opacity") {
        if (!value.isNumeric()) return nullptr;
        auto* f = tl::AlphaFrame::create();
        f->alpha = std::clamp(toInt(value), 0, 255);
        return f;
    }
    if (property == "color") {
        Color3B c;
        if (!readColor3(value, c)) return nullptr;
        auto* f = tl::ColorFrame::create();
        f->color = c;
        return f;
    }
    if (property == "visible") {
        if (!value.isBool()) return nullptr;
        auto* f = tl::VisibleFrame::create();
        f->visible = value.asBool();
        return f;
    }
    if (property == "zOrder") {
        if (!value.isNumeric()) return nullptr;
        auto* f = tl::ZOrderFrame::create();
        f->zOrder = toInt(value);
        return f;
    }
    if (property == "texture") {
        if (!value.isString()) return nullptr;
        auto* f = tl::TextureFrame::create();
        f->setTextureName(value.asString());
        return f;
    }
    if (property == "innerAction") {
        if (!value.isObject()) return nullptr;
        auto* f = tl::InnerActionFrame::create();
        std::string type = readString(value, "type", "loop");
        f->innerActionType = type == "once"     ? tl::InnerActionFrame::InnerActionType::NoLoopAction
                             : type == "single" ? tl::InnerActionFrame::InnerActionType::SingleFrame
                                                : tl::InnerActionFrame::InnerActionType::LoopAction;
        // The start can't be negative, but the end may: InnerActionFrame::apply reads a negative
        // end as the inner duration.
        f->startFrameIndex = std::max(0, readInt(value, "startFrame", 0));
        f->endFrameIndex = readInt(value, "endFrame", -1);
        f->animationName = readString(value, "animation");
        return f;
    }
    return nullptr;
}

// Returns a timeline even without an animation object; it is then empty, with duration 0. Playback
// is left to the caller, who needs the duration set here, as gotoFrameAndPlay takes it for the end
// of the range.
ActionTimeline* buildTimeline(const Json::Value& animation, const std::string& filename)
{
    ActionTimeline* action = ActionTimeline::create();
    if (!animation.isObject()) return action;
    action->setDuration(std::max(0, readInt(animation, "duration", 0)));
    action->setTimeSpeed(readFloat(animation, "speed", 1.0f));
    action->setFrameRate(readFloat(animation, "fps", 60.0f));
    for (const Json::Value& line : animation["timelines"]) {
        if (!line.isObject()) continue;
        std::string property = readString(line, "property");
        auto* timeline = tl::Timeline::create();
        timeline->setActionTag(readInt(line, "actionTag", 0));
        for (const Json::Value& frame : line["frames"]) {
            tl::Frame* built = frame.isObject() ? buildFrame(property, frame["value"]) : nullptr;
            if (!built) {
                log("layout \"%s\": timeline of action tag %d: bad \"%s\" frame skipped", filename.c_str(),
                    timeline->getActionTag(), property.c_str());
                continue;
            }
            // The index must be set before addFrame, which sorts by it. Negative indexes become 0.
            built->setFrameIndex(std::max(0, readInt(frame, "frame", 0)));
            built->setTween(readBool(frame, "tween", true));
            timeline->addFrame(built);
        }
        action->addTimeline(timeline);
    }
    for (const Json::Value& info : animation["animationList"]) {
        if (!info.isObject() || !info["name"].isString()) continue;
        int start = std::max(0, readInt(info, "startIndex", 0));
        // Keeps end at or after start: 40 and 10 give the range 40 to 40, and a missing end gives
        // a single frame.
        int end = std::max(start, readInt(info, "endIndex", start));
        action->addAnimationInfo(tl::AnimationInfo(info["name"].asString(), start, end));
    }
    return action;
}

// ---- nodes

Node* buildNode(const Json::Value& v, LoadContext& ctx, const std::string& parentPath);

// A null result covers each reason for not loading; createNested then puts a plain node in its
// place, so the siblings and the outer layout are still built.
Node* loadNestedLayout(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    std::string file = readString(v, "file");
    if (file.empty()) {
        log("layout \"%s\": node \"%s\": nested layout without a \"file\"", ctx.file.c_str(), nodePath.c_str());
        return nullptr;
    }
    // For a file that can't be found the path is empty, matches no entry of the list and is left
    // for readDocument to report.
    std::string fullPath = FileUtils::getInstance()->fullPathForFilename(file);
    // Full paths are compared, so different spellings of one file count as the same. If a.json
    // nests b.json and b.json nests a.json, the second a.json is refused.
    if (ctx.nesting.size() >= kMaxNesting ||
        std::find(ctx.nesting.begin(), ctx.nesting.end(), fullPath) != ctx.nesting.end()) {
        log("layout \"%s\": node \"%s\": nested layout \"%s\" includes itself; not loaded", ctx.file.c_str(),
            nodePath.c_str(), file.c_str());
        return nullptr;
    }
    Json::Value document;
    if (!readDocument(file, document, fullPath)) {
        log("layout \"%s\": node \"%s\": nested layout \"%s\" not loaded", ctx.file.c_str(), nodePath.c_str(),
            file.c_str());
        return nullptr;
    }
    loadAtlases(document, file);
    LoadContext inner{file, ctx.nesting};
    inner.nesting.push_back(fullPath);
    // The empty parent path makes node paths in log lines start afresh at the nested root;
    // inner.file tells which layout they belong to.
    Node* root = buildNode(document["root"], inner, "");
    if (!root) return nullptr;
    // autoPlay is read from the including node, not from the nested file, so one layout can play
    // in one place and rest in another.
    if (document["animation"].isObject() && readBool(v, "autoPlay", true)) {
        ActionTimeline* timeline = buildTimeline(document["animation"], file);
        // The action gets the tag that applyCommon later gives the root: the including node's tag
        // if present, else the root's own. InnerActionFrame finds the timeline by this match.
        timeline->setTag(readInt(v, "tag", root->getTag()));
        root->runAction(timeline);
        // Follows runAction, which binds the timelines to their nodes; before that, frame 0 would
        // have nothing to be applied to.
        timeline->gotoFrameAndPlay(0, true);
    }
    return root;
}

Node* createSprite(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    auto res = readResType(v);
    std::string tex = picture(ctx, nodePath, v, "texture", res);
    Sprite* sprite = nullptr;
    if (tex.empty())
        sprite = Sprite::create();
    else if (res == ui::TextureResType::PLIST)
        sprite = Sprite::createWithSpriteFrameName(tex);
    else
        sprite = Sprite::create(tex);
    // A picture may exist yet fail to decode. An empty sprite then takes its place, so position,
    // children and action tag still work.
    if (!sprite) {
        log("layout \"%s\": node \"%s\": picture \"%s\" could not be read", ctx.file.c_str(), nodePath.c_str(),
            tex.c_str());
        sprite = Sprite::create();
    }
    if (!readString(v, "blend").empty() && readString(v, "blend") == "additive")
        sprite->setBlendFunc(BlendFunc::ADDITIVE);
    return sprite;
}

Node* createImageView(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    auto* view = ui::ImageView::create();
    std::string tex = picture(ctx, nodePath, v, "texture", readResType(v));
    if (!tex.empty()) view->loadTexture(tex, readResType(v));
    Rect insets;
    if (readCapInsets(ctx, nodePath, v, insets)) {
        view->setScale9Enabled(true);
        view->setCapInsets(insets);
    }
    return view;
}

Node* createButton(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    auto* button = ui::Button::create();
    auto res = readResType(v);
    button->setName(readString(v, "name"));
    std::string normal = picture(ctx, nodePath, v, "normal", res);
    std::string pressed = picture(ctx, nodePath, v, "pressed", res);
    std::string disabled = picture(ctx, nodePath, v, "disabled", res);
    button->loadTextures(normal, pressed, disabled, res);
    Rect insets;
    if (readCapInsets(ctx, nodePath, v, insets)) {
        button->setScale9Enabled(true);
        button->setCapInsets(insets);
    }
    // Font, size and colour are read only along with a title; without that key they have no
    // effect.
    if (v.isMember("title")) {
        button->setTitleFontName(readString(v, "font"));
        button->setTitleFontSize(readFloat(v, "fontSize", 14.0f));
        button->setTitleText(readString(v, "title"));
        Color3B c;
        if (readColor3(v["titleColor"], c)) button->setTitleColor(c);
    }
    return button;
}

Node* createText(const Json::Value& v)
{
    auto* text = ui::Text::create();
    text->setFontName(readString(v, "font"));
    text->setFontSize(readFloat(v, "fontSize", 20.0f));
    Color4B c;
    if (readColor4(v["textColor"], c)) text->setTextColor(c);
    text->setTextHorizontalAlignment(readHAlign(v, "hAlign"));
    text->setTextVerticalAlignment(readVAlign(v, "vAlign"));
    Size area;
    if (readSize(v, "textArea", area)) {
        // Fixed-size mode has to be on before the area is set, or the widget would keep taking its
        // size from the text.
        text->ignoreContentAdaptWithSize(false);
        text->setTextAreaSize(area);
        text->setContentSize(area);
    }
    if (readString(v, "overflow") == "shrink") text->getVirtualRenderer()->setOverflow(Label::Overflow::SHRINK);
    // isObject comes first, because looking up "color" in, say, a string would throw. The shadow
    // test below and createLabel do the same.
    if (v["outline"].isObject() && readColor4(v["outline"]["color"], c))
        text->enableOutline(c, readInt(v["outline"], "size", 1));
    if (v["shadow"].isObject() && readColor4(v["shadow"]["color"], c)) {
        // Stays at (2, -2) if "offset" is missing or malformed.
        Vec2 offset(2, -2);
        readVec2(v["shadow"], "offset", offset);
        text->enableShadow(c, Size(offset.x, offset.y));
    }
    text->setString(readString(v, "text"));
    return text;
}

Node* createLabel(const Json::Value& v)
{
    auto* label = ui::detail::createTextRenderer(readString(v, "font"), readFloat(v, "fontSize", 20.0f));
    // Without a renderer for the font a plain node keeps the place, so the children are still
    // attached.
    if (!label) return Node::create();
    Color4B c;
    if (readColor4(v["textColor"], c)) label->setTextColor(c);
    label->setAlignment(readHAlign(v, "hAlign"), readVAlign(v, "vAlign"));
    Size area;
    if (readSize(v, "textArea", area)) label->setDimensions(area.width, area.height);
    if (readString(v, "overflow") == "shrink") label->setOverflow(Label::Overflow::SHRINK);
    if (v["outline"].isObject() && readColor4(v["outline"]["color"], c))
        label->enableOutline(c, readInt(v["outline"], "size", 1));
    label->setString(readString(v, "text"));
    return label;
}

Node* createTextField(const Json::Value& v)
{
    auto* field = ui::TextField::create();
    field->setFontName(readString(v, "font"));
    field->setFontSize(readFloat(v, "fontSize", 20.0f));
    Color4B c;
    if (readColor4(v["textColor"], c)) field->setTextColor(c);
    if (readColor4(v["placeholderColor"], c)) field->setPlaceHolderColor(c);
    field->setPlaceHolder(readString(v, "placeholder"));
    // The limit applies only if the key is present; a negative one becomes 0. It and the password
    // mode are set before setString, so they are in force when the text arrives.
    if (v.isMember("maxLength")) {
        field->setMaxLengthEnabled(true);
        field->setMaxLength(std::max(0, readInt(v, "maxLength", 0)));
    }
    field->setPasswordEnabled(readBool(v, "password", false));
    field->setTextHorizontalAlignment(readHAlign(v, "hAlign"));
    field->setTextVerticalAlignment(readVAlign(v, "vAlign"));
    field->setString(readString(v, "text"));
    return field;
}

Node* createSlider(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    auto* slider = ui::Slider::create();
    auto res = readResType(v);
    slider->loadBarTexture(picture(ctx, nodePath, v, "bar", res), res);
    slider->loadProgressBarTexture(picture(ctx, nodePath, v, "progress", res), res);
    // Slider pictures are handed over even when empty, unlike in createImageView and
    // createLoadingBar, which skip the call.
    slider->loadSlidBallTextures(picture(ctx, nodePath, v, "ball", res), picture(ctx, nodePath, v, "ballPressed", res),
                                 picture(ctx, nodePath, v, "ballDisabled", res), res);
    slider->setPercent(readInt(v, "percent", 0));
    return slider;
}

Node* createCheckBox(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    auto* box = ui::CheckBox::create();
    auto res = readResType(v);
    // C++ leaves the order of evaluating arguments open, so log lines for several missing pictures
    // may come in any order.
    box->loadTextures(picture(ctx, nodePath, v, "background", res),
                      picture(ctx, nodePath, v, "backgroundSelected", res), picture(ctx, nodePath, v, "cross", res),
                      picture(ctx, nodePath, v, "backgroundDisabled", res),
                      picture(ctx, nodePath, v, "crossDisabled", res), res);
    box->setSelected(readBool(v, "selected", false));
    return box;
}

Node* createLoadingBar(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    auto* bar = ui::LoadingBar::create();
    auto res = readResType(v);
    std::string tex = picture(ctx, nodePath, v, "texture", res);
    if (!tex.empty()) bar->loadTexture(tex, res);
    bar->setDirection(readString(v, "direction", "left") == "right" ? ui::LoadingBar::Direction::RIGHT
                                                                    : ui::LoadingBar::Direction::LEFT);
    bar->setPercent(readFloat(v, "percent", 100.0f));
    return bar;
}

Node* createLayout(const std::string& type, const Json::Value& v)
{
    ui::Layout* layout = nullptr;
    if (type == "ScrollView") {
        auto* view = ui::ScrollView::create();
        std::string dir = readString(v, "direction", "vertical");
        view->setDirection(dir == "horizontal" ? ui::ScrollView::Direction::HORIZONTAL
                           : dir == "both"     ? ui::ScrollView::Direction::BOTH
                           : dir == "none"     ? ui::ScrollView::Direction::NONE
                                               : ui::ScrollView::Direction::VERTICAL);
        view->setBounceEnabled(readBool(v, "bounce", false));
        view->setScrollBarEnabled(readBool(v, "scrollBar", true));
        layout = view;
    } else {
        layout = ui::Layout::create();
    }
    // Without the key a scroll view clips its content and a plain layout doesn't.
    layout->setClippingEnabled(readBool(v, "clipping", type == "ScrollView"));
    layout->setClippingType(readString(v, "clippingType", "stencil") == "scissor" ? ui::Layout::ClippingType::SCISSOR
                                                                                  : ui::Layout::ClippingType::STENCIL);
    Color3B c;
    // The background keys hang together: opacity and gradient end are ignored without a valid
    // "backgroundColor", and a valid end colour turns the fill into a gradient.
    if (readColor3(v["backgroundColor"], c)) {
        layout->setBackGroundColor(c);
        layout->setBackGroundColorOpacity(
            static_cast<GLubyte>(std::clamp(readInt(v, "backgroundOpacity", 255), 0, 255)));
        Color3B end;
        if (readColor3(v["backgroundGradientEnd"], end)) {
            layout->setBackGroundColor(c, end);
            layout->setBackGroundColorType(ui::Layout::BackGroundColorType::GRADIENT);
        } else {
            layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        }
    }
    return layout;
}

Node* createParticles(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    std::string file = readString(v, "file");
    ParticleSystemQuad* particles = nullptr;
    if (!file.empty() && FileUtils::getInstance()->isFileExist(file)) particles = ParticleSystemQuad::create(file);
    if (!particles) {
        log("layout \"%s\": node \"%s\": particle file \"%s\" not loaded; a plain node stands in", ctx.file.c_str(),
            nodePath.c_str(), file.c_str());
        return Node::create();
    }
    return particles;
}

Node* createNested(const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    Node* nested = loadNestedLayout(v, ctx, nodePath);
    return nested ? nested : Node::create();
}

// Names are matched exactly, case included. An unknown kind still yields a node, so that its
// position and children are kept.
Node* createOfKind(const std::string& type, const Json::Value& v, LoadContext& ctx, const std::string& nodePath)
{
    if (type == "Node") return Node::create();
    if (type == "Sprite") return createSprite(v, ctx, nodePath);
    if (type == "ImageView") return createImageView(v, ctx, nodePath);
    if (type == "Button") return createButton(v, ctx, nodePath);
    if (type == "Text") return createText(v);
    if (type == "Label") return createLabel(v);
    if (type == "TextField") return createTextField(v);
    if (type == "Slider") return createSlider(v, ctx, nodePath);
    if (type == "CheckBox") return createCheckBox(v, ctx, nodePath);
    if (type == "LoadingBar") return createLoadingBar(v, ctx, nodePath);
    if (type == "Layout" || type == "ScrollView") return createLayout(type, v);
    if (type == "Particle") return createParticles(v, ctx, nodePath);
    if (type == "Project") return createNested(v, ctx, nodePath);
    log("layout \"%s\": node \"%s\": unknown kind \"%s\"; a plain node stands in", ctx.file.c_str(), nodePath.c_str(),
        type.c_str());
    return Node::create();
}

bool adaptsToContent(Node* node)
{
    auto* widget = dynamic_cast<ui::Widget*>(node);
    return widget && widget->isIgnoreContentAdaptWithSize();
}

// Only the keys present change the node: a nested layout's root keeps what its own file set.
void applyCommon(Node* node, const Json::Value& v, const std::string& type)
{
    if (v.isMember("name")) node->setName(readString(v, "name"));
    if (v.isMember("tag")) node->setTag(readInt(v, "tag", node->getTag()));
    if (v.isMember("actionTag")) node->setActionTag(readInt(v, "actionTag", 0));
    Vec2 vec;
    Size size;
    if (readVec2(v, "anchor", vec)) node->setAnchorPoint(vec);
    // A "size" is ignored for sprites, labels and particles. type is that of the node in this
    // file, so for a nested layout it is "Project", and the size applies whatever kind its root
    // is.
    if (type != "Sprite" && type != "Label" && type != "Particle" && readSize(v, "size", size)) {
        // A widget that adapts to its content would override the size, so that mode is switched
        // off first.
        if (auto* widget = dynamic_cast<ui::Widget*>(node); widget && adaptsToContent(node))
            widget->ignoreContentAdaptWithSize(false);
        node->setContentSize(size);
    }
    if (readVec2(v, "position", vec)) node->setPosition(vec);
    if (v.isMember("scale")) {
        if (v["scale"].isNumeric())
            node->setScale(toFloat(v["scale"]));
        else if (readVec2(v, "scale", vec))
            node->setScale(vec.x, vec.y);
    }
    if (v.isMember("rotation")) node->setRotation(readFloat(v, "rotation", node->getRotation()));
    if (readVec2(v, "skew", vec)) {
        node->setSkewX(vec.x);
        node->setSkewY(vec.y);
    }
    if (v.isMember("visible")) node->setVisible(readBool(v, "visible", node->isVisible()));
    // buildNode reads this order back when it adds the node to its parent.
    if (v.isMember("zOrder")) node->setLocalZOrder(readInt(v, "zOrder", node->getLocalZOrder()));
    if (v.isMember("cascadeColor")) node->setCascadeColorEnabled(readBool(v, "cascadeColor", false));
    if (v.isMember("cascadeOpacity")) node->setCascadeOpacityEnabled(readBool(v, "cascadeOpacity", false));
    Color3B color;
    if (readColor3(v["color"], color)) node->setColor(color);
    if (v.isMember("opacity")) node->setOpacity(static_cast<GLubyte>(std::clamp(readInt(v, "opacity", 255), 0, 255)));
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        // Two numbers, nonzero for flipped: [1, 0] mirrors left to right only.
        if (readVec2(v, "flip", vec)) {
            sprite->setFlippedX(vec.x != 0);
            sprite->setFlippedY(vec.y != 0);
        }
    }
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        if (v.isMember("touchEnabled")) widget->setTouchEnabled(readBool(v, "touchEnabled", false));
        if (v.isMember("enabled")) widget->setEnabled(readBool(v, "enabled", true));
        if (v.isMember("swallowTouches")) widget->setSwallowTouches(readBool(v, "swallowTouches", true));
    }
    // Comes after "size", because a ScrollView limits its inner container by its own size.
    if (auto* view = dynamic_cast<ui::ScrollView*>(node)) {
        if (readSize(v, "innerSize", size)) view->setInnerContainerSize(size);
    }
}

Node* buildNode(const Json::Value& v, LoadContext& ctx, const std::string& parentPath)
{
    if (!v.isObject()) {
        log("layout \"%s\": node below \"%s\" is not an object; skipped", ctx.file.c_str(),
            parentPath.empty() ? "(root)" : parentPath.c_str());
        return nullptr;
    }
    std::string name = readString(v, "name");
    std::string nodePath = parentPath.empty() ? name : parentPath + "/" + name;
    std::string type = readString(v, "type", "Node");
    Node* node = createOfKind(type, v, ctx, nodePath);
    if (!node) return nullptr;
    // For a nested layout this runs on the root that its own file already set up, so the keys of
    // the including node win. It precedes addChild, which needs the z-order.
    applyCommon(node, v, type);
    const Json::Value& children = v["children"];
    if (!children.isNull() && !children.isArray()) {
        log("layout \"%s\": node \"%s\": \"children\" must be a list", ctx.file.c_str(), nodePath.c_str());
        return node;
    }
    for (const Json::Value& child : children) {
        // A child that can't be built is left out and the loop goes on, so one bad entry costs
        // only its own branch.
        Node* built = buildNode(child, ctx, nodePath);
        if (built) node->addChild(built, built->getLocalZOrder());
    }
    return node;
}

} // namespace

// Created on the first call and kept until the program ends; callers must not delete it.
CSLoader* CSLoader::getInstance()
{
    static CSLoader instance;
    return &instance;
}

// The node comes back autoreleased: add it to a parent or retain it before the pool is drained.
// The file's own animation isn't started here, though nested ones are; use createTimeline and run
// the result on this node.
Node* CSLoader::createNode(const std::string& filename)
{
    // Every value is checked before use; should a value of a kind no check foresaw still
    // reach the JSON library, the layout is refused rather than ending the program. What was
    // built so far is autoreleased and goes with the pool.
    try {
        Json::Value document;
        std::string fullPath;
        if (!readDocument(filename, document, fullPath)) return nullptr;
        if (!document["root"].isObject()) {
            log("layout \"%s\": no \"root\" node", filename.c_str());
            return nullptr;
        }
        loadAtlases(document, filename);
        // The list starts with this file's own path, so a nested node that names it again is
        // refused.
        LoadContext ctx{filename, {fullPath}};
        return buildNode(document["root"], ctx, "");
    } catch (const std::exception& e) {
        log("layout \"%s\": not loaded: %s", filename.c_str(), e.what());
        return nullptr;
    }
}

// Returns an empty timeline, not null, on failure, so the caller can run the result without a
// test. The timeline has no range yet and stays paused until playback is started.
ActionTimeline* CSLoader::createTimeline(const std::string& filename)
{
    try {
        Json::Value document;
        std::string fullPath;
        if (!readDocument(filename, document, fullPath)) return ActionTimeline::create();
        return buildTimeline(document["animation"], filename);
    } catch (const std::exception& e) {
        log("layout \"%s\": animation not loaded: %s", filename.c_str(), e.what());
        return ActionTimeline::create();
    }
}

} // namespace cocos2d
