/*
 * Reads a list of sheet names and swaps the sprite sheet of the entity for one of them when
 * BoardReady arrives. The list is filled by deserialize, onAttach subscribes to the event, and the
 * handler picks and applies a name. With an empty list or no "Render" component the event changes
 * nothing.
 */
#include "components/presentation/Component_RandPFG.h"

#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/Strings.h"

namespace {

const StringHash RANDPFG_RENDER("Render");

} // namespace

const FieldTable* Component_RandPFG::fieldTable() const
{
    using C = Component_RandPFG;
    // Marked notRead because deserialize reads the list itself, where a missing list can fail the
    // whole load.
    static const FieldTable table = FieldTable::of<C>(field::saved("pfgs", &C::pfgs).notRead());
    return &table;
}

bool Component_RandPFG::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const qz::tools::JSONNode* list = readProperty<qz::tools::JSONNode*>("pfgs", nullptr, json, templateNode);
    if (list == nullptr || !list->isArray()) {
        qz::tools::log("[Component_RandPFG] \"pfgs\" is missing or not a list");
        return false;
    }
    for (const qz::tools::JSONNode* name : list->as_array())
        pfgs.emplace_back(qz::tools::json::getStringOrDefault(name, ""));
    return true;
}

void Component_RandPFG::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

void Component_RandPFG::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::BoardReady) || pfgs.empty() || owner == nullptr) return;
    // The modulo keeps the index in range: with 3 names, a rand() of 7 picks index 1. The empty
    // check above rules out a modulo by zero.
    const StringHash& name = pfgs[static_cast<size_t>(qz::tools::rand()) % pfgs.size()];
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(RANDPFG_RENDER));
    if (render == nullptr) return;
    // A sheet named by the world file is refused like a missing one: the sprite stays.
    if (!qz::tools::strings::isSafeResourceName(name.text())) {
        qz::tools::log("[Component_RandPFG] refused sheet name \"%s\"", name.text().c_str());
        return;
    }
    // The current frame name is passed on, so only the sheet changes.
    render->setSheetAndFrame(SHEET_FOLDER + name.text() + ".pfg", render->getFrameName());
}
