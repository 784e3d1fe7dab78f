// The "script" commands that lock, unlock, enable and select what the player uses: they act on
// the current game mode, its tool and its board.

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "entities/EntityNodeDepot.h"
#include "foundation/ConfigManager.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "modes/worlds/TemplateDepot.h"
#include "render/GameRender.h"
#include "story/ScriptCommands.h"
#include "story/StoryBlock.h"
#include "story/StoryManager.h"
#include "story/StoryReader.h"
#include "world/ColorPaletteDepot.h"
#include "world/GameBoard.h"
#include "world/GameClock.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

using qz::tools::JSONNode;

namespace {

// Looks up the mode that is current at the moment of the call; null when there is none. The
// commands below treat null as nothing to do and still advance the block, so a missing mode does
// not hold up the script.
GameMode* mode()
{
    return GameMode::getCurrent();
}

// Null both without a mode and for a mode without a tool, so callers need a single check.
GameBoardTool* currentTool()
{
    GameMode* current = mode();
    return current != nullptr ? current->getTool() : nullptr;
}

// The current tool's brush size as the size of a new tool.
int32_t currentBrushSize()
{
    const GameBoardTool* tool = currentTool();
    return tool != nullptr ? static_cast<int32_t>(tool->getBrushSize()) : 1;
}

// The tool settings of an entity template's "properties", in the order of their keys below.
void applyEntityToolProperties(GameMode& current, const JSONNode& properties)
{
    // Must come first: a template that names its own tool replaces the one Script_ElementSet has
    // just chosen, and the settings further down have to land on the replacement.
    if (const JSONNode* tool = properties.get("tool")) {
        current.setTool(GameBoardTool::getKindFromName(tool->as_string()), 1);
    }
    // Locks go to the mode, not the tool, so they are applied even when there is no tool and the
    // function returns below.
    if (const JSONNode* locked = properties.get("locked"); locked != nullptr && locked->isArray()) {
        for (const JSONNode* name : locked->as_array()) {
            if (name != nullptr) current.lock(name->as_string());
        }
    }
    GameBoardTool* tool = current.getTool();
    if (tool == nullptr) {
        return;
    }
    // An absent key leaves the tool's setting as it is; the same holds for the keys that follow.
    if (const JSONNode* size = properties.get("brushSize")) {
        // Clamped before the cast: -3 becomes 0, where a direct cast to uint32_t would give
        // 4294967293.
        tool->setBrushSize(static_cast<uint32_t>(std::max(size->as_int(), 0)));
    }
    if (const JSONNode* erase = properties.get("eraseMode")) tool->setEraseMode(erase->as_bool());
    if (const JSONNode* validate = properties.get("validatePlace")) tool->validatePlace = validate->as_bool();
    if (const JSONNode* snap = properties.get("snap")) tool->snap = snap->as_int();
    // Needs at least two entries, x then y; [0.5] leaves the offset unchanged, and entries past
    // the second are ignored.
    if (const JSONNode* offset = properties.get("placingOffset");
        offset != nullptr && offset->isArray() && offset->as_array().size() >= 2) {
        tool->placingOffset = qz::tools::Vector2<float>(offset->getAt(0)->as_float(), offset->getAt(1)->as_float());
    }
    if (const JSONNode* rate = properties.get("spawnRate")) tool->spawnRate = rate->as_float();
    if (const JSONNode* once = properties.get("drawOnce")) tool->drawOnce = once->as_bool();
    if (const JSONNode* edge = properties.get("onEdge")) tool->onEdge = edge->as_bool();
}

} // namespace

// ---------------------------------------------------------------- locks

void Script_ElementLock::start()
{
    // Elements, features and tools go through the same lock call, so nothing here tells one kind
    // of name from another; only the tool lock has a further step.
    if (GameMode* current = mode()) current->lock(name);
    block->advance();
}

void Script_ElementUnlock::start()
{
    if (GameMode* current = mode()) current->unlock(name);
    block->advance();
}

void Script_FeatureLock::start()
{
    if (GameMode* current = mode()) current->lock(name);
    block->advance();
}

void Script_FeatureUnlock::start()
{
    if (GameMode* current = mode()) current->unlock(name);
    block->advance();
}

void Script_ToolLock::start()
{
    if (GameMode* current = mode()) {
        current->lock(name);
        GameBoardTool* tool = current->getTool();
        // Ends the stroke in progress when the lock concerns the current tool: either its own name
        // was locked, or DRAW_INPUT, which counts whatever the tool is. Locking a tool that is not
        // the current one leaves the stroke alone.
        if (tool != nullptr && (name == tool->getName() || name == GameBoardTool::DRAW_INPUT)) {
            tool->cancelStroke();
        }
    }
    block->advance();
}

void Script_ToolUnlock::start()
{
    if (GameMode* current = mode()) current->unlock(name);
    block->advance();
}

void Script_ElementLockGroup::start()
{
    if (GameMode* current = mode()) current->lockMany(names);
    block->advance();
}

void Script_ElementUnlockGroup::start()
{
    if (GameMode* current = mode()) current->unlockMany(names);
    block->advance();
}

void Script_LockAll::start()
{
    if (GameMode* current = mode()) current->lockAll();
    block->advance();
}

void Script_UnlockAll::start()
{
    if (GameMode* current = mode()) current->unlockAll();
    block->advance();
}

// ---------------------------------------------------------------- enables (create mode)

void Script_ElementEnable::start()
{
    if (GameMode* current = mode()) {
        // Enabling is separate from locking: no unlock call is made here. Script_AllowUseElements
        // is the command that unlocks.
        for (const std::string& element : names) current->enableElement(element);
    }
    block->advance();
}

void Script_ElementDisable::start()
{
    if (GameMode* current = mode()) {
        for (const std::string& element : names) current->disableElement(element);
    }
    block->advance();
}

void Script_EnableAll::start()
{
    if (GameMode* current = mode()) current->enableAllElements();
    block->advance();
}

void Script_DisableAll::start()
{
    if (GameMode* current = mode()) current->disableAllElements();
    block->advance();
}

void Script_AllowUseElements::start()
{
    if (GameMode* current = mode()) {
        for (const std::string& element : names) {
            current->unlock(element);
            current->addFreeElement(element);
        }
    }
    block->advance();
}

void Script_SetSaveForUndo::deserialize(StoryReader& reader)
{
    // Any non-zero number means on, so 1, 2 and -1 are alike.
    on = reader.readIntArgument() != 0;
}

void Script_SetSaveForUndo::start()
{
    // Set on the tool that is current now. Without a tool the value is dropped, and nothing here
    // applies it to one picked later.
    if (GameBoardTool* tool = currentTool()) tool->setSaveForUndo(on);
    block->advance();
}

// ---------------------------------------------------------------- tool and element

void Script_ToolSet::tick(float /*dt*/)
{
    GameMode* current = mode();
    const int32_t kind = GameBoardTool::getKindFromName(name);
    // Only these five kinds can be picked by name here; EntityPlacing and Template are chosen by
    // Script_ElementSet.
    const bool drawingTool = kind == GameBoardTool::Brush || kind == GameBoardTool::Line ||
                             kind == GameBoardTool::Bucket || kind == GameBoardTool::Replace ||
                             kind == GameBoardTool::Pickaxe;
    // A known name counts as matched even without a mode or tool. A drawing tool's name without a
    // mode therefore changes nothing, skips the size loop through its !matched condition and is
    // not logged.
    bool matched = drawingTool || name == "Eraser";
    if (current != nullptr && drawingTool) {
        // Asks for size 1, so order matters in a script: a size command has to follow the tool
        // command, or its size is replaced by 1.
        current->setTool(kind, 1);
        // Erasing is a setting of the tool, not a tool of its own, so picking a drawing tool has
        // to switch it off explicitly.
        if (GameBoardTool* tool = current->getTool()) tool->setEraseMode(false);
    } else if (name == "Eraser") {
        if (GameBoardTool* tool = currentTool()) tool->setEraseMode(true);
    } else {
        // Accepts exactly "Size_1" to "Size_9"; "Size_0", "Size_10" and "Size_04" match nothing
        // and are logged.
        for (uint32_t size = 1; size <= 9 && !matched; ++size) {
            if (name == "Size_" + std::to_string(size)) {
                matched = true;
                if (GameBoardTool* tool = currentTool()) tool->setBrushSize(size);
            }
        }
    }
    if (!matched) {
        qz::tools::log("No tool named %s!", name.c_str());
    }
    block->advance();
}

void Script_ElementSet::tick(float /*dt*/)
{
    // Chooses the tool by what the name is found as, then hands it the element. Entities are tried
    // before templates, which decides for a name known to both; a name found in neither is not
    // refused but becomes the brush's element.
    GameMode* current = mode();
    if (current != nullptr) {
        // The part before the first slash decides whether this is an entity, while the full name
        // supplies the properties and the element: for "a/b/c" the base is "a".
        const size_t slash = name.find('/');
        const std::string base = slash == std::string::npos ? name : name.substr(0, slash);
        const EntityNodeDepot& entities = EntityNodeDepot::getInstance();
        if (entities.getTemplate(StringHash(base)) != nullptr) {
            current->setTool(GameBoardTool::EntityPlacing, 1);
            // Can be null although the base was found; then no properties are applied.
            const JSONNode* entity = entities.getTemplate(StringHash(name));
            const JSONNode* properties = entity != nullptr ? entity->get("properties") : nullptr;
            if (properties != nullptr && properties->isObject()) {
                applyEntityToolProperties(*current, *properties);
            }
        } else if (TemplateDepot::getInstance().contains(StringHash(name))) {
            current->setTool(GameBoardTool::Template, 1);
        } else {
            // The argument is evaluated before setTool runs, so it is the old tool's size: 4 stays
            // 4, where the two branches above ask for 1.
            current->setTool(GameBoardTool::Brush, currentBrushSize());
        }
        // Fetched only now, because each branch, and a template's own "tool" property, may have
        // changed the tool.
        if (GameBoardTool* tool = current->getTool()) {
            tool->setElement(StringHash(name));
            // Choosing an element hands over from the pickaxe to the brush at the same size. An
            // entity template that names the pickaxe as its tool can lead here.
            if (tool->getKind() == GameBoardTool::Pickaxe) {
                current->setTool(GameBoardTool::Brush, static_cast<int32_t>(tool->getBrushSize()));
            }
        }
    }
    block->advance();
}

// ---------------------------------------------------------------- colour

bool parseScriptColour(const std::string& text, uint8_t out[4])
{
    // Parts are stored as they are read, so after a false return out may already hold the first
    // ones; use it only on true.
    const char* cursor = text.c_str();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            // Searches from the end of the last number, so text in between is skipped:
            // "12px,5,6,7" starts with 12. Text after the fourth number is not looked at.
            const char* comma = std::strchr(cursor, ',');
            if (comma == nullptr) {
                return false;
            }
            cursor = comma + 1;
        }
        char* end = nullptr;
        const long value = std::strtol(cursor, &end, 10);
        // No digits were found, as for the second part of "1,,2,3"; without this check it would
        // pass as 0.
        if (end == cursor) {
            return false;
        }
        // Keeps the low eight bits instead of clamping: 256 becomes 0, 300 becomes 44 and -1
        // becomes 255.
        out[part] = static_cast<uint8_t>(static_cast<unsigned long>(value) & 0xffu);
        cursor = end;
    }
    return true;
}

void Script_ColorSet::deserialize(StoryReader& reader)
{
    const std::string text = reader.readStringArgument();
    // This message is only for text that was read but does not parse; a read already refused is
    // left as it is.
    if (!reader.isRefused() && !parseScriptColour(text, colour)) {
        reader.refuse("script/colorSet needs four numbers \"r,g,b,a\", not \"" + text + "\"");
    }
}

void Script_ColorSet::start()
{
    ColorPaletteDepot& palette = ColorPaletteDepot::getInstance();
    // The colour is held twice, with and without alpha, and both copies have to change together.
    palette.currentColor = {colour[0], colour[1], colour[2], colour[3]};
    palette.currentColor3B = {colour[0], colour[1], colour[2]};
    // The name is built from the stored bytes without spaces: "255, 128, 0, 255" posts
    // "selectedColor_255,128,0,255". It is hashed, so a listener needs exactly this spelling.
    StoryManager::getInstance().postGameEvent(StringHash("selectedColor_" + std::to_string(colour[0]) + "," +
                                                         std::to_string(colour[1]) + "," + std::to_string(colour[2]) +
                                                         "," + std::to_string(colour[3])));
    // The tool receives only the element "Color"; the actual colour is in the palette. The kind of
    // tool is not changed here.
    if (GameBoardTool* tool = currentTool()) tool->setElement(StringHash("Color"));
    block->advance();
}

// ---------------------------------------------------------------- world features

void Script_FeatureSet::deserialize(StoryReader& reader)
{
    feature = reader.readStringArgument();
    value = reader.readStringArgument();
}

void Script_FeatureSet::tick(float /*dt*/)
{
    GameMode* current = mode();
    GameBoard* board = current != nullptr ? current->getBoard() : nullptr;
    // Set only for an unknown word. A known value without a board, or without the part it acts on,
    // passes silently.
    const char* unmatched = nullptr;
    if (feature == "Temperature") {
        static const std::pair<const char*, Tweak> kLevels[] = {{"VeryCold", Tweak::VeryColdTemp},
                                                                {"Cold", Tweak::ColdTemp},
                                                                {"Normal", Tweak::NormalTemp},
                                                                {"Hot", Tweak::HotTemp},
                                                                {"VeryHot", Tweak::VeryHotTemp}};
        TemperatureBehaviour* field = board != nullptr ? board->getTemperature() : nullptr;
        bool found = value == "Show" || value == "Hide";
        // Visibility and temperature are independent: "Show" leaves roomTemp alone, and "Hot" does
        // not make the field visible.
        if (found && field != nullptr) field->visible = value == "Show";
        for (const auto& level : kLevels) {
            if (value == level.first) {
                found = true;
                // The temperature comes from this board's tweaks, not from a constant here. A
                // non-null field implies a board, so board needs no check of its own.
                if (field != nullptr) field->roomTemp = board->getTweaks().getValue(level.second);
            }
        }
        if (!found) unmatched = "Temperature";
    } else if (feature == "Time") {
        static const std::pair<const char*, uint32_t> kHours[] = {
            {"Dawn", 6}, {"Noon", 12}, {"Dusk", 18}, {"Night", 0}};
        bool found = false;
        if (value == "Play" || value == "Pause") {
            found = true;
            if (board != nullptr) {
                if (value == "Play")
                    board->getClock().resume();
                else
                    board->getClock().pause();
            }
        }
        for (const auto& hour : kHours) {
            if (value == hour.first) {
                found = true;
                // Sets the hour without a resume or pause call; those belong to "Play" and
                // "Pause".
                if (board != nullptr) board->getClock().setHour(hour.second);
            }
        }
        if (!found) unmatched = "Time";
    } else if (feature == "Weather") {
        static const std::pair<const char*, uint32_t> kStates[] = {
            {"Dry", WeatherField::DRY}, {"Rain", WeatherField::RAIN}, {"Storm", WeatherField::STORM}};
        WeatherField* weather = board != nullptr ? board->getWeather() : nullptr;
        bool found = value == "No";
        // "No" leaves humidity_state as it was, while each state below sets both members, so
        // weather switched off earlier comes back on.
        if (found && weather != nullptr) weather->enabled = false;
        for (const auto& state : kStates) {
            if (value == state.first) {
                found = true;
                if (weather != nullptr) {
                    weather->enabled = true;
                    weather->humidity_state = state.second;
                }
            }
        }
        if (!found) unmatched = "Weather";
    } else if (feature == "Background") {
        if (value == "Show" || value == "Hide") {
            if (JSONNode* setting = ConfigManager::get("rendering-user/background")) {
                setting->setNumberValue(value == "Show" ? 1 : 0);
            }
            // Sent after the setting is written, so that listeners read the new value; it is sent
            // even when the setting was not found.
            qz::tools::GlobalNotifier::getInstance().sendEvent(GameRender::CONFIGURATION_EVENT);
        } else if (board != nullptr) {
            // Any other word is taken as a background's name, so this feature never reports an
            // unknown value.
            board->setBackground(value);
        }
    } else {
        qz::tools::log("[Script_FeatureSet::tick] No feature named %s!", feature.c_str());
    }
    if (unmatched != nullptr) {
        qz::tools::log("[Script_FeatureSet::tick] For %s, no value named %s!", unmatched, value.c_str());
    }
    block->advance();
}
