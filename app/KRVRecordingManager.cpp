/*
 * Builds the one shared recorder on the first getInstance() call.
 */
#include "app/KRVRecordingManager.h"

KRVRecordingManager* KRVRecordingManager::getInstance()
{
    static KRVRecordingManager instance;
    return &instance;
}
