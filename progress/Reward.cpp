/*
 * Pays out single rewards to the current profile and translates the numbers of difficulties,
 * gallery categories and world tags into names and icons. A reward is normalised once, when it is
 * built, and granting it relies on that. The tag lookups share one constant table, while the other
 * names come from arrays indexed by number.
 */
#include "progress/Reward.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "foundation/GlobalNotifier.h"
#include "foundation/Log.h"
#include "progress/Profile.h"
#include "world/NumberConversion.h"

Reward::Reward(std::string type, float amount, std::string extraName)
    : type(std::move(type)), extraName(std::move(extraName)), amount(amount), empty(false)
{
    // The parameter has been moved from, so the member is the one to convert. Taking unsigned char
    // matters because tolower is undefined for negative values other than EOF.
    std::transform(this->type.begin(), this->type.end(), this->type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

// The type is checked before the profile, so an unknown type returns without a log line. An amount
// of 10.2 adds 11.
void Reward::grant() const
{
    const bool mana = type == "mana";
    if (!mana && type != "karma" && type != "element") {
        return;
    }
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    if (!profile) {
        qz::tools::log("[Reward::grant] no profile to grant %s to", type.c_str());
        return;
    }
    if (type == "element") {
        // Returns before the event below, since no currency changes here.
        profile->unlockElement(StringHash(extraName), false);
        return;
    }
    // Rounded up; a negative amount (from a broken reward table) grants nothing rather than
    // wrapping to a huge one.
    const uint32_t whole = truncToUnsigned(std::ceil(static_cast<double>(amount)));
    if (mana) {
        profile->addMana(whole);
    } else {
        profile->addKarma(whole);
    }
    qz::tools::GlobalNotifier::getInstance().postEvent("currency_balance_changed");
}

namespace {

struct Tag {
    int32_t number;
    const char* name;
    const char* icon; // null: the default icon
};

// Names must not be null, as they are compared with and turned into strings. A null icon and an
// empty one differ: 17 gets the default icon, 18 gets "".
const Tag kTags[] = {
    {0, "pixelart", "zGuiAtlas/IconTagPixelart.png"},
    {1, "tech", "zGuiAtlas/IconTagTech.png"},
    {2, "landscape", "zGuiAtlas/IconTagLandscape.png"},
    {3, "game", "zGuiAtlas/IconTagGameMaker.png"},
    {4, "music", "zGuiAtlas/IconTagMusic.png"},
    {5, "lightshow", nullptr},
    {7, "laser", "LaserEmiterSmall.png"},
    {9, "ghostbusters", "IconFilterGhostBusters.png"},
    {10, "runner", "zGuiAtlas/IconTagRunner.png"},
    {11, "trellow", "zGuiAtlas/IconTagTrellow.png"},
    {12, "jobs", "zGuiAtlas/IconCategoryClons.png"},
    {13, "pacman", "zGuiAtlas/IconCategoryPacman.png"},
    {14, "shrek", "zGuiAtlas/IconCategoryShrek.png"},
    {15, "brainiac", "zGuiAtlas/IconCategoryBrainiac.png"},
    {16, "disasters", "zGuiAtlas/IconCategoryDisasters.png"},
    {17, "dinosaurs", nullptr},
    {18, "quest100", ""},
};

// Searches by number because the gaps make position and number differ: tag 7 sits at index 6.
const Tag* findTag(int32_t number)
{
    for (const Tag& tag : kTags) {
        if (tag.number == number) {
            return &tag;
        }
    }
    return nullptr;
}

} // namespace

std::string Difficulty::getName(int32_t difficulty)
{
    static const char* const kNames[] = {"all", "default", "easy", "medium", "hard", "special", "special2"};
    return difficulty >= 0 && difficulty < 7 ? kNames[difficulty] : "";
}

std::string GalleryCategory::getName(int32_t category)
{
    static const char* const kNames[] = {"hot",     "new",   "top",          "game",   "pixelart", "best",   "music",
                                         "friends", "laser", "ghostbusters", "runner", "jobs",     "pacman", "shrek"};
    // Categories count from 1 and the array from 0, so 5 reads index 4, "pixelart".
    return category >= 1 && category <= 14 ? kNames[category - 1] : "";
}

// The comparison is case-sensitive.
int32_t WorldTag::fromName(const std::string& name)
{
    for (const Tag& tag : kTags) {
        if (name == tag.name) {
            return tag.number;
        }
    }
    return -1;
}

std::string WorldTag::getName(int32_t number)
{
    if (number == -1) {
        return "all";
    }
    const Tag* tag = findTag(number);
    return tag != nullptr ? tag->name : "";
}

std::string WorldTag::getIconPath(int32_t number)
{
    const Tag* tag = findTag(number);
    return tag != nullptr && tag->icon != nullptr ? tag->icon : DEFAULT_ICON;
}
