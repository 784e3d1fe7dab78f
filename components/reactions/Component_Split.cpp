/*
 * Collects pixel removals into one pending flag and settles it at the following post-step. Several
 * removals in a step therefore cause a single check.
 */
#include "components/reactions/Component_Split.h"

#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"

namespace {

const StringHash kSplitRender("Render");

int32_t splitFlagOf(const Component_Split& split)
{
    return split.isCheckPending() ? 1 : 0;
}

} // namespace

const FieldTable* Component_Split::fieldTable() const
{
    // Always written as a number and always read from the instance (the class's deserialize).
    static const FieldTable table = FieldTable::of<Component_Split>(field::written("checkSplit", &splitFlagOf),
                                                                    field::copied(&Component_Split::checkSplit));
    return &table;
}

bool Component_Split::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    const qz::tools::JSONNode* flag = json != nullptr && json->isObject() ? json->get("checkSplit") : nullptr;
    // Read from the instance alone, with no fallback to the template. A missing flag or one that
    // is not a number, such as true, means nothing is pending.
    checkSplit = flag != nullptr && flag->isNumber() && flag->as_double() != 0.0;
    return true;
}

void Component_Split::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    // checkSplit is not reset here, so a pending check held before attaching survives.
    owner->addListener(this, entity_events::PixelRemoved);
    owner->addListener(this, entity_events::PostStep);
}

void Component_Split::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::PixelRemoved)) {
        checkSplit = true;
        return;
    }
    // Whatever is not "PixelRemoved" counts as the post-step, which holds while onAttach listens
    // to just these two events.
    if (!checkSplit) return;
    checkSplit = false;
    if (owner != nullptr && owner->getComponent(kSplitRender) == nullptr)
        qz::tools::log("No render component available for split check!");
}
