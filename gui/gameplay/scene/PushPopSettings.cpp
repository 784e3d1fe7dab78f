/*
 * Saves six render switches on construction and restores them on destruction; switchOff saves
 * nothing itself, so the object must exist before it runs.
 */
#include "gui/gameplay/scene/PushPopSettings.h"

#include "foundation/ConfigManager.h"
#include "foundation/JSONNode.h"

PushPopSettings::PushPopSettings()
{
    for (size_t i = 0; i < PATHS.size(); ++i) {
        const qz::tools::JSONNode* node = ConfigManager::get(PATHS[i]);
        // Any non-zero number becomes true, so 0.5 is written back as 1.
        saved[i] = node == nullptr || node->as_double() != 0.0;
    }
}

PushPopSettings::~PushPopSettings()
{
    for (size_t i = 0; i < PATHS.size(); ++i) {
        if (qz::tools::JSONNode* node = ConfigManager::get(PATHS[i])) node->setNumberValue(saved[i] ? 1 : 0);
    }
}

void PushPopSettings::switchOff()
{
    for (const char* path : PATHS) {
        if (qz::tools::JSONNode* node = ConfigManager::get(path)) node->setNumberValue(0);
    }
}
