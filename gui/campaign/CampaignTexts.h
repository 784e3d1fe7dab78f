#pragma once
// What the campaign screens read alike from a campaign's description: the name of a campaign or
// level in the player's language, and the badge of a difficulty.

#include <string>

namespace cocos2d {
class Node;
}
namespace qz::tools {
class JSONNode;
}

namespace campaigntexts {

// "name_<language>" of the object in the current language, else its "name"; empty without both.
std::string localisedName(const qz::tools::JSONNode* object);
// The same for another text of the object ("description_<language>", else "description").
std::string localisedText(const qz::tools::JSONNode* object, const std::string& key);
// Shows the child of `badges` that stands for the difficulty ("default" NotYet, "easy" Easy,
// "medium" Medium, "hard" Hard, "special" Special, "special2" Gift) and hides the others; an
// unknown difficulty shows none.
void showDifficultyBadge(cocos2d::Node* badges, const std::string& difficulty);

} // namespace campaigntexts
