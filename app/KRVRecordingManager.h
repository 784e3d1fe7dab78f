#pragma once

// Replay recording of the game. Recording is not made on this platform: pausing and
// resuming do nothing but count the requests (the popup stack asks around popups
// that want it).
class KRVRecordingManager
{
public:
    static KRVRecordingManager* getInstance();

    void pause() { ++pauseRequests; }
    void resume() { ++resumeRequests; }

    int getPauseRequests() const { return pauseRequests; }
    int getResumeRequests() const { return resumeRequests; }

private:
    int pauseRequests = 0;
    int resumeRequests = 0;
};
