#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>

#include "foundation/Any.h"
#include "foundation/StringHash.h"

using qz::tools::Any;

TEST(Any, EmptyThrowsBadCast)
{
    Any empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_THROW(empty.get<int>(), std::bad_cast);
    try {
        empty.get<int>();
    } catch (const std::bad_cast& e) {
        EXPECT_STREQ(e.what(), "bad cast");
    }
    const Any copy(empty);
    EXPECT_TRUE(copy.empty());
}

TEST(Any, ExactTypeOnly)
{
    Any number(5);
    EXPECT_EQ(number.get<int>(), 5);
    EXPECT_THROW(number.get<long>(), std::bad_cast);
    EXPECT_THROW(number.get<unsigned int>(), std::bad_cast);
    EXPECT_THROW(number.get<bool>(), std::bad_cast);

    Any literal("abc");
    EXPECT_STREQ(literal.get<const char*>(), "abc");
    EXPECT_THROW(literal.get<std::string>(), std::bad_cast);

    Any text(std::string("abc"));
    EXPECT_EQ(text.get<std::string>(), "abc");
    EXPECT_THROW(text.get<const char*>(), std::bad_cast);

    Any marker(nullptr);
    EXPECT_EQ(marker.get<std::nullptr_t>(), nullptr);

    Any pair(std::make_pair(1u, 2u));
    EXPECT_EQ((pair.get<std::pair<unsigned int, unsigned int>>().second), 2u);

    std::map<StringHash, int> counts{{StringHash("Sand"), 3}};
    Any map(counts);
    EXPECT_EQ((map.get<std::map<StringHash, int>>().at(StringHash("Sand"))), 3);
}

TEST(Any, DictionaryCopyIsDeep)
{
    using Dictionary = std::unordered_map<std::string, Any>;
    Dictionary inner{{"coins", Any(10)}, {"name", Any(std::string("gift"))}};
    Any source(inner);
    Any copy(source);
    copy.get<Dictionary>()["coins"].get<int>() = 99;
    copy.get<Dictionary>()["extra"] = Any(1.5f);
    EXPECT_EQ(source.get<Dictionary>().at("coins").get<int>(), 10);
    EXPECT_EQ(source.get<Dictionary>().count("extra"), 0u);
    EXPECT_EQ(copy.get<Dictionary>().at("name").get<std::string>(), "gift");
}

TEST(Any, PointerPayloadIsShared)
{
    int object = 7;
    Any a(&object);
    Any b = a;
    EXPECT_EQ(a.get<int*>(), b.get<int*>());
    *b.get<int*>() = 8;
    EXPECT_EQ(object, 8);
}

TEST(Any, AssignmentClonesAndSelfAssignmentKeepsContent)
{
    Any a(std::string("first"));
    Any b(3);
    b = a;
    a.get<std::string>() = "changed";
    EXPECT_EQ(b.get<std::string>(), "first");

    const std::string* before = &a.get<std::string>();
    Any& alias = a;
    a = alias;
    EXPECT_EQ(&a.get<std::string>(), before);
    EXPECT_EQ(a.get<std::string>(), "changed");

    b = Any();
    EXPECT_TRUE(b.empty());

    Any moved(std::move(a));
    EXPECT_EQ(moved.get<std::string>(), "changed");
}
