/*
 * Checks Registry, a table of makers found by name, where the template argument sets the signature
 * that create passes its arguments through. Most tests build Shapes, whose kind and size reveal
 * which maker ran and with what argument. They cover registration, refusal of a second maker,
 * removal and unknown names, and the last test uses the same table for plain functions that return
 * nothing.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Registry.h"
#include "support/LogCapture.h"

namespace {

struct Shape {
    explicit Shape(std::string kind, int size = 0) : kind(std::move(kind)), size(size) {}
    std::string kind;
    int size;
};

using ShapeRegistry = Registry<Shape*(int)>;

// Turns the hashes back into text, so that lists of names can be compared with plain strings.
std::vector<std::string> texts(const std::vector<StringHash>& names)
{
    std::vector<std::string> out;
    for (const StringHash& name : names) out.push_back(name.text());
    return out;
}

TEST(Registry, MakesByNameWithTheCallersArgumentsAndListsNamesInRegistrationOrder)
{
    ShapeRegistry shapes("Shape");
    EXPECT_TRUE(shapes.registerFactory("Square", [](int size) { return new Shape("Square", size); }));
    // Each maker treats size differently, so the result tells them apart: Circle doubles it, and 5
    // becomes 10.
    EXPECT_TRUE(shapes.registerFactory("Circle", [](int size) { return new Shape("Circle", size * 2); }));
    EXPECT_TRUE(shapes.registerFactory("Arc", [](int size) { return new Shape("Arc", -size); }));

    // create hands back a raw pointer from new, and the caller has to delete it; hence the
    // unique_ptr.
    std::unique_ptr<Shape> circle(shapes.create("Circle", 5));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->kind, "Circle");
    EXPECT_EQ(circle->size, 10);
    // A name is its hash: an equal StringHash built elsewhere finds the same maker.
    const StringHash square(std::string("Squ") + "are");
    EXPECT_TRUE(shapes.isRegistered(square));
    std::unique_ptr<Shape> made(shapes.create(square, 3));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, "Square");

    // Sorted by name, Arc would come first.
    EXPECT_EQ(texts(shapes.names()), (std::vector<std::string>{"Square", "Circle", "Arc"}));
    EXPECT_EQ(shapes.count(), 3u);
    EXPECT_EQ(shapes.family(), "Shape");
}

TEST(Registry, ASecondRegistrationIsRefusedAndLoggedTheFirstMakerStays)
{
    testsupport::LogCapture log;
    ShapeRegistry shapes("Shape");
    ASSERT_TRUE(shapes.registerFactory("Square", [](int) { return new Shape("first"); }));
    EXPECT_FALSE(shapes.registerFactory("Square", [](int) { return new Shape("second"); }));
    EXPECT_EQ(log.count("[Registry] Shape \"Square\" is already registered"), 1) << log.raw();
    std::unique_ptr<Shape> made(shapes.create("Square", 0));
    EXPECT_EQ(made->kind, "first");
    EXPECT_EQ(shapes.count(), 1u);

    // An empty maker is refused as well.
    EXPECT_FALSE(shapes.registerFactory("Empty", ShapeRegistry::Maker()));
    EXPECT_FALSE(shapes.isRegistered("Empty"));

    // Replacing on purpose: unregister, then register again.
    EXPECT_TRUE(shapes.unregisterFactory("Square"));
    // The first call removed the entry, so the second finds nothing and returns false.
    EXPECT_FALSE(shapes.unregisterFactory("Square"));
    EXPECT_TRUE(shapes.names().empty());
    EXPECT_TRUE(shapes.registerFactory("Square", [](int) { return new Shape("second"); }));
    made.reset(shapes.create("Square", 0));
    EXPECT_EQ(made->kind, "second");
}

TEST(Registry, UnknownNamesAreLoggedWithTheFamilyAndGiveNothing)
{
    testsupport::LogCapture log;
    ShapeRegistry shapes("Shape");
    EXPECT_EQ(shapes.create("Hexagon", 1), nullptr);
    EXPECT_EQ(shapes.find("Hexagon"), nullptr);
    // Exactly one line is expected although two lookups failed: create logs an unknown name, find
    // only returns null.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Error, creating Shape of type \"Hexagon\"!"}));
}

TEST(Registry, ATableOfFunctionsByNameRunsTheNamedOne)
{
    Registry<void(std::vector<std::string>&)> steps("Step");
    steps.registerFactory("append", [](std::vector<std::string>& out) { out.push_back("a"); });
    steps.registerFactory("clear", [](std::vector<std::string>& out) { out.clear(); });
    std::vector<std::string> out{"x"};
    steps.create("append", out);
    EXPECT_EQ(out, (std::vector<std::string>{"x", "a"}));
    steps.create("clear", out);
    EXPECT_TRUE(out.empty());
    testsupport::LogCapture log;
    // With a void signature there is no null result to test, so the log line is the only sign that
    // nothing ran.
    steps.create("missing", out);
    EXPECT_TRUE(log.contains("Error, creating Step of type \"missing\"!"));
}

} // namespace
