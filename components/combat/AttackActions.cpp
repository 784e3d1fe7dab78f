/*
 * Turns an attack's JSON settings into actions that run during its swing, and back again.
 * createAll builds them, run is handed the swing's timer and answers whether the action has been
 * performed, and clone and serialize carry the settings to another attack or into JSON. The
 * category action also listens to its entity, because what run takes off is given back by the
 * attackEnd event.
 */
#include "components/combat/AttackActions.h"

#include <algorithm>
#include <cctype>

#include "components/combat/Component_Attack.h"
#include "entities/Entity.h"
#include "foundation/JSONNode.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

const StringHash SOUND_ACTION("Sound");
const StringHash REMOVE_CATEGORIES_ACTION("rmCat");

std::string lowerCase(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, and a plain char can hold those.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string attackSoundFile(const Component_Attack& attack)
{
    const Entity* owner = attack.getOwner();
    if (owner == nullptr) return SoundAttackAction::GENERIC_SOUND;
    std::string file = owner->getSfx("on_attack");
    // An attackID of "Bite" looks up "on_bite".
    if (file.empty()) file = owner->getSfx("on_" + lowerCase(attack.attackID));
    return file.empty() ? std::string(SoundAttackAction::GENERIC_SOUND) : file;
}

} // namespace

std::vector<std::unique_ptr<AttackAction>> AttackAction::createAll(Component_Attack& attack, const JSONNode* json)
{
    std::vector<std::unique_ptr<AttackAction>> actions;
    const JSONNode* time = json != nullptr ? json->get("attackSoundTime") : nullptr;
    // A missing or non-numeric time becomes 0, which makes the sound due as soon as the timer is
    // above zero.
    const float seconds = time != nullptr && time->isNumber() ? time->as_float() : 0.0f;
    actions.push_back(std::make_unique<SoundAttackAction>(attack.getOwner(), seconds, attackSoundFile(attack)));
    if (const JSONNode* removed = json != nullptr ? json->get("removeCategories") : nullptr) {
        actions.push_back(
            std::make_unique<RemoveCategoriesAttackAction>(attack.getOwner(), Entity::categoriesFromJSON(removed)));
    }
    return actions;
}

// ---------------------------------------------------------------- sound

const char* const SoundAttackAction::GENERIC_SOUND = "SFX/Entities/generic_attack.ogg";

SoundAttackAction::SoundAttackAction(Entity* entity, float time, const std::string& file)
    : owner(entity), attackSoundTime(time)
{
    sound.setFile(file);
}

bool SoundAttackAction::run(float attackTime)
{
    // Strictly greater: with a time of 0.5, a timer at 0.5 still waits and one at 0.52 plays.
    if (!(attackTime > attackSoundTime)) return false;
    GameBoard* board = owner != nullptr ? owner->getBoard() : nullptr;
    // Without a board there is no host to play on, yet the action still reports that it ran.
    if (board != nullptr) sound.play(board->getHost());
    return true;
}

std::unique_ptr<AttackAction> SoundAttackAction::clone(Component_Attack& attack) const
{
    return std::make_unique<SoundAttackAction>(attack.getOwner(), attackSoundTime, sound.getFile());
}

void SoundAttackAction::serialize(JSONNode* json) const
{
    // Times up to 0.01 are left out. createAll reads the absent key as 0, so a time of 0.005 comes
    // back as 0.
    if (json != nullptr && attackSoundTime > 0.01f)
        json->addNodeToObject("attackSoundTime", JSONNode::newNumber(attackSoundTime));
}

const StringHash& SoundAttackAction::typeName() const
{
    return SOUND_ACTION;
}

// ---------------------------------------------------------------- categories

RemoveCategoriesAttackAction::RemoveCategoriesAttackAction(Entity* entity, const CategoryMask& mask)
    : owner(entity), categories(mask)
{
    if (owner != nullptr) owner->addListener(this, attack_names::attackEnd);
}

RemoveCategoriesAttackAction::~RemoveCategoriesAttackAction()
{
    // The entity was given a raw pointer to this action, so it must be withdrawn before the action
    // is gone. This also requires the entity to outlive the action.
    if (owner != nullptr) owner->removeListener(this);
}

bool RemoveCategoriesAttackAction::run(float)
{
    if (owner != nullptr) owner->removeCategories(categories);
    return true;
}

// Goes through the constructor, so the clone registers itself as a listener on its own attack's
// entity.
std::unique_ptr<AttackAction> RemoveCategoriesAttackAction::clone(Component_Attack& attack) const
{
    return std::make_unique<RemoveCategoriesAttackAction>(attack.getOwner(), categories);
}

void RemoveCategoriesAttackAction::serialize(JSONNode* json) const
{
    if (json != nullptr) json->addNodeToObject("removeCategories", Entity::categoriesToJSON(categories));
}

const StringHash& RemoveCategoriesAttackAction::typeName() const
{
    return REMOVE_CATEGORIES_ACTION;
}

void RemoveCategoriesAttackAction::onEntityEvent(const EntityEvent& event)
{
    if (event.is(attack_names::attackEnd) && owner != nullptr) owner->addCategories(categories);
}
