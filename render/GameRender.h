#pragma once

#include <string>

// The program-wide renderer. It does not exist until a gameplay scene creates one; the board
// hands it the name of the colour look-up table whenever that changes.
class GameRender {
public:
    // The renderer, or null while there is none.
    static GameRender* getInstance() { return instance; }

    void setLutTableID(const std::string& name) { lutTableID = name; }
    const std::string& getLutTableID() const { return lutTableID; }

protected:
    static inline GameRender* instance = nullptr;

private:
    std::string lutTableID;
};
