/*
 * Turns lists of entity types into entities on the board, on three occasions: a container is
 * activated, an entity leaves something behind, or a pack takes its first step. The first two keep
 * a weighted table, which the codec below loads and saves, and share one draw that yields a type
 * or nothing. The container works over two events, with the draw waiting for its animation to end,
 * while the other two act within one call. Each sets a flag before it creates anything, which
 * stops a second activation, drop or step.
 */
#include "components/items/Component_Chest.h"

#include "components/body/Component_Physics.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

// The table in its saved form: [[type, weight], ...]. A member that is no pair is skipped with
// a log line; an entry of the wrong kind reads as an empty type or a weight of 0.
template <>
struct PropertyCodec<DropTable> {
    static constexpr bool fallsBackToPerEntityKey = false;
    PROPERTY_CODEC_MEMBERS(DropTable);
};

DropTable PropertyCodec<DropTable>::zero()
{
    return {};
}

// Entries are assigned, so a type listed twice keeps its last weight: [["Coin", 1], ["Coin", 3]]
// gives Coin 3. Only a missing node or one that is no list yields the fallback; an empty list
// gives an empty table.
DropTable PropertyCodec<DropTable>::readOr(const JSONNode* node, const DropTable& fallback)
{
    if (node == nullptr || !node->isArray()) return fallback;
    DropTable table;
    for (const JSONNode* entry : node->as_array()) {
        if (entry == nullptr || !entry->isArray() || entry->as_array().size() != 2) {
            qz::tools::log("[Drop] a \"dropChance\" member that is no [type, weight] pair is skipped");
            continue;
        }
        const JSONNode* name = entry->getAt(0);
        const JSONNode* weight = entry->getAt(1);
        double value = 0.0;
        const bool numeric = weight != nullptr && weight->isNumber() && property_detail::finiteNumber(weight, value) &&
                             property_detail::fitsFloat(value);
        table[StringHash(name != nullptr && name->isString() ? name->as_string() : std::string())] =
            numeric ? static_cast<float>(value) : 0.0f;
    }
    return table;
}

JSONNode* PropertyCodec<DropTable>::write(const DropTable& value)
{
    JSONNode* list = JSONNode::newArray();
    for (const auto& [type, weight] : value) {
        JSONNode* pair = JSONNode::newArray();
        pair->addNodeToArray(JSONNode::newString(type.text()));
        pair->addNodeToArray(JSONNode::newNumber(weight));
        list->addNodeToArray(pair);
    }
    return list;
}

DropTable PropertyCodec<DropTable>::another(const DropTable& value)
{
    DropTable table = value;
    table[StringHash("Coin")] += 1.0f;
    return table;
}

namespace {

const StringHash kChestAnimation("Animation");
const StringHash kChestRender("Render");
const StringHash kChestPhysics("Physics");
const StringHash kChestOpen("Open");
const StringHash kChestAir("Air");

// Both 0 and 1 are possible results, which is why the draw has to cope with r equal to the total.
float chestUnitRandom()
{
    return static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE);
}

// Merges the table into a copy's own (the copy keeps the types this one lacks).
template <class C>
void mergeDropTable(const C& from, C& to)
{
    // Weights are replaced, not summed: Coin 2 merged into Coin 1 and Key 3 gives Coin 2 and Key
    // 3.
    for (const auto& [type, weight] : from.dropChance) to.dropChance[type] = weight;
}

// Sends a released entity flying: (horizontal, 1) with gravity -0.15 and friction 0.04.
void launchReleased(Entity* released, float horizontal)
{
    auto* physics = dynamic_cast<Component_Physics*>(released->getComponent(kChestPhysics));
    if (physics == nullptr) return;
    physics->setVelocity(horizontal, 1.0f);
    physics->setGravityEnabled(true);
    physics->gravity = -0.15f;
    physics->friction = 0.04f;
}

} // namespace

StringHash drawFromDropTable(const DropTable& table)
{
    float total = 0.0f;
    for (const auto& entry : table) total += entry.second;
    // Written as a negation so that a total that is not a number is refused too, as comparing it
    // with 0 gives false.
    if (!(total > 0.0f)) {
        qz::tools::log("[Drop] a drop table without weight releases nothing");
        return StringHash();
    }
    const float r = chestUnitRandom() * total;
    float sum = 0.0f;
    for (const auto& [type, weight] : table) {
        sum += weight;
        // With weights 1 and 3 and a random value of 0.25, r is 1: the first sum, 1, does not pass
        // it, the second, 4, does. Being strict, the test never picks a type of weight 0, because
        // such a type leaves the sum where it had already failed to pass r.
        if (sum > r) return type;
    }
    return StringHash();
}

// Checks that the list is there and leaves the table untouched when it is, so the table's contents
// must be read before this is called. An empty list passes, and the draw then yields nothing.
bool readDropTable(DropTable& table, const JSONNode* json, const JSONNode* templateNode, const char* owner)
{
    const PropertySource source = findProperty("dropChance", json, templateNode, false);
    if (source.node == nullptr || !source.node->isArray()) {
        table.clear();
        qz::tools::log("[%s] \"dropChance\" is missing or no list; the entity is not built", owner);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- chest

const FieldTable* Component_Chest::fieldTable() const
{
    using C = Component_Chest;
    // The table is left out of the plain copy and merged instead, so a copy keeps types of its
    // own.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("opened", &C::opened, false), field::saved("dropChance", &C::dropChance, DropTable()).notCopied(),
        field::copiedBy<C>(mergeDropTable<C>));
    return &table;
}

bool Component_Chest::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    return readDropTable(dropChance, json, templateNode, "Chest");
}

void Component_Chest::onAttach()
{
    Component::onAttach();
    // Attaching resets the flag, so a saved value has to be read afterwards to last.
    opened = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, entity_events::Activated);
    if (!openSound.hasFile()) openSound.setFile(owner->getSfx("on_activate"));
}

void Component_Chest::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kChestAnimation));
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kChestRender));
    if (event.is(entity_events::Activated)) {
        if (opened) return;
        opened = true;
        // The draw further down waits for this animation to end, so activation by itself creates
        // nothing; without an "Open0" frame the animation is not started here.
        if (animation != nullptr && render != nullptr && render->hasFrame("Open0"))
            animation->play("Open", animation->frameRate, false, false);
        owner->removeCategories(categories::ACTIVABLE);
        if (GameBoard* board = getBoard()) openSound.play(board->getHost());
        // Posted once in general and once by type: for an owner of type "Chest" the second is
        // "container_opened_Chest".
        postGameEvent(StringHash("container_opened"));
        postGameEvent(StringHash("container_opened_") + owner->getType());
        return;
    }
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr || animation == nullptr || render == nullptr || StringHash(ended->animID) != kChestOpen)
        return;
    // The score is given before the draw, so it counts even when the draw yields nothing or "Air".
    owner->giveScore();
    const StringHash chosen = drawFromDropTable(dropChance);
    if (chosen.text().empty() || chosen == kChestAir) return;
    createAnnouncedEntity(chosen.text(), owner->getCenterX(), owner->getCenterY());
}

// ---------------------------------------------------------------- drop

const FieldTable* Component_Drop::fieldTable() const
{
    using C = Component_Drop;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("activated", &C::activated, false),
        field::saved("dropChance", &C::dropChance, DropTable()).notCopied(), field::copiedBy<C>(mergeDropTable<C>));
    return &table;
}

bool Component_Drop::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    return readDropTable(dropChance, json, templateNode, "Drop");
}

void Component_Drop::onAttach()
{
    Component::onAttach();
    activated = false;
}

void Component_Drop::drop()
{
    if (activated || owner == nullptr) return;
    activated = true;
    const StringHash chosen = drawFromDropTable(dropChance);
    if (chosen.text().empty() || chosen == kChestAir) return;
    Entity* released = createAnnouncedEntity(chosen.text(), owner->getCenterX(), owner->getCenterY());
    // Maps 0..1 to -0.5..0.5: a random value of 0.75 gives a horizontal speed of 0.25.
    if (released != nullptr) launchReleased(released, (2.0f * chestUnitRandom() - 1.0f) * 0.5f);
}

// ---------------------------------------------------------------- pack

namespace {

// Without an amount of its own, a pack that goes through its list in order sends each entry once:
// three entries give 3.
int32_t packAmountDefault(const Component_Pack& pack)
{
    return static_cast<int32_t>(pack.contentTypes.size());
}

} // namespace

const FieldTable* Component_Pack::fieldTable() const
{
    using C = Component_Pack;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("activated", &C::activated, false), field::saved("randomize", &C::randomize, false),
        field::saved("contentTypes", &C::contentTypes, std::vector<StringHash>()),
        field::saved("amount", &C::amount).defaultFrom(packAmountDefault));
    return &table;
}

void Component_Pack::update(float)
{
    if (activated || owner == nullptr) return;
    activated = true;
    if (contentTypes.empty()) {
        // Nothing to send out yet: tried again next step.
        activated = false;
        if (!toldEmpty)
            qz::tools::log("[Pack] %s has no \"contentTypes\"; nothing is sent out", owner->getType().c_str());
        toldEmpty = true;
        return;
    }
    EntityManager* manager = owner->getManager();
    const int32_t n = static_cast<int32_t>(contentTypes.size());
    for (int32_t i = 0; i < amount; ++i) {
        // In list order the index wraps: with 3 types and an amount of 5 the entries are 0, 1, 2,
        // 0, 1. The modulo cannot divide by zero, since an empty list has returned above.
        const int32_t k = randomize ? qz::tools::rand() % n : i;
        Entity* released =
            createAnnouncedEntity(contentTypes[static_cast<std::size_t>(k % n)].text(), owner->getX(), owner->getY());
        if (released == nullptr) continue;
        launchReleased(released, 2.0f * chestUnitRandom() - 1.0f);
        released->removeCategories(categories::COLLECTABLE);
    }
    // Comes last because the owner's position is needed for each creation. The pack goes even when
    // amount is 0 or less and nothing was sent out.
    if (manager != nullptr) manager->removeEntity(owner);
}
