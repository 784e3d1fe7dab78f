#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/StringHash.h"

class PFG;

// The sprite sheets of the program, by path: each is read on its first request and kept (and
// shared by every component that shows it) until the program ends, so the frames handed out
// stay valid. A sheet that cannot be read is not remembered: a later request tries again.
class PFGDepot {
public:
    // Every sheet lives below this folder.
    static constexpr const char* SHEET_FOLDER = "GameResources/Graphics/";

    static PFGDepot& getInstance();

    // The sheet of that path, read now when it is new; null when it cannot be read or when the
    // path is no plain name below SHEET_FOLDER (paths come from saved worlds), with a log line.
    PFG* getSheet(const std::string& path);
    bool contains(const std::string& path) const;
    // "\nPFGDepot\n" and every cached path followed by a line feed.
    std::string describe() const;

private:
    PFGDepot();
    ~PFGDepot();

    std::map<StringHash, std::unique_ptr<PFG>> sheets;
};
