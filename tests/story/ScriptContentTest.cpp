// The game's own scripts read back from their committed files: every block a command names is
// in the same script, every element, entity type, world template and text exists in the
// game's data, and together the scripts use every command category and every kind of trigger.
// The command keys no script uses yet are printed for the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "entities/EntityNodeDepot.h"
#include "foundation/FileSystem.h"
#include "foundation/Localization.h"
#include "modes/worlds/TemplateDepot.h"
#include "story/StoryStep.h"
#include "ScriptText.h"
#include "world/ParticleDescriptor.h"

namespace {

namespace stdfs = std::filesystem;

// What an argument of a command names.
enum class Role { Block, BlockOrNull, Element, Entity, Template, Placeable, Text };

// One entry of the table below: the position of an argument in Command::arguments and what its
// names must be. A command has one entry for each argument that names something, so
// "script/victory" has a Block at 0 and a Text at 1.
struct Named {
    int argument;
    // Chooses the lookup in ScriptContent::check. For a list argument the same role holds for each
    // of its items.
    Role role;
};

// The arguments that name something, by command key (argument positions count from 0; a list
// argument names something with each of its items).
const std::map<std::string, std::vector<Named>>& namedArguments()
{
    // Built on the first call and then shared. It has to be one map handed out by reference: the
    // tests call this function once for find and again for end, and iterators of two separate
    // copies could not be compared.
    static const std::map<std::string, std::vector<Named>> table = {
        {"script/call", {{0, Role::Block}}},
        {"script/runBlock", {{0, Role::Block}}},
        {"script/stopBlock", {{0, Role::Block}}},
        {"script/defeat", {{0, Role::Block}}},
        {"script/winVictory", {{0, Role::Block}}},
        {"script/victory", {{0, Role::Block}, {1, Role::Text}}},
        {"script/hint", {{0, Role::Block}, {1, Role::Text}}},
        {"script/ifProfileFlagDefinedCall", {{1, Role::BlockOrNull}, {2, Role::BlockOrNull}}},
        {"script/compareIntegerProfileFlagAndCall", {{3, Role::BlockOrNull}, {4, Role::BlockOrNull}}},
        {"script/elementSet", {{0, Role::Placeable}}},
        {"script/allowUseElements", {{0, Role::Element}}},
        {"script/elementEnable", {{0, Role::Element}}},
        {"script/elementDisable", {{0, Role::Element}}},
        {"world/setParticles", {{0, Role::Element}}},
        {"world/setParticleRects", {{0, Role::Element}}},
        {"world/addEntities", {{0, Role::Entity}}},
        {"world/addEntitiesFromRight", {{0, Role::Entity}}},
        {"world/addEntitiesFromTop", {{0, Role::Entity}}},
        {"world/clearEntities", {{0, Role::Entity}}},
        {"world/clearAllEntities", {{0, Role::Entity}}},
        {"world/addTemplates", {{0, Role::Template}}},
        {"trigger/elementSelected", {{0, Role::Placeable}}},
        {"trigger/elementSelectedAnyOf", {{0, Role::Placeable}}},
        {"trigger/created", {{0, Role::Placeable}}},
        {"trigger/createdAnyOf", {{0, Role::Placeable}}},
        {"trigger/cellsOccupiedWithType", {{1, Role::Element}}},
        {"trigger/cellsNotOccupiedWithType", {{1, Role::Element}}},
        {"trigger/someCellsOccupiedWithType", {{2, Role::Element}}},
        {"trigger/multisCloning", {{1, Role::Element}}},
        {"trigger/entityCountInArea", {{1, Role::Entity}}},
        {"trigger/entitiesCountInArea", {{1, Role::Entity}}},
        {"trigger/entityAbsent", {{0, Role::Entity}}},
        {"dialog/say", {{2, Role::Text}}},
        {"gui/notification", {{0, Role::Text}}},
        {"gui/screenTextTip", {{0, Role::Text}}},
    };
    return table;
}

// The kinds of trigger, each with its commands.
const std::map<std::string, std::set<std::string>>& triggerKinds()
{
    // The names stand without their "trigger/" prefix, which the test puts back before it looks
    // them up. One used name is enough for its kind, so a new trigger belongs in the set whose
    // meaning it shares.
    static const std::map<std::string, std::set<std::string>> kinds = {
        {"level state", {"flagEnabled", "flagDisabled", "time"}},
        {"selection and creation",
         {"colorSelected", "created", "createdAnyOf", "elementSelected", "elementSelectedAnyOf", "elementTabsSelected",
          "featureSelected", "sizeSelected", "special", "toolSelected", "toolUsed"}},
        {"camera", {"cameraWait", "panned", "pannedTo", "zoomed", "zoomedIn", "zoomedOut"}},
        {"cell occupancy and power",
         {"cellsEmpty", "cellsOccupied", "cellsPowered", "cellsNotPowered", "someCellsEmpty", "someCellsOccupied",
          "someCellsPowered", "multisCloning"}},
        {"cell type and colour",
         {"cellsOccupiedWithType", "cellsNotOccupiedWithType", "someCellsOccupiedWithType", "cellsOccupiedWithColor",
          "cellsNotOccupiedWithColor", "someCellsOccupiedWithColor", "someCellsNotOccupiedWithColor"}},
        {"entity counts", {"entityCountInArea", "entitiesCountInArea", "clonesWithJobInArea", "entityAbsent"}},
    };
    return kinds;
}

// One command of a script in its canonical text form: the key and the arguments as written.
struct Command {
    std::string key;
    // Quotes and escapes are already undone in quoted arguments. A list of texts is one entry, its
    // items joined by line feeds, so the positions here match those in the table of named
    // arguments.
    std::vector<std::string> arguments;
    // Counted from 1 in the disassembled text, since the committed file itself is binary. To find
    // a reported line, disassemble the script and count there.
    int line = 0;
};

// What the checks need of one script. The commands are kept in one flat list in script order,
// without the block they came from, because a block may be named from any place in the same
// script.
struct Script {
    // The ids as a set: two blocks of one id become one entry, which is enough to answer whether a
    // name exists.
    std::set<std::string> blocks;
    std::vector<Command> commands;
};

// The text of a quoted argument starting at text[at] (the opening quote), escapes undone; at
// ends after the closing quote.
std::string readQuoted(const std::string& text, size_t& at)
{
    std::string value;
    // Steps over the opening quote first. An escaped quote does not end the text, because the
    // branch below takes the backslash and the quote together.
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (text[at] != '\\' || at + 1 >= text.size()) {
            value += text[at];
            continue;
        }
        const char escaped = text[++at];
        if (escaped == 'n')
            value += '\n';
        else if (escaped == 't')
            value += '\t';
        else if (escaped == 'r')
            value += '\r';
        else if (escaped == 'x' && at + 2 < text.size()) {
            // Two hex digits make one byte: for \x41 the digits "41" give 65, the letter A. at
            // stands on the x here, so adding 2 leaves it on the last digit and the loop's own
            // step moves past it.
            value += char(std::stoi(text.substr(at + 1, 2), nullptr, 16));
            at += 2;
        } else
            value += escaped;
    }
    // Moves past the closing quote. If the text ended without one, at is now one beyond the size,
    // which the callers' "at < size" loops take as the end.
    ++at;
    return value;
}

// The arguments of a command line after its key; a list becomes its quoted items joined by
// a line feed (cell lists and points stay as written).
std::vector<std::string> splitArguments(const std::string& text)
{
    // One pass from left to right in which at moves forward in each branch. The first character of
    // an argument decides how its end is found.
    std::vector<std::string> arguments;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
        } else if (text[at] == '"') {
            // A list counts as a list of texts when a quote comes before its closing bracket. In
            // [(0, 0)] "AND" the quote comes after the bracket, so the cells go to the last
            // branch. With no quote at all, find gives npos, the largest value, and the comparison
            // is false.
            arguments.push_back(readQuoted(text, at));
        } else if (text[at] == '[' && text.find('"', at) < text.find(']', at)) {
            std::string items;
            ++at;
            while (at < text.size() && text[at] != ']') {
                // readQuoted consumes the whole item, so a "]" or a comma inside the quotes
                // neither ends the list nor splits the item.
                if (text[at] == '"') {
                    if (!items.empty()) items += '\n';
                    items += readQuoted(text, at);
                } else {
                    ++at;
                }
            }
            ++at;
            arguments.push_back(items);
        } else {
            // A number ends at the next space, but points and cell lists hold spaces of their own
            // and must run to their closing bracket. Cells are written in round brackets, so the
            // first "]" ends a cell list.
            const char close = text[at] == '[' ? ']' : text[at] == '(' ? ')' : ' ';
            // The last number on a line has no space after it; find then gives npos and min turns
            // that into the end of the text.
            const size_t end = std::min(text.find(close, at + 1), text.size());
            // The closing bracket belongs to the argument, the space does not. From "-7 2.5" this
            // takes 2 characters, "-7", and goes on at position 3; from "(1.5, -2)" it takes all
            // 9.
            arguments.push_back(text.substr(at, end - at + (close == ' ' ? 0 : 1)));
            at = end + 1;
        }
    }
    return arguments;
}

// Reads the disassembler's text by its layout: a row starting with "block " opens a block, and a
// row indented by four spaces is a command. Other rows, such as "end", add nothing but still count
// as lines.
Script readScript(const std::string& text)
{
    Script script;
    size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last row may lack a line feed. It then ends with the text, and start moves beyond
        // the size and stops the loop.
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(start, end - start);
        start = end + 1;
        ++line;
        if (row.rfind("block ", 0) == 0) {
            size_t at = row.find('"');
            script.blocks.insert(readQuoted(row, at));
        } else if (row.rfind("    ", 0) == 0) {
            // Skips the indent and whatever spaces, digits and "@" stand before the key, so that
            // body begins with the key's first letter.
            const std::string body = row.substr(row.find_first_not_of(" @0123456789"));
            const size_t space = body.find(' ');
            Command command;
            command.key = body.substr(0, space);
            // A command without arguments has no space after its key. substr(0, npos) has then
            // taken the whole row as the key, and the arguments stay empty.
            if (space != std::string::npos) command.arguments = splitArguments(body.substr(space + 1));
            command.line = line;
            script.commands.push_back(command);
        }
    }
    return script;
}

// Undoes the joining done by splitArguments: "Water\nLava" gives two names, and a plain argument
// without a line feed gives itself. Empty pieces are dropped, so an empty text is not looked up as
// a name.
std::vector<std::string> items(const std::string& argument)
{
    std::vector<std::string> list;
    size_t start = 0;
    // The loop runs while start is at most the size. For "Water\nLava" the second piece starts at
    // 6 and ends at 10, then start becomes 11 and the loop stops.
    while (start <= argument.size()) {
        size_t end = argument.find('\n', start);
        if (end == std::string::npos) end = argument.size();
        if (end > start) list.push_back(argument.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

// Loads the game's data before each test, so that check can look names up in the depots. The paths
// are relative, so the tests must run from the folder that holds GameResources.
class ScriptContent : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerStoryCommands();
        // A failed assertion in SetUp keeps the test body from running, which spares a long list
        // of names reported missing because the elements were not loaded.
        ASSERT_TRUE(ParticleDescriptorDepot::getInstance()->loadFromDisk("element_descriptors.json"));
        // Loaded afresh: a test before this one in the same program may have left a few
        // templates of its own, and the depot does not read the folder over them.
        EntityNodeDepot::getInstance().clear();
        EntityNodeDepot::getInstance().loadFromDisk();
        TemplateDepot::getInstance().loadFromDisk();
        Localization& texts = Localization::getInstance();
        texts.addStringsFromBundle("GameResources/Localization/gui.str");
        // The campaigns keep their texts beside their scripts, at differing depths, so the whole
        // Story tree is searched for files of this name and their texts are added to those of the
        // interface.
        for (const auto& entry : stdfs::recursive_directory_iterator("GameResources/Story")) {
            if (entry.path().filename() == "campaign.str") texts.addStringsFromBundle(entry.path().string());
        }
        texts.setLanguage("en");
    }

    static bool isElement(const std::string& name)
    {
        // "Element:variant" names a variant of the element.
        const std::string base = name.substr(0, name.find(':'));
        // The depots are asked by the hash of the name. A name without a colon is looked up whole,
        // because substr(0, npos) is the full text.
        return ParticleDescriptorDepot::getInstance()->getDescriptor(StringHash(base)) != nullptr;
    }
    static bool isEntity(const std::string& name)
    {
        return EntityNodeDepot::getInstance().getTemplate(StringHash(name)) != nullptr;
    }
    static bool isTemplate(const std::string& name)
    {
        return TemplateDepot::getInstance().find(StringHash(name)) != nullptr;
    }

    // Why the name does not fit its role, or "" when it does.
    static std::string check(const Script& script, Role role, const std::string& name)
    {
        // The returned words are part of the contract: NamesTheGameLacksAreCaught compares them
        // letter by letter, so a changed message must be changed there too.
        switch (role) {
        case Role::BlockOrNull:
            // NULL stands for "call nothing" in the commands with two branches. Anything else must
            // be a block, hence the fall through to the next case.
            if (name == "NULL") return "";
            [[fallthrough]];
        case Role::Block:
            return script.blocks.count(name) != 0 ? "" : "no block \"" + name + "\"";
        case Role::Element:
            return isElement(name) ? "" : "no element \"" + name + "\"";
        case Role::Entity:
            return isEntity(name) ? "" : "no entity type \"" + name + "\"";
        case Role::Template:
            return isTemplate(name) ? "" : "no world template \"" + name + "\"";
        case Role::Placeable:
            // These commands take an element, an entity type or a world template alike, so a name
            // found in one of the three depots is enough.
            return isElement(name) || isEntity(name) || isTemplate(name) ? ""
                                                                         : "nothing to place is named \"" + name + "\"";
        case Role::Text:
            return Localization::getInstance().hasKey(name) ? "" : "no text \"" + name + "\"";
        }
        return "";
    }

    // Every committed script, read back in its canonical text form, by path.
    static std::map<std::string, Script> committedScripts()
    {
        // Directory iteration has no fixed order. The map sorts by path, which keeps the order of
        // failure messages the same from run to run.
        std::map<std::string, Script> scripts;
        for (const auto& entry : stdfs::recursive_directory_iterator("GameResources")) {
            if (!entry.is_regular_file() || entry.path().extension() != ".script") continue;
            bool failed = false;
            const std::string bytes = fs::readFile(entry.path().string(), failed);
            std::string text;
            std::string error;
            // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in
            // a function that returns one. The loop goes on, so one run reports each file that
            // cannot be read.
            EXPECT_FALSE(failed) << entry.path();
            EXPECT_TRUE(scripttext::disassemble(bytes, text, error)) << entry.path() << ": " << error;
            scripts[entry.path().string()] = readScript(text);
        }
        return scripts;
    }
};

TEST_F(ScriptContent, EveryNameInTheGamesScriptsExists)
{
    const std::map<std::string, Script> scripts = committedScripts();
    // Without this the test would pass with nothing checked if the folder held no scripts.
    ASSERT_GT(scripts.size(), 10u);
    int names = 0;
    for (const auto& [path, script] : scripts) {
        for (const Command& command : script.commands) {
            const auto found = namedArguments().find(command.key);
            // Commands missing from the table name nothing that is checked here, such as a delay
            // with its number.
            if (found == namedArguments().end()) continue;
            for (const Named& named : found->second) {
                // Guards the index below. It fails when a position in the table no longer fits the
                // command, for example after an argument was removed.
                ASSERT_LT(size_t(named.argument), command.arguments.size()) << path << " " << command.key;
                for (const std::string& name : items(command.arguments[size_t(named.argument)])) {
                    ++names;
                    const std::string problem = check(script, named.role, name);
                    EXPECT_EQ(problem, "") << path << " line " << command.line << " " << command.key;
                }
            }
        }
    }
    // A second guard against an empty pass: if the keys in the table stopped matching those in the
    // scripts, no name would be looked up and no problem found.
    EXPECT_GT(names, 100);
}

// The check itself: a script that names what the game lacks is caught, each by its line.
TEST_F(ScriptContent, NamesTheGameLacksAreCaught)
{
    const std::string source = R"(block "setup"
    script/runBlock "later"
    script/ifProfileFlagDefinedCall "F" "NULL" "setup"
    world/setParticleRects "Sand" [(0, 0), (1, 1)]
    world/setParticles "Sandd" [(0, 0)]
    world/addEntities "Hero" [(1, 1)]
    world/addEntities "Heroo" [(1, 1)]
    world/addTemplates "Tree" [(1, 1)]
    world/addTemplates "Shrub" [(1, 1)]
    trigger/someCellsOccupiedWithType [(0, 0)] 1 ["Water", "Lava", "Slime"] "AND"
    script/victory "setup" "No/SuchText"
end
)";
    std::string bytes;
    std::string text;
    std::string error;
    // The source takes the way of a committed script, to bytes and back, so that readScript sees
    // the canonical layout it relies on.
    ASSERT_TRUE(scripttext::assemble(source, bytes, error)) << error;
    ASSERT_TRUE(scripttext::disassemble(bytes, text, error)) << error;
    const Script script = readScript(text);
    std::vector<std::string> problems;
    for (const Command& command : script.commands) {
        // at throws for a key that is not in the table, so the source above may use just the
        // commands listed there.
        for (const Named& named : namedArguments().at(command.key)) {
            for (const std::string& name : items(command.arguments[size_t(named.argument)])) {
                const std::string problem = check(script, named.role, name);
                if (!problem.empty()) problems.push_back(problem);
            }
        }
    }
    // Of the 14 names looked up, 8 fit and 6 do not. The order is that of the commands and their
    // arguments: "later" is first because the script has the one block "setup", and of the list
    // "Water", "Lava", "Slime" the last alone is unknown.
    EXPECT_EQ(problems, (std::vector<std::string>{"no block \"later\"", "no element \"Sandd\"",
                                                  "no entity type \"Heroo\"", "no world template \"Shrub\"",
                                                  "no element \"Slime\"", "no text \"No/SuchText\""}));
}

TEST_F(ScriptContent, TheScriptsUseEveryCategoryAndEveryKindOfTrigger)
{
    // A set across all scripts: it matters whether a command is used somewhere, not where or how
    // often.
    std::set<std::string> used;
    for (const auto& [path, script] : committedScripts()) {
        for (const Command& command : script.commands) used.insert(command.key);
    }
    std::set<std::string> categories;
    for (const std::string& key : used) categories.insert(key.substr(0, key.find('/')));
    // Compared as a whole set, so the test also fails when a script uses a category not listed
    // here, and the list must grow with a new one.
    EXPECT_EQ(categories, (std::set<std::string>{"camera", "dialog", "gui", "script", "trigger", "world"}));
    for (const auto& [kind, names] : triggerKinds()) {
        bool seen = false;
        for (const std::string& name : names) seen = seen || used.count("trigger/" + name) != 0;
        EXPECT_TRUE(seen) << "no script waits on a trigger of the kind \"" << kind << "\"";
    }

    // For the record: the commands no script uses yet.
    std::string unused;
    const std::string all = scripttext::describeCommands();
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        // The key runs to the first space of its row. A row without a space finds one in a later
        // row or none, either way not before end, and is then taken whole.
        const std::string key =
            all.substr(start, all.find(' ', start) < end ? all.find(' ', start) - start : end - start);
        // The placeholder command and those registered for tests are not meant for game scripts
        // and would only clutter the list.
        if (key != "invalid/invalid" && key.find("test/") != 0 && used.count(key) == 0) unused += " " + key;
        start = end + 1;
    }
    // Kept in the test report as well as printed. The list is information and no assertion, so an
    // unused command does not fail the test.
    RecordProperty("unused_commands", unused);
    std::printf("Commands no script uses yet:%s\n", unused.c_str());
}

} // namespace
