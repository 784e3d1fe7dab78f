#pragma once

#include <cstdint>
#include <string>

// One reward: an amount of mana or karma, or an element. Built by mission collection, the
// gatcha list, rewarded videos and invitations; granted by the reward popup and by the store
// items that carry rewards.
class Reward {
public:
    // An empty descriptor: it holds no reward.
    Reward() = default;
    // The type is kept in lower case ("Mana" is "mana"); the extra name is the element of an
    // "element" reward.
    Reward(std::string type, float amount, std::string extraName = "");

    // Grants the reward to the current profile: "mana" and "karma" add the amount rounded up
    // and post "currency_balance_changed" (besides the profile's own event); "element" unlocks
    // the element without a save request; any other type grants nothing. The empty flag is
    // not looked at: callers that keep a descriptor know whether they granted it.
    void grant() const;

    const std::string& getType() const { return type; }
    const std::string& getExtraName() const { return extraName; }
    float getAmount() const { return amount; }
    bool isEmpty() const { return empty; }

private:
    std::string type;
    std::string extraName;
    float amount = 0.0f;
    bool empty = true;
};

// Names of the world difficulties: 0 "all", 1 "default", 2 "easy", 3 "medium", 4 "hard",
// 5 "special", 6 "special2"; "" for any other number.
struct Difficulty {
    static std::string getName(int32_t difficulty);
};

// Names of the world gallery's categories: 1 "hot" to 14 "shrek"; "" for any other number.
struct GalleryCategory {
    static std::string getName(int32_t category);
};

// The world tags: numbers, names and icons. Tag numbers are plain ints; 6 and 8 have no tag.
struct WorldTag {
    // -1 for a name that is no tag (also "all").
    static int32_t fromName(const std::string& name);
    // "all" for -1; "" for a number without a tag.
    static std::string getName(int32_t tag);
    // The icon's frame name; the default icon for a number without an icon of its own, "" for
    // the tag that shows none.
    static std::string getIconPath(int32_t tag);

    static constexpr const char* DEFAULT_ICON = "zGuiAtlas/IconTagMissingNo.png";
};
