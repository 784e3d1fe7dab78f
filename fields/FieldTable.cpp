/*
 * Runs a class's field list for saving, loading and copying, the base table's fields first and
 * then its own in list order. The order matters in a load: isActive() is asked as each keyed
 * field's turn comes, so a flag read earlier decides about the fields after it. Fields without a
 * key take part in loads through loadParts() and afterLoad() instead of read().
 */
#include "fields/FieldTable.h"

#include "foundation/JSONNode.h"

using qz::tools::JSONNode;

FieldTable::FieldTable(const FieldTable* baseTable, Accepts acceptsObject, Fields list)
    : base(baseTable), accepts(acceptsObject), fields(std::move(list))
{
}

void FieldTable::save(const Copyable& object, JSONNode* out, const JSONNode* templateNode) const
{
    if (out == nullptr) return;
    if (base != nullptr) base->save(object, out, templateNode);
    for (const auto& field : fields) {
        if (field->key.empty()) {
            field->saveParts(object, out, templateNode);
            continue;
        }
        if (!field->isSaved() || !field->isActive(object) || isFixedByTemplate(field->key, templateNode)) continue;
        field->write(object, out);
    }
}

void FieldTable::load(Copyable& object, const JSONNode* json, const JSONNode* templateNode) const
{
    if (base != nullptr) base->load(object, json, templateNode);
    for (const auto& field : fields) {
        if (field->key.empty()) {
            field->loadParts(object, json, templateNode, false);
            field->afterLoad(object);
            continue;
        }
        if (!field->reads || !field->isActive(object)) continue;
        const PropertySource source = findProperty(field->key, json, templateNode, field->fallsBackToPerEntityKey());
        field->read(object, source.node, source.zeroFallback);
    }
}

void FieldTable::loadPlain(Copyable& object, const JSONNode* json) const
{
    if (base != nullptr) base->loadPlain(object, json);
    // When json is no object, each active field still reads a null node, so defaults and
    // after-read steps apply.
    const bool isObject = property_detail::isObject(json);
    for (const auto& field : fields) {
        if (field->key.empty()) {
            field->loadParts(object, json, nullptr, true);
            field->afterLoad(object);
            continue;
        }
        if (!field->reads || !field->isActive(object)) continue;
        field->read(object, isObject ? json->get(field->key) : nullptr, false);
    }
}

bool FieldTable::copy(const Copyable& from, Copyable& to) const
{
    // Only the target's class is checked; the fields cast the source unchecked, so from must be of
    // the table's class as well.
    if (!accepts(to)) return false;
    if (base != nullptr) base->copy(from, to);
    for (const auto& field : fields) {
        if (field->copied) field->copy(from, to);
    }
    return true;
}

bool FieldTable::savesAnything() const
{
    for (const auto& field : fields) {
        if (field->isSaved()) return true;
    }
    return base != nullptr && base->savesAnything();
}

std::vector<const FieldTable::Field*> FieldTable::allFields() const
{
    // The pointers stay owned by the tables and must not outlive them.
    std::vector<const Field*> all = base != nullptr ? base->allFields() : std::vector<const Field*>();
    for (const auto& field : fields) all.push_back(field.get());
    return all;
}
