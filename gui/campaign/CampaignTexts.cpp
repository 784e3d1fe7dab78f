/*
 * Picks the text or badge to show for a campaign description, falling back step by step when data
 * is missing: from the translated key to the plain one to an empty string, and from a known
 * difficulty to no badge.
 */
#include "gui/campaign/CampaignTexts.h"

#include <utility>

#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "2d/Node.h"

namespace campaigntexts {

std::string localisedName(const qz::tools::JSONNode* object)
{
    return localisedText(object, "name");
}

std::string localisedText(const qz::tools::JSONNode* object, const std::string& key)
{
    if (object == nullptr || !object->isObject()) return std::string();
    const std::string language = Localization::getInstance().getCurrentLanguage();
    std::string text = qz::tools::json::getStringOrDefault(object->get(key + "_" + language), "");
    // With key "name" and language "de", "name_de" is tried first, then "name". An empty
    // translation counts as missing.
    if (text.empty()) text = qz::tools::json::getStringOrDefault(object->get(key), "");
    return text;
}

void showDifficultyBadge(cocos2d::Node* badges, const std::string& difficulty)
{
    static const std::pair<const char*, const char*> kBadges[] = {{"default", "NotYet"},  {"easy", "Easy"},
                                                                  {"medium", "Medium"},   {"hard", "Hard"},
                                                                  {"special", "Special"}, {"special2", "Gift"}};
    if (badges == nullptr) return;
    const char* shown = nullptr;
    for (const auto& [name, badge] : kBadges) {
        if (difficulty == name) shown = badge;
    }
    for (cocos2d::Node* child : badges->getChildren()) {
        // An unknown difficulty leaves shown null. The null test must come first, as a std::string
        // may not be compared with a null pointer.
        child->setVisible(shown != nullptr && child->getName() == shown);
    }
}

} // namespace campaigntexts
