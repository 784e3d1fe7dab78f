// The tree's own text writer and reader against the JSON library they stand in for: the same
// text out of the same tree, and the same tree (or the same refusal) out of the same text.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/JSONNode.h"
#include "support/LogCapture.h"

using qz::tools::JSONNode;

namespace {

using NodePtr = std::unique_ptr<JSONNode>;

// The library's value for a tree, numbers as the game has always handed them over: whole
// numbers below 1e17 (but -0) as integers, the others as reals.
Json::Value libraryValue(const JSONNode* node)
{
    if (node == nullptr) return Json::Value(Json::nullValue);
    switch (node->getKind()) {
    case JSONNode::Kind::Object: {
        Json::Value value(Json::objectValue);
        for (const auto& [key, child] : node->as_object()) value[key] = libraryValue(child);
        return value;
    }
    case JSONNode::Kind::Array: {
        Json::Value value(Json::arrayValue);
        for (const JSONNode* element : node->as_array()) value.append(libraryValue(element));
        return value;
    }
    case JSONNode::Kind::String:
        return Json::Value(node->as_string());
    case JSONNode::Kind::Number: {
        const double number = node->as_double();
        if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 1e17 &&
            !(number == 0.0 && std::signbit(number))) {
            return Json::Value(static_cast<Json::Int64>(number));
        }
        return Json::Value(number);
    }
    default:
        return Json::Value(Json::nullValue);
    }
}

std::string libraryText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["precision"] = 17;
    builder["precisionType"] = "significant";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

// The tree the library reads from a text (booleans as 1 and 0), or null when it refuses it.
NodePtr libraryTree(const Json::Value& value)
{
    switch (value.type()) {
    case Json::objectValue: {
        NodePtr node(JSONNode::newObject());
        for (auto it = value.begin(); it != value.end(); ++it)
            node->addNodeToObject(it.name(), libraryTree(*it).release());
        return node;
    }
    case Json::arrayValue: {
        NodePtr node(JSONNode::newArray());
        for (const Json::Value& element : value) node->addNodeToArray(libraryTree(element).release());
        return node;
    }
    case Json::stringValue:
        return NodePtr(JSONNode::newString(value.asString()));
    case Json::booleanValue:
        return NodePtr(JSONNode::newBool(value.asBool()));
    case Json::nullValue:
        return NodePtr(JSONNode::newNull());
    default:
        return NodePtr(JSONNode::newNumber(value.asDouble()));
    }
}

NodePtr libraryParse(const std::string& text)
{
    Json::Value root;
    try {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        Json::Reader reader;
#pragma GCC diagnostic pop
        if (!reader.parse(text, root, false)) return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return libraryTree(root);
}

// Texts, and numbers told apart by their sign and every bit: the same tree prints the same.
void expectSameRead(const std::string& text)
{
    bool error = false;
    NodePtr ours(JSONNode::parse(text, &error));
    NodePtr theirs = libraryParse(text);
    ASSERT_EQ(ours != nullptr, theirs != nullptr) << "text: " << text;
    EXPECT_EQ(error, ours == nullptr) << text;
    if (ours) {
        EXPECT_EQ(JSONNode::toString(ours.get()), JSONNode::toString(theirs.get())) << "text: " << text;
    }
}

// One edit at `at`: the byte replaced by c, c inserted before it, or the byte removed (by how).
void damage(std::string& text, size_t at, char c, uint32_t how)
{
    switch (how % 3) {
    case 0:
        text[at] = c;
        break;
    case 1:
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
        break;
    default:
        text.erase(at, 1);
        break;
    }
}

std::string allBytes()
{
    std::string text;
    for (int c = 1; c < 256; ++c) text += static_cast<char>(c);
    text += '\0';
    text += "end";
    return text;
}

} // namespace

TEST(JSONText, WriterPrintsWhatTheLibraryPrints)
{
    const double numbers[] = {0.0,
                              -0.0,
                              1.0,
                              -1.0,
                              0.1,
                              2.5,
                              -3.75,
                              1e-7,
                              123456789012.0,
                              9007199254740993.0,
                              99999999999999984.0,
                              1e17,
                              -1e17,
                              1e20,
                              1e300,
                              DBL_MAX,
                              -DBL_MAX,
                              DBL_MIN,
                              5e-324,
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              static_cast<double>(0.1f),
                              static_cast<double>(-1.17549435e-38f)};
    NodePtr tree(JSONNode::newObject());
    JSONNode* list = JSONNode::newArray();
    for (double number : numbers) list->addNodeToArray(JSONNode::newNumber(number));
    tree->addNodeToObject("numbers", list);
    tree->addNodeToObject("bytes", JSONNode::newString(allBytes()));
    tree->addNodeToObject(allBytes(), JSONNode::newString("a key of every byte"));
    tree->addNodeToObject("", JSONNode::newEmptyString());
    tree->addNodeToObject("Z", JSONNode::newNull());
    tree->addNodeToObject("\xC3\xA9t\xC3\xA9",
                          JSONNode::newString("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8C\x8D \xFF\xFE"));
    JSONNode* nested = JSONNode::newArray();
    nested->addNodeToArray(JSONNode::newObject());
    nested->addNodeToArray(JSONNode::newArray());
    nested->addNodeToArray(nullptr);
    JSONNode* inner = JSONNode::newObject();
    inner->addNodeToObject("b", JSONNode::newNumber(1));
    inner->addNodeToObject("B", JSONNode::newNumber(2));
    inner->addNodeToObject("a", JSONNode::newArray());
    inner->addNodeToObject("\x7F", JSONNode::newNumber(3));
    inner->addNodeToObject("\x80", JSONNode::newNumber(4));
    nested->addNodeToArray(inner);
    tree->addNodeToObject("nested", nested);

    EXPECT_EQ(JSONNode::toString(tree.get()), libraryText(libraryValue(tree.get())));
    for (const JSONNode* element : list->as_array()) {
        EXPECT_EQ(JSONNode::toString(element), libraryText(libraryValue(element))) << element->as_double();
    }
}

TEST(JSONText, ReaderReadsWhatTheLibraryReads)
{
    testsupport::LogCapture capture;
    const std::string cases[] = {
        // Plain documents.
        R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})",
        " \t\r\n[ 1 , 2 ]\n\n",
        R"("text")",
        "12.5",
        "-0",
        "-0.0",
        "[-0, 0, -0e3, 0.0e-5, 1E2, 1e+2, 1.5e-3, -2.25E+1]",
        "[123456789012345678901234567890, -9223372036854775808, 18446744073709551615, 9007199254740993]",
        "[0.1, 0.10000000000000001, 1.7976931348623157e308, 2.2250738585072014e-308]",
        R"({"k": 1, "k": 2, "k": {"n": 3}})",
        R"({"": 1, "a\u0000b": 2})",
        R"(["\"\\\/\b\f\n\r\t", "\u0041\u00e9\u20AC\uffff\u0001", "caf\u00C3"])",
        "[\"raw \x01 control \x1F bytes \x7F \xFF\"]",
        "{}",
        "[]",
        "[[[[[]]]]]",
        // Left to the library: its own reading, or its refusal.
        "",
        "   ",
        "{\"a\":",
        "not json",
        "]",
        "{} trailing",
        "[1] [2]",
        "// a comment\n{\"a\": /* inner */ 1}",
        "[1,]",
        "{\"a\":1,}",
        "{\"\":1,}",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[1e]",
        "[-]",
        "[1e400]",
        "[-1e400]",
        "[1e-400]",
        "[4.9e-324]",
        "[1e-310]",
        "[0e-400]",
        "[\"\\ud83c\\udf0d\"]",
        "[\"\\ud83c\"]",
        "[\"\\udf0d\"]",
        "[\"\\ud83cx\"]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[\"unterminated]",
        "[\"a\" \"b\"]",
        "{\"a\" 1}",
        "{1: 2}",
        "{'a': 1}",
        "[tru]",
        "[nul]",
        "[True]",
        "[NaN]",
        "[Infinity]",
        "\xEF\xBB\xBF{}",
        "{\"a\":1}\x00garbage",
        std::string("{\"a\":1}\0", 8),
        std::string(600, '[') + std::string(600, ']'),
        std::string(2000, '[') + std::string(2000, ']'),
    };
    for (const std::string& text : cases) {
        expectSameRead(text);
    }
}

// Texts that differ from plain documents by a few bytes: whatever either side makes of them,
// both make the same.
TEST(JSONText, ReaderAgreesWithTheLibraryOnDamagedTexts)
{
    testsupport::LogCapture capture;
    const std::string seeds[] = {
        R"({"GameBoard":{"size":{"width":64,"height":32},"particles":{"particleFlat":"{\"color\":[1,2,3,255],\"position\":[1.5,-2],\"type\":\"Sand\"}\n|"},"temperature":{"grid":"20.00 21.50 "},"list":[1,-0.5,2e-3,true,null,"\u00e9"]}})",
        R"([0, -0, 12.25e+3, "a\"b\\c\/d\n", {"x": [], "y": {}}, false])",
    };
    const char alphabet[] = "{}[]\":,-+.0123456789eEtrufalsn\\/ u \n";
    std::mt19937 random(20240613);
    for (const std::string& seed : seeds) {
        for (int round = 0; round < 1500; ++round) {
            std::string text = seed;
            const int edits = 1 + static_cast<int>(random() % 3);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const size_t at = random() % text.size();
                const char c = alphabet[random() % (sizeof(alphabet) - 1)];
                damage(text, at, c, static_cast<uint32_t>(random()));
            }
            expectSameRead(text);
            if (HasFatalFailure()) return;
        }
    }
}

// Texts are searched for their closing quote many bytes at a time: an escape or the end at
// every place around such a block reads as the library reads it.
TEST(JSONText, EscapesAndEndsAtEveryPlaceOfALongText)
{
    testsupport::LogCapture capture;
    // Escaped quote and backslash, a line feed, a code point, a bare quote, an unknown escape.
    const std::string escapes[] = {"\\\"", "\\\\", "\\n", "\\u00e9", "\"", "\\x"};
    for (size_t before = 0; before < 40; ++before) {
        for (const std::string& escape : escapes) {
            const std::string inside = std::string(before, 'a') + escape + std::string(40 - before, 'b');
            expectSameRead("[\"" + inside + "\"]");
            expectSameRead("[\"" + inside); // no closing quote
        }
        expectSameRead("[\"" + std::string(before, 'a') + "\\"); // ends in a backslash
    }
}

TEST(JSONText, LargeTextsRoundTrip)
{
    // A text of several megabytes with an escape every few bytes, as a world's particle records.
    std::string records;
    for (int i = 0; i < 60000; ++i) {
        records += "{\"color\":[" + std::to_string(i % 256) + ",2,3,255],\"type\":\"Sand\"}\n|";
    }
    NodePtr tree(JSONNode::newObject());
    tree->addNodeToObject("particleFlat", JSONNode::newString(records));
    const std::string text = JSONNode::toString(tree.get());
    EXPECT_EQ(text, libraryText(libraryValue(tree.get())));
    NodePtr back(JSONNode::parse(text));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get("particleFlat")->as_string(), records);
}

// Long texts read where they stand in a kept document: the same tree and the same refusals as
// when they are copied out, damaged or not, and the text still there once the caller has let
// the document go.
TEST(JSONText, LongTextsKeptInTheirDocumentReadAsCopiedOnes)
{
    const std::string filler(70000, 'a');
    const std::string inside = filler + R"(\"q\\ \/ \u00e9\u0041 \b\f\n\r\t|x)";
    const std::string seed = R"({"flat":")" + inside + R"(","short":"b\tc","n":[1,"\u0041"]})";
    const char alphabet[] = "\"\\/u0Abfnrt ,:}]";
    std::mt19937 random(2317);
    const size_t damageFrom = 9 + filler.size() - 4;
    size_t keptViews = 0;
    for (int round = 0; round < 400; ++round) {
        std::string text = seed;
        if (round > 0) {
            const size_t at = damageFrom + random() % (text.size() - damageFrom);
            const char c = alphabet[random() % (sizeof(alphabet) - 1)];
            damage(text, at, c, static_cast<uint32_t>(random()));
        }
        bool copiedError = false;
        bool keptError = false;
        NodePtr copied(JSONNode::parse(text, &copiedError));
        NodePtr kept(JSONNode::parse(std::make_shared<const std::string>(text), &keptError));
        ASSERT_EQ(copied != nullptr, kept != nullptr) << text.substr(damageFrom);
        EXPECT_EQ(copiedError, keptError) << text.substr(damageFrom);
        if (!kept) continue;
        EXPECT_EQ(JSONNode::toString(kept.get()), JSONNode::toString(copied.get())) << text.substr(damageFrom);
        std::string_view view;
        const JSONNode* flat = kept->isObject() ? kept->get("flat") : nullptr;
        keptViews += flat != nullptr && flat->escapedText(view) ? 1 : 0;
    }
    EXPECT_GT(keptViews, 100u);

    auto source = std::make_shared<const std::string>(seed);
    NodePtr kept(JSONNode::parse(source, nullptr));
    source.reset();
    ASSERT_NE(kept, nullptr);
    std::string_view view;
    ASSERT_TRUE(kept->get("flat")->escapedText(view));
    EXPECT_EQ(view, inside);
    EXPECT_FALSE(kept->get("short")->escapedText(view)) << "short texts are copied";
    const std::string expected = filler + "\"q\\ / \xC3\xA9"
                                          "A \b\f\n\r\t|x";
    EXPECT_EQ(kept->get("flat")->as_string(), expected);
    EXPECT_EQ(qz::tools::json::unescapeText(inside), expected);
    NodePtr copy(kept->deepCopy());
    NodePtr shared(JSONNode::clone(kept->get("flat")));
    kept.reset();
    EXPECT_EQ(copy->get("flat")->as_string(), expected);
    EXPECT_EQ(shared->as_string(), expected);
    shared->setStringValue("new");
    EXPECT_FALSE(shared->escapedText(view));
    EXPECT_EQ(shared->as_string(), "new");
}

// A member left to a hook is written by it, wherever it sits and however wrong its size hint.
TEST(JSONText, HookedMembersAreWrittenByTheirWriters)
{
    NodePtr tree(JSONNode::newObject());
    JSONNode* hooked = JSONNode::newEmptyString();
    tree->addNodeToObject("b", hooked);
    tree->addNodeToObject("a", JSONNode::newNumber(1));
    JSONNode* list = JSONNode::newArray();
    list->addNodeToArray(JSONNode::newBool(true));
    tree->addNodeToObject("c", list);
    qz::tools::json::TextHooks hooks;
    EXPECT_EQ(JSONNode::toString(tree.get(), hooks), JSONNode::toString(tree.get()));
    hooks.add(hooked, 1, [](std::string& out) {
        out += '"';
        out += std::string(5000, 'x');
        out += '"';
    });
    EXPECT_EQ(JSONNode::toString(tree.get(), hooks), "{\"a\":1,\"b\":\"" + std::string(5000, 'x') + "\",\"c\":[1]}\n");
    EXPECT_EQ(JSONNode::toString(tree.get()), "{\"a\":1,\"b\":\"\",\"c\":[1]}\n") << "the tree itself is unchanged";
}
