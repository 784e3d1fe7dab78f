#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The metadata of a world (title, tags, play-only mark), embedded in its board and copied
// whole. Only what the board and the mode starts read is here so far.
class WorldModel {
public:
    bool hasTag(const std::string& tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }
    bool isPlayOnly() const { return playOnly; }

    // Appends a tag, lower-cased, unless the world has it already.
    void addTag(std::string tag)
    {
        std::transform(tag.begin(), tag.end(), tag.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!hasTag(tag)) {
            tags.push_back(tag);
        }
    }
    void setTitle(const std::string& text) { title = text; }
    const std::string& getTitle() const { return title; }
    void setPlayOnly(bool value) { playOnly = value; }
    const std::vector<std::string>& getTags() const { return tags; }
    // The account that made the world; empty for a world made on this machine.
    void setAccountId(const std::string& id) { accountId = id; }
    const std::string& getAccountId() const { return accountId; }
    // True when the world has no account or the logged-in player's account made it.
    bool isOwnedByCurrentUser() const;

private:
    std::string title;
    std::string accountId;
    std::vector<std::string> tags;
    bool playOnly = false;
};
