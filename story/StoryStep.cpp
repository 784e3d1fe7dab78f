/*
 * Supplies the do-nothing defaults of a script command and the table that creates commands from
 * their keys. The registry wraps a factory template and turns text keys into StringHash for
 * registration, while lookups take the hash directly. registerStoryCommands fills the table family
 * by family and must run before scripts are loaded, or their keys find no factory.
 */
#include "story/StoryStep.h"

#include <algorithm>

#include "story/ScriptInterfaceCommands.h"
#include "story/ScriptWorldCommands.h"
#include "story/StoryManager.h"

namespace {

const std::string& invalidText()
{
    // Static because callers receive a reference, which must stay valid after the return.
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

StoryStepRegistry::StoryStepRegistry() : factories("StoryStep") {}

bool StoryStepRegistry::registerStep(const std::string& key, Factory factory)
{
    return factories.registerFactory(StringHash(key), std::move(factory));
}

bool StoryStepRegistry::unregisterStep(const std::string& key)
{
    return factories.unregisterFactory(StringHash(key));
}

bool StoryStepRegistry::has(const StringHash& key) const
{
    return factories.isRegistered(key);
}

std::unique_ptr<StoryStep> StoryStepRegistry::create(const StringHash& key) const
{
    return factories.create(key);
}

std::vector<std::string> StoryStepRegistry::getKeys() const
{
    std::vector<std::string> keys;
    keys.reserve(factories.count());
    for (const StringHash& name : factories.names()) {
        // The hash object also gives back its text, so keys can be listed and sorted without a
        // second table.
        keys.push_back(name.text());
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

size_t StoryStepRegistry::size() const
{
    return factories.count();
}

void registerStoryStepBase()
{
    // The template builds a temporary StoryStep to ask for its key, which gives "invalid/invalid"
    // from the base getters.
    StoryStepRegistry::getInstance().registerStep<StoryStep>();
}

void registerStoryCommands()
{
    // The modes run the story manager's scripts (modes/StoryRunner.h).
    installStoryRunner();
    // Only the registrations below are guarded; installStoryRunner above runs on each call. A
    // second pass would offer the registry keys it already holds, and each would be refused with a
    // log line.
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    registerStoryStepBase();
    registerScriptCommands();
    registerTriggerCommands();
    registerWorldCommands();
    registerCameraCommands();
    registerDialogCommands();
    registerGuiCommands();
}
