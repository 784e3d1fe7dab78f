#include "story/StoryStep.h"

#include <algorithm>

#include "foundation/Log.h"

namespace {

const std::string& invalidText()
{
    static const std::string text = "invalid";
    return text;
}

} // namespace

void StoryStep::deserialize(StoryReader& /*reader*/) {}

StoryStep::~StoryStep() = default;

void StoryStep::start() {}

void StoryStep::reset() {}

void StoryStep::tick(float /*dt*/) {}

const std::string& StoryStep::getCategory() const
{
    return invalidText();
}

const std::string& StoryStep::getName() const
{
    return invalidText();
}

const std::vector<StoryArgumentType>& StoryStep::getArgumentTypes() const
{
    static const std::vector<StoryArgumentType> none;
    return none;
}

StoryStepRegistry& StoryStepRegistry::getInstance()
{
    static StoryStepRegistry registry;
    return registry;
}

void StoryStepRegistry::registerStep(const std::string& key, Factory factory)
{
    Entry& entry = factories[StringHash(key)];
    entry.key = key;
    entry.factory = std::move(factory);
}

void StoryStepRegistry::unregisterStep(const std::string& key)
{
    factories.erase(StringHash(key));
}

bool StoryStepRegistry::has(const StringHash& key) const
{
    return factories.find(key) != factories.end();
}

std::unique_ptr<StoryStep> StoryStepRegistry::create(const StringHash& key) const
{
    auto found = factories.find(key);
    if (found == factories.end() || !found->second.factory) {
        qz::tools::log("Error, creating StoryStep of type \"%s\"!", key.c_str());
        return nullptr;
    }
    return found->second.factory();
}

std::vector<std::string> StoryStepRegistry::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(factories.size());
    for (const auto& entry : factories) {
        keys.push_back(entry.second.key);
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

void registerStoryStepBase()
{
    StoryStepRegistry::getInstance().registerStep<StoryStep>();
}

void registerStoryCommands()
{
    registerStoryStepBase();
    registerScriptCommands();
}
