#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// One group of the element picker.
struct ElementCategory {
    static constexpr int32_t LAYOUT_STANDARD = 0;
    static constexpr int32_t LAYOUT_BIG = 1;
    static constexpr int32_t LAYOUT_PALETTE = 2;
    static constexpr int32_t LAYOUT_BACKGROUNDS = 3;

    std::string id;
    int32_t layout = LAYOUT_STANDARD;
    std::vector<std::string> elements;
    std::string packToOffer;
};

// The categories of one game mode (by campaign name).
struct ElementMode {
    std::string name;
    std::map<std::string, ElementCategory> categories;
    std::vector<std::string> order;
};

// An element that has an icon of its own.
struct SpecialIcon {
    std::string type;
    std::string name;
    bool iconIsType = false;
    std::string icon;
    bool hasOverlay = false;
    std::string overlay;
    bool hasTint = false;
    std::array<uint8_t, 4> tint{0, 0, 0, 0};
};

// Holds the element categories file: the picker's categories per mode, the unlock levels,
// the elements no longer offered and the special icons.
class ElementCategoryDepot {
public:
    // What the depot needs to know of the player and the current world to decide what is
    // shown. Missing functions answer no (nothing unlocked, free or in the store, level 0);
    // the composition root plugs in the profile, the game mode and the store.
    struct Access {
        std::function<bool(const std::string&)> isUnlocked;
        std::function<bool(const std::string&)> isFree;
        std::function<bool(const std::string&)> isInStore;
        std::function<int32_t()> profileLevel;
    };

    static ElementCategoryDepot& getInstance();

    // (Re)reads the file. False (tables empty) when it is missing or does not parse.
    bool loadJSON();
    // Reads the categories from a text instead of the resource (the reload of synced data).
    bool loadFromText(const std::string& text);

    std::string getCategoryIdOf(const std::string& element);
    bool isCategoryHidden(const ElementMode& mode, const std::string& categoryId) const;
    std::vector<std::string> sortElements(const std::vector<std::string>& names, bool hideDeprecated);

    bool isDeprecated(const std::string& element) const;
    int32_t getUnlockLevel(const std::string& element) const;

    void setAccess(Access access);
    const Access& getAccess() const { return access; }
    // The resource read by loadJSON.
    void setResourcePath(const std::string& path) { resourcePath = path; }

    std::map<std::string, ElementMode> modes;
    std::map<std::string, SpecialIcon> specialIcons;
    std::map<std::string, int32_t> unlockLevels;
    std::vector<std::string> deprecatedElements;
    std::mutex mutex;
    bool loaded = false;

private:
    ElementCategoryDepot();
    void clearTables();
    bool isAvailable(const std::string& name) const;

    Access access;
    std::string resourcePath = "GameResources/Config/elements.json";
};
