/*
 * Picks and plays the sound of a painting stroke. A stroke runs through start() and stop();
 * start() calls refresh(), which asks the tool for its mode and element and the adaptor for a
 * matching file and looping flag. The file and the flag are read back through locked getters,
 * while the engine sound itself is used outside the lock. init() has to come first, as without a
 * sound both start() and stop() return at once.
 */
#include "modes/tools/ToolSoundLoop.h"

#include <chrono>

#include "foundation/audio/SimpleSound.h"
#include "foundation/audio/SoundEngine.h"
#include "modes/worlds/TemplateDepot.h"
#include "modes/tools/GameBoardTool.h"

namespace {

const StringHash kOnCreate("on_create");

qz::tools::SoundEngine* testEngine = nullptr;
std::function<int64_t()> testClock;

// The minimum hearing time in 100-nanosecond ticks.
constexpr auto kMinHearingTicks = static_cast<int64_t>(ToolSoundLoop::MIN_HEARING_TIME * 1.0e7);

} // namespace

// ---------------------------------------------------------------- adaptors

void ElementDescriptorSoundAdaptor::select(const std::string& name)
{
    // Without a slash, find gives npos and substr keeps the whole name.
    const std::string base = name.substr(0, name.find('/'));
    source = ParticleDescriptorDepot::getInstance()->getDescriptor(StringHash(base));
}

const std::string& ElementDescriptorSoundAdaptor::getSoundFile()
{
    // A reference is returned, so the "no sound" case needs a string that outlives the call: the
    // member of the base.
    return source != nullptr ? source->getRandomSfx(kOnCreate) : empty;
}

bool ElementDescriptorSoundAdaptor::isLooping()
{
    return source != nullptr && source->createSfxLoops();
}

void TemplateSoundAdaptor::select(const std::string& name)
{
    // The template's description already carries the block sound when it names none.
    const Template* found = TemplateDepot::getInstance().find(StringHash(name));
    selected = found != nullptr;
    source = found != nullptr ? found->getSfx() : SfxDescription();
}

const std::string& TemplateSoundAdaptor::getSoundFile()
{
    return selected ? source.getRandom(kOnCreate) : empty;
}

bool TemplateSoundAdaptor::isLooping()
{
    return selected && source.createSfxLoops;
}

// ---------------------------------------------------------------- the loop

void ToolSoundLoop::setEngine(qz::tools::SoundEngine* engine)
{
    testEngine = engine;
}

qz::tools::SoundEngine& ToolSoundLoop::engine()
{
    return testEngine != nullptr ? *testEngine : qz::tools::SoundEngine::getInstance();
}

void ToolSoundLoop::setClock(std::function<int64_t()> clock)
{
    testClock = std::move(clock);
}

int64_t ToolSoundLoop::now()
{
    if (testClock) {
        return testClock();
    }
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
    // One second is 10,000,000 ticks, so the minimum hearing time of 0.3 seconds is 3,000,000.
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

ToolSoundLoop::~ToolSoundLoop()
{
    if (sound != nullptr) {
        soundEngine->destroySound(sound);
    }
    delete adaptor;
}

void ToolSoundLoop::init(const GameBoardTool* owner, const std::string& soundName,
                         DescriptorCreateSoundAdaptor* soundAdaptor)
{
    tool = owner;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The old adaptor is deleted before the new one is stored, so each call needs an adaptor
        // of its own.
        delete adaptor;
        adaptor = soundAdaptor;
        file.clear();
    }
    startTime = 0;
    // A second init() keeps the first sound and its engine; the new sound name is then ignored.
    if (sound == nullptr) {
        soundEngine = &engine();
        sound = soundEngine->createSound<qz::tools::SimpleSound>(soundName);
    }
}

std::string ToolSoundLoop::getFile() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return file;
}

bool ToolSoundLoop::isLooping() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return looping;
}

void ToolSoundLoop::refresh()
{
    // Held to the end, also while the tool and the adaptor are asked. The mutex is not recursive,
    // so nothing called from here may use getFile() or isLooping().
    std::lock_guard<std::mutex> lock(mutex);
    file.clear();
    if (tool != nullptr && tool->isEraseMode()) {
        file = ERASER_FILE;
        looping = true;
        return;
    }
    if (adaptor == nullptr || tool == nullptr) {
        looping = false;
    } else {
        adaptor->select(tool->getElement().text());
        file = adaptor->getSoundFile();
        looping = adaptor->isLooping();
    }
    if (file.empty() && sound != nullptr) {
        sound->unload();
    }
}

void ToolSoundLoop::start()
{
    if (sound == nullptr) {
        return;
    }
    // Stopped at once: a fading stop would still be running when the new start is queued.
    if (sound->isPlaying()) {
        sound->stopNow();
    }
    refresh();
    const std::string chosen = getFile();
    if (chosen.empty()) {
        return;
    }
    sound->load(chosen);
    // stop() may have left a play range of 0.3 seconds on this sound, which would cut the new
    // stroke short.
    sound->clearPlayRange();
    sound->setLooping(isLooping());
    sound->play();
    startTime = now();
}

void ToolSoundLoop::stop()
{
    if (sound == nullptr || !isLooping()) {
        return;
    }
    if (sound->isPlaying()) {
        sound->stopNow();
        // Released after 1,000,000 ticks (0.1 seconds), the sound goes on to the short replay
        // below; after 5,000,000 it simply ends.
        if (now() - startTime >= kMinHearingTicks) {
            return;
        }
    } else {
        // The sound is not playing although it should loop, so a file is chosen afresh; with
        // several creation sounds it may differ from the one start() took.
        refresh();
        const std::string chosen = getFile();
        if (!chosen.empty()) {
            sound->load(chosen);
        }
    }
    if (sound->isLoaded()) {
        sound->setLooping(false);
        sound->setPlayRange(0.0f, MIN_HEARING_TIME);
        sound->play();
    }
}
