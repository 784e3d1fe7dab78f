/*
 * Exercises the node tree from text to nodes and back: parsing, compact printing, typed reads,
 * mutation, copying, merging and the small value readers built on top. Trees come from parse() or
 * from the new* factories and are held in a NodePtr, which deletes the root when the test ends.
 * Reads and writes on the wrong kind of node do not throw; they log a line tagged with the method
 * name and answer a neutral value, so those tests install a LogCapture first and check both the
 * answer and the log.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "foundation/JSONNode.h"
#include "foundation/JsonText.h"
#include "support/LogCapture.h"

using qz::tools::JSONNode;

namespace {

struct NodeDeleter {
    void operator()(JSONNode* node) const { delete node; }
};
using NodePtr = std::unique_ptr<JSONNode, NodeDeleter>;

// Takes ownership of the raw pointer at once, so a refused text shows up as an empty NodePtr that
// compares equal to nullptr.
NodePtr parse(const std::string& text, bool* error = nullptr)
{
    return NodePtr(JSONNode::parse(text, error));
}

// A refused text gives a marker instead of going on to toString, which prints a null pointer as
// "null\n" and would make a refusal look like a parsed null.
std::string print(const std::string& text)
{
    NodePtr node = parse(text);
    return node ? JSONNode::toString(node.get()) : std::string("<no parse>");
}

} // namespace

TEST(JSONNode, ParseResultsAndErrorFlag)
{
    bool error = false;
    EXPECT_EQ(parse("", &error), nullptr);
    EXPECT_TRUE(error);
    EXPECT_EQ(parse("{\"a\":", &error), nullptr);
    EXPECT_TRUE(error);
    EXPECT_EQ(parse("not json", &error), nullptr);
    EXPECT_TRUE(error);

    // The flag still holds true from the refusal above, so the check below also proves that a
    // successful parse resets it.
    NodePtr empty = parse("{}", &error);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(error);
    EXPECT_TRUE(empty->isObject());
    EXPECT_TRUE(empty->as_object().empty());

    struct Case {
        const char* text;
        JSONNode::Kind kind;
    };
    // The root may be a bare value as well as an object or array. Note that true arrives as a
    // Number, and that comments before or inside the document are accepted.
    const Case roots[] = {
        {"12.5", JSONNode::Kind::Number},  {"\"text\"", JSONNode::Kind::String},
        {"[1, 2]", JSONNode::Kind::Array}, {"null", JSONNode::Kind::Null},
        {"true", JSONNode::Kind::Number},  {"// leading comment\n{\"a\": /* inner */ 1}", JSONNode::Kind::Object},
    };
    for (const Case& c : roots) {
        NodePtr node = parse(c.text, &error);
        // Fatal on failure, because the node is dereferenced two lines down.
        ASSERT_NE(node, nullptr) << c.text;
        EXPECT_FALSE(error);
        EXPECT_EQ(node->getKind(), c.kind) << c.text;
    }
    // The error flag is optional.
    EXPECT_NE(parse("[]"), nullptr);
    EXPECT_EQ(parse("]"), nullptr);
}

TEST(JSONNode, DeepNestingIsRefusedWithoutCrashing)
{
    bool error = false;
    // The brackets balance, so the text is well formed and the refusal can come from its depth
    // alone.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    testsupport::LogCapture capture;
    EXPECT_EQ(parse(deep, &error), nullptr);
    EXPECT_TRUE(error);
}

TEST(JsonText, OutsideTextNeverThrows)
{
    struct Case {
        std::string text;
        bool ok;
    };
    const Case cases[] = {
        {R"({"a": [1, 2]} // a trailing comment)", true},
        {"{\"a\": ", false},
        {"", false},
        // The reader throws past its nesting limit; it must come back as a refusal.
        {std::string(5000, '['), false},
        {"{\"a\": " + std::string(5000, '[') + std::string(5000, ']') + "}", false},
    };
    for (const auto& c : cases) {
        Json::Value root(42);
        std::string errors;
        EXPECT_EQ(qz::tools::parseJsonText(c.text, &root, &errors), c.ok) << c.text.substr(0, 40);
        if (!c.ok) {
            // A refusal has to bring a message with it, including the refusals that start as an
            // exception inside the reader.
            EXPECT_FALSE(errors.empty()) << c.text.substr(0, 40);
        }
    }
    Json::Value root;
    // The error string is optional: a null pointer is accepted here.
    ASSERT_TRUE(qz::tools::parseJsonText(R"({"a": [1, 2]})", &root, nullptr));
    EXPECT_EQ(root["a"][1].asInt(), 2);
}

TEST(JSONNode, BooleansAndNullsBecomeNumbersAndNull)
{
    // The tree has no boolean kind, so true and false are stored as 1 and 0 and print that way;
    // the original words cannot be recovered from the tree.
    NodePtr node = parse("[true, false, null]");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->as_array().size(), 3u);
    EXPECT_TRUE(node->getAt(0)->isNumber());
    EXPECT_EQ(node->getAt(0)->as_double(), 1.0);
    EXPECT_EQ(node->getAt(1)->as_double(), 0.0);
    EXPECT_TRUE(node->getAt(2)->isNull());
    EXPECT_EQ(JSONNode::toString(node.get()), "[1,0,null]\n");
}

TEST(JSONNode, CompactOutputByteForByte)
{
    // Members print in byte order of their keys, not in the order they were given: "a" before "b",
    // and "B" (0x42) before "z" (0x7A).
    EXPECT_EQ(print("{\"b\": 1, \"a\": {\"z\": [], \"B\": \"x\"}}"), "{\"a\":{\"B\":\"x\",\"z\":[]},\"b\":1}\n");
    // Numbers print with up to 17 significant digits, which is why 0.1 becomes
    // 0.10000000000000001. Whole values drop their fraction (2.0 gives 2), and 1e20 takes the
    // exponent form while 123456789012 is written out in full.
    EXPECT_EQ(print("[0.1, 2.0, -3, 1e20, 123456789012, 0.5]"), "[0.10000000000000001,2,-3,1e+20,123456789012,0.5]\n");
    EXPECT_EQ(print("\"quote\\\" back\\\\ tab\\t nl\\n\""), "\"quote\\\" back\\\\ tab\\t nl\\n\"\n");
    EXPECT_EQ(print("\"caf\xC3\xA9\""), "\"caf\xC3\xA9\"\n");
    EXPECT_EQ(print("{}"), "{}\n");
    EXPECT_EQ(print("null"), "null\n");
    EXPECT_EQ(JSONNode::toString(nullptr), "null\n");

    // The new children are handed over as raw pointers and not deleted here: the object takes them
    // in, and only the root needs an owner.
    NodePtr built(JSONNode::newObject());
    built->addNodeToObject("b", JSONNode::newBool(true));
    built->addNodeToObject("a", JSONNode::newNumber(2.0));
    built->addNodeToObject("c", JSONNode::newString("s"));
    built->addNodeToObject("d", JSONNode::newNull());
    EXPECT_EQ(JSONNode::toString(built.get()), "{\"a\":2,\"b\":1,\"c\":\"s\",\"d\":null}\n");
}

TEST(JSONNode, PrintedTextParsesBackToTheSameText)
{
    const std::string text =
        "{\"grid\":[[1,2],[3.25,-4e-07]],\"name\":\"W\\u0001\",\"nested\":{\"k\":null,\"t\":\"\"}}\n";
    NodePtr node = parse(text);
    ASSERT_NE(node, nullptr);
    // The first printing is the reference, not the source text, so the test asks for stable output
    // after one round.
    const std::string printed = JSONNode::toString(node.get());
    // The temporary NodePtr lives until the end of the full expression, so the pointer from get()
    // stays valid while toString runs.
    EXPECT_EQ(JSONNode::toString(parse(printed).get()), printed);
}

TEST(JSONNode, NumberReads)
{
    struct Case {
        double value;
        int asInt;
        bool asBool;
    };
    // as_int cuts toward zero (2.9 gives 2, -2.9 gives -2) and stops at the int limits for values
    // such as 1e12. as_bool asks for a value above zero: 0.5 is true although its int is 0, and
    // -1.0 is false. The lowest int is written as a subtraction because 2147483648 does not fit an
    // int literal.
    const Case cases[] = {
        {2.9, 2, true},
        {-2.9, -2, false},
        {0.5, 0, true},
        {-1.0, -1, false},
        {0.0, 0, false},
        {1e12, 2147483647, true},
        {-1e12, -2147483647 - 1, false},
    };
    testsupport::LogCapture capture;
    for (const Case& c : cases) {
        NodePtr node(JSONNode::newNumber(c.value));
        EXPECT_EQ(node->as_int(), c.asInt) << c.value;
        EXPECT_EQ(node->as_bool(), c.asBool) << c.value;
        EXPECT_FLOAT_EQ(node->as_float(), static_cast<float>(c.value));
    }
    // Clamping an oversized number is an ordinary read and leaves no log line.
    EXPECT_TRUE(capture.lines().empty());
}

TEST(JSONNode, WrongKindLogsAndAnswersNeutralValues)
{
    testsupport::LogCapture capture;
    NodePtr array(JSONNode::newArray());
    NodePtr number(JSONNode::newNumber(3.5));
    NodePtr text(JSONNode::newString("7"));

    EXPECT_EQ(array->get("x"), nullptr);
    EXPECT_TRUE(capture.contains("[JSONNode::get] ERROR"));
    EXPECT_EQ(number->as_string(), "");
    EXPECT_TRUE(capture.contains("[JSONNode::as_string] ERROR"));
    // The string "7" is not converted: a numeric read of a String node answers 0 whatever its text
    // says.
    EXPECT_EQ(text->as_double(), 0.0);
    EXPECT_TRUE(capture.contains("[JSONNode::as_double] ERROR"));
    EXPECT_EQ(text->as_int(), 0);
    EXPECT_TRUE(capture.contains("[JSONNode::as_int] ERROR"));
    EXPECT_FALSE(text->as_bool());
    EXPECT_TRUE(capture.contains("[JSONNode::as_bool] ERROR"));
    EXPECT_EQ(text->as_float(), 0.0f);
    EXPECT_TRUE(capture.contains("[JSONNode::as_float] ERROR"));
    EXPECT_TRUE(number->as_object().empty());
    EXPECT_TRUE(capture.contains("[JSONNode::as_object] ERROR"));
    EXPECT_FALSE(number->contains_node_at_key("x"));
    EXPECT_TRUE(capture.contains("[JSONNode::contains_node_at_key] ERROR"));
    EXPECT_TRUE(number->as_array().empty());
    // getAt reaches the elements through as_array and logs under that name, so this call and the
    // one before it make up the count of two.
    EXPECT_EQ(number->getAt(0), nullptr);
    EXPECT_EQ(capture.count("[JSONNode::as_array] ERROR"), 2);

    // Past the end of an array: null and no log.
    capture.clear();
    NodePtr three = parse("[1,2,3]");
    EXPECT_EQ(three->getAt(5), nullptr);
    EXPECT_EQ(three->getAt(2)->as_int(), 3);
    NodePtr object = parse("{\"a\":1}");
    EXPECT_EQ(object->get("missing"), nullptr);
    EXPECT_TRUE(object->contains_node_at_key("a"));
    EXPECT_TRUE(capture.lines().empty());
}

TEST(JSONNode, MutatorsOnWrongKindLogAndStoreHidden)
{
    testsupport::LogCapture capture;
    NodePtr number(JSONNode::newNumber(1));
    // The setter logs but does not change the kind. The value is kept out of sight, so the node
    // goes on printing as the number 1.
    number->setStringValue("hidden");
    EXPECT_TRUE(capture.contains("[JSONNode::setStringValue] ERROR"));
    number->addNodeToObject("k", JSONNode::newZero());
    EXPECT_TRUE(capture.contains("[JSONNode::addNodeToObject] ERROR"));
    number->addNodeToArray(JSONNode::newZero());
    EXPECT_TRUE(capture.contains("[JSONNode::addNodeToArray] ERROR"));
    EXPECT_EQ(JSONNode::toString(number.get()), "1\n");
    // The hidden child is still found by the logging search.
    EXPECT_TRUE(number->contains_node_at_key("k"));

    NodePtr text(JSONNode::newEmptyString());
    text->setNumberValue(4);
    EXPECT_TRUE(capture.contains("[JSONNode::setNumberValue] ERROR"));
    EXPECT_EQ(JSONNode::toString(text.get()), "\"\"\n");
}

TEST(JSONNode, AddNodeToObjectReplaces)
{
    NodePtr object(JSONNode::newObject());
    object->addNodeToObject("k", JSONNode::newNumber(1));
    object->addNodeToObject("k", JSONNode::newString("two"));
    EXPECT_EQ(object->as_object().size(), 1u);
    EXPECT_EQ(object->get("k")->as_string(), "two");
    // Storing the node that is already there keeps it alive.
    JSONNode* same = object->get("k");
    // A replacement that released the old child before taking the new one would free this very
    // node and store a dangling pointer.
    object->addNodeToObject("k", same);
    EXPECT_EQ(object->get("k")->as_string(), "two");
    // An object refuses to become its own child, and the key stays absent. Such a cycle would
    // leave a recursive walk without an end.
    object->addNodeToObject("self", object.get());
    EXPECT_FALSE(object->contains_node_at_key("self"));
}

TEST(JSONNode, DeepCopySharesNothingCloneSharesChildren)
{
    NodePtr source = parse("{\"a\":{\"b\":{\"c\":1}},\"list\":[1,[2]]}");
    NodePtr deep(source->deepCopy());
    NodePtr shallow(JSONNode::clone(source.get()));
    EXPECT_EQ(JSONNode::clone(nullptr), nullptr);

    // The edit goes three levels down, since a copy that duplicated just the top level would still
    // pass a check on the root.
    deep->get("a")->get("b")->get("c")->setNumberValue(5);
    EXPECT_EQ(source->get("a")->get("b")->get("c")->as_int(), 1);
    EXPECT_EQ(JSONNode::toString(deep.get()), "{\"a\":{\"b\":{\"c\":5}},\"list\":[1,[2]]}\n");

    // The clone has its own root but the same child nodes, so the 7 written here is read back
    // through the source.
    shallow->get("a")->get("b")->get("c")->setNumberValue(7);
    EXPECT_EQ(source->get("a")->get("b")->get("c")->as_int(), 7);

    // Destroying the source leaves the clone's (shared) children alive.
    source.reset();
    EXPECT_EQ(shallow->get("a")->get("b")->get("c")->as_int(), 7);
    EXPECT_EQ(shallow->get("list")->getAt(1)->getAt(0)->as_int(), 2);
}

TEST(JSONNode, PlusEqualsMergesAndShares)
{
    NodePtr a = parse("[1,2]");
    NodePtr b = parse("[3,[4]]");
    *a += *b;
    EXPECT_EQ(JSONNode::toString(a.get()), "[1,2,3,[4]]\n");
    // Merging leaves the right side as it was: b still lists its two elements, which a now shares.
    EXPECT_EQ(b->as_array().size(), 2u);
    b.reset();
    EXPECT_EQ(a->getAt(3)->getAt(0)->as_int(), 4);

    // For objects the right side wins on a common key: "k" goes from 1 to {"deep":3}, "m" stays
    // and "n" is added.
    NodePtr x = parse("{\"k\":1,\"m\":2}");
    NodePtr y = parse("{\"k\":{\"deep\":3},\"n\":4}");
    *x += y.get();
    EXPECT_EQ(JSONNode::toString(x.get()), "{\"k\":{\"deep\":3},\"m\":2,\"n\":4}\n");
    y->get("k")->get("deep")->setNumberValue(9);
    EXPECT_EQ(x->get("k")->get("deep")->as_int(), 9);
    y.reset();
    EXPECT_EQ(x->get("k")->get("deep")->as_int(), 9);

    // A node merged with itself.
    NodePtr twice = parse("[1]");
    *twice += *twice;
    EXPECT_EQ(JSONNode::toString(twice.get()), "[1,1]\n");

    // From here the kinds do not match: x is an object and a is an array.
    testsupport::LogCapture capture;
    *x += *a;
    EXPECT_TRUE(capture.contains("[JSONNode::operator+=] ERROR"));
    EXPECT_TRUE(capture.contains("[JSONNode::as_object] ERROR"));
    NodePtr number(JSONNode::newZero());
    capture.clear();
    *number += *x;
    *x += static_cast<const JSONNode*>(nullptr);
    // The clear above dropped the earlier lines, so the two errors belong to the number on the
    // left side and to the null on the right side.
    EXPECT_EQ(capture.count("[JSONNode::operator+=] ERROR"), 2);
}

TEST(JSONNode, DuplicateKeysKeepTheLastValue)
{
    NodePtr node = parse("{\"k\":1,\"k\":2}");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->get("k")->as_int(), 2);
}

namespace {
// readVec2 gets one of these as its default and its answer is stored in another, so the type needs
// the two-float constructor and the x and y fields.
struct Point {
    Point(float px, float py) : x(px), y(py) {}
    float x;
    float y;
};
struct Colour {
    Colour(uint8_t pr, uint8_t pg, uint8_t pb, uint8_t pa) : r(pr), g(pg), b(pb), a(pa) {}
    uint8_t r, g, b, a;
};
} // namespace

TEST(JSONHelpers, ValueReaders)
{
    namespace json = qz::tools::json;
    NodePtr doc = parse("{\"p\":[1.5,-2],\"c\":[255,256,-1,10.9],\"s\":\"t\",\"n\":-1,\"z\":0,"
                        "\"short\":[4],\"bad\":[\"x\",1]}");
    ASSERT_NE(doc, nullptr);
    const Point p = json::readVec2(doc->get("p"), Point(0, 0));
    EXPECT_FLOAT_EQ(p.x, 1.5f);
    EXPECT_FLOAT_EQ(p.y, -2.0f);
    // The default is used when the node is missing, and on the next line when it is there but is
    // not an array.
    EXPECT_FLOAT_EQ(json::readVec2(doc->get("missing"), Point(3, 4)).y, 4.0f);
    EXPECT_FLOAT_EQ(json::readVec2(doc->get("s"), Point(3, 4)).x, 3.0f);

    // Components are cut to a whole number and then wrapped to a byte, not clamped: 256 gives 0,
    // -1 gives 255 and 10.9 gives 10.
    const Colour c = json::readColor4B(doc->get("c"), Colour(0, 0, 0, 0));
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.a, 10);
    EXPECT_EQ(json::readColor4B(nullptr, Colour(1, 2, 3, 4)).a, 4);

    NodePtr written(json::writeColor4B(Colour(1, 2, 3, 255)));
    EXPECT_EQ(JSONNode::toString(written.get()), "[1,2,3,255]\n");

    // Installed after the good reads, so the error count below covers the short and the bad array
    // together.
    testsupport::LogCapture capture;
    const Point shortPoint = json::readVec2(doc->get("short"), Point(9, 9));
    EXPECT_FLOAT_EQ(shortPoint.x, 4.0f);
    // Once the node is an array the default of 9 no longer counts: the absent second component
    // reads as 0.
    EXPECT_FLOAT_EQ(shortPoint.y, 0.0f);
    const Point badPoint = json::readVec2(doc->get("bad"), Point(9, 9));
    EXPECT_FLOAT_EQ(badPoint.x, 0.0f);
    EXPECT_EQ(capture.count("[JSONNode::as_double] ERROR"), 2);

    EXPECT_EQ(json::getStringOrDefault(doc->get("s"), "d"), "t");
    // "n" is a number, and a node of the wrong kind gives the default just as a null pointer does.
    EXPECT_EQ(json::getStringOrDefault(doc->get("n"), "d"), "d");
    EXPECT_EQ(json::getStringOrDefault(nullptr, "d"), "d");
    // Unlike as_bool, which is false for negative numbers, this test accepts -1.
    EXPECT_TRUE(json::isNonZero(doc->get("n")));
    EXPECT_FALSE(json::isNonZero(doc->get("z")));
    EXPECT_FALSE(json::isNonZero(doc->get("s")));
    EXPECT_FALSE(json::isNonZero(nullptr));
}
