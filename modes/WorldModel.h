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
        std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (!hasTag(tag)) {
            tags.push_back(tag);
        }
    }
    void setTitle(const std::string& text) { title = text; }
    const std::string& getTitle() const { return title; }
    void setPlayOnly(bool value) { playOnly = value; }
    const std::vector<std::string>& getTags() const { return tags; }

private:
    std::string title;
    std::vector<std::string> tags;
    bool playOnly = false;
};
