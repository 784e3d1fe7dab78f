#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CompositionRoot.h"
#include "entities/Component.h"
#include "entities/ComponentRegistry.h"
#include "entities/Entity.h"
#include "entities/EntityNodeDepot.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Random.h"

namespace entitytest {

using qz::tools::JSONNode;

inline std::unique_ptr<JSONNode> parse(const std::string& text)
{
    bool error = false;
    std::unique_ptr<JSONNode> node(JSONNode::parse(text, &error));
    EXPECT_FALSE(error) << text;
    return node;
}

inline std::string print(const JSONNode* node)
{
    return JSONNode::toString(node);
}

// A component that records what happens to it and reads a few settings through the
// property rule ("scale" float, "count" int, "label" text, "flag" bool).
class ProbeComponent : public Component {
public:
    float scale = 1.5f;
    int32_t count = 7;
    std::string label = "none";
    bool flag = false;

    int attaches = 0;
    int detaches = 0;
    int updates = 0;
    int enabledChanges = 0;
    std::vector<StringHash> heard;
    std::function<void(ProbeComponent&)> onUpdate;
    bool failDeserialize = false;
    int* destroyed = nullptr;

    ~ProbeComponent() override
    {
        if (destroyed != nullptr) ++*destroyed;
    }
    void onAttach() override
    {
        Component::onAttach();
        ++attaches;
    }
    void onDetach() override
    {
        ++detaches;
        Component::onDetach();
    }
    void onEnabledChanged() override { ++enabledChanges; }
    void update(float) override
    {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void onEntityEvent(const EntityEvent& event) override { heard.push_back(event.name); }

    // The settings come from the field table; the rest is read by hand after it.
    const FieldTable* fieldTable() const override
    {
        static const FieldTable table = FieldTable::of<ProbeComponent>(
            field::saved("scale", &ProbeComponent::scale), field::saved("count", &ProbeComponent::count),
            field::saved("label", &ProbeComponent::label), field::saved("flag", &ProbeComponent::flag));
        return &table;
    }
    bool deserialize(const JSONNode* json) override
    {
        if (!Component::deserialize(json)) return false;
        float boxW = readProperty<float>("boxW", 0.0f, json, templateNode);
        float boxH = readProperty<float>("boxH", 0.0f, json, templateNode);
        if (owner != nullptr && boxW > 0.0f) owner->setSize(boxW, boxH);
        for (const StringHash& name : readProperty<std::vector<StringHash>>("listen", {}, json, templateNode))
            if (owner != nullptr) owner->addListener(this, name);
        return !failDeserialize && !readProperty<bool>("fail", false, json, templateNode);
    }
};

// Registers a test component under the name unless a test before did (one process runs
// many tests; a registration is never replaced).
inline void registerTestComponent(const char* name, const ComponentRegistry::Maker& maker)
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    if (!registry.isRegistered(name)) registry.registerFactory(name, maker);
}

// The game's makers that tests replaced with stand-ins (empty where the name had none), kept
// so that the end of each test puts them back: one process runs many suites, and a stand-in
// left in place would change what the next suite's entities are made of.
inline std::map<std::string, ComponentRegistry::Maker>& replacedComponents()
{
    static std::map<std::string, ComponentRegistry::Maker> originals;
    return originals;
}

inline void restoreTestComponents()
{
    ComponentRegistry& registry = ComponentRegistry::getInstance();
    for (const auto& [name, maker] : replacedComponents()) {
        registry.unregisterFactory(name);
        if (maker) registry.registerFactory(name, maker);
    }
    replacedComponents().clear();
}

// Registers the game's components as at launch, and the test components.
inline void registerTestComponents()
{
    registerGameFactories();
    registerTestComponent("TestProbe", [] { return new ProbeComponent(); });
    registerTestComponent("TestProbe2", [] { return new ProbeComponent(); });
}

// Fresh depot with the given templates (each a JSON document text), the test components
// registered and the random generator seeded.
class TemplatesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        EntityNodeDepot::getInstance().clear();
        ComponentUpgradeRegistry::getInstance().clear();
        registerTestComponents();
        qz::tools::srand(12345);
    }
    void TearDown() override
    {
        EntityNodeDepot::getInstance().clear();
        ComponentUpgradeRegistry::getInstance().clear();
        restoreTestComponents();
    }
    void addTemplate(const std::string& text)
    {
        bool error = false;
        JSONNode* root = JSONNode::parse(text, &error);
        ASSERT_FALSE(error) << text;
        ASSERT_TRUE(EntityNodeDepot::getInstance().addTemplate(root, "test"));
    }
};

template <typename T>
T* componentOf(const Entity& entity, const char* type)
{
    return dynamic_cast<T*>(entity.getComponent(StringHash(type)));
}

} // namespace entitytest
