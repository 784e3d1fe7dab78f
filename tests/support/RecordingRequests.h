#pragma once

#include "gui/KRVRecordingManager.h"

namespace testsupport {

// Takes the recording manager's place while it lives and counts the requests to pause and
// resume recording that reach it.
class RecordingRequests : public KRVRecordingManager {
public:
    RecordingRequests() { KRVRecordingManager::setInstance(this); }
    ~RecordingRequests() override { KRVRecordingManager::setInstance(nullptr); }
    RecordingRequests(const RecordingRequests&) = delete;
    RecordingRequests& operator=(const RecordingRequests&) = delete;

    void pauseRecording() override { ++pauses; }
    void resumeRecording() override { ++resumes; }

    int getPauseRequests() const { return pauses; }
    int getResumeRequests() const { return resumes; }

private:
    int pauses = 0;
    int resumes = 0;
};

} // namespace testsupport
