// The shipped entity templates whose defense counts lives: a lost life ends with the arcade
// screen's restore, which only brings back an entity of the category RESTORABLE. One without it
// stays dead and is put back at its start every frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"

namespace {

using qz::tools::JSONNode;

bool countsLives(const JSONNode& defense)
{
    const JSONNode* lives = defense.get("lives");
    const JSONNode* useLives = defense.get("useLivesSystem");
    if (useLives != nullptr) return useLives->as_int() != 0;
    return lives != nullptr && lives->as_int() > 1;
}

bool hasCategory(const JSONNode& root, const std::string& name)
{
    const JSONNode* properties = root.get("properties");
    const JSONNode* categories = properties != nullptr ? properties->get("categories") : nullptr;
    if (categories == nullptr || !categories->isArray()) return false;
    for (const JSONNode* category : categories->as_array())
        if (category->as_string() == name) return true;
    return false;
}

TEST(LivesTemplatesData, EveryTemplateCountingLivesIsRestorable)
{
    int counting = 0;
    for (const auto& file : std::filesystem::directory_iterator("GameResources/Entities")) {
        if (file.path().extension() != ".json") continue;
        bool failed = false;
        const std::string text = fs::readFile(file.path().string(), failed);
        ASSERT_FALSE(failed) << file.path();
        bool error = false;
        std::unique_ptr<JSONNode> root(JSONNode::parse(text, &error));
        if (error || root == nullptr || !root->isObject()) continue;
        const JSONNode* components = root->get("components");
        if (components == nullptr || !components->isArray()) continue;
        for (const JSONNode* component : components->as_array()) {
            const JSONNode* type = component->get("type");
            if (type == nullptr || type->as_string() != "Defense" || !countsLives(*component)) continue;
            ++counting;
            EXPECT_TRUE(hasCategory(*root, "RESTORABLE")) << file.path().filename() << " counts lives";
        }
    }
    EXPECT_GE(counting, 1) << "the maze runner counts lives";
}

} // namespace
