/*
 * Carries category sets to and from JSON through Entity's own conversions, and derives a differing
 * value from a given one.
 */
#include "entities/EntityPropertyCodecs.h"

#include "entities/Entity.h"

using qz::tools::JSONNode;

CategoryMask PropertyCodec<CategoryMask>::zero()
{
    return CategoryMask();
}
CategoryMask PropertyCodec<CategoryMask>::readOr(const JSONNode* node, const CategoryMask& fallback)
{
    return node != nullptr ? Entity::categoriesFromJSON(node) : fallback;
}
JSONNode* PropertyCodec<CategoryMask>::write(const CategoryMask& value)
{
    return Entity::categoriesToJSON(value);
}
// The result differs from value: {} gives {BASIC}, {BASIC} gives {BASIC, CONTROLLED}, and a set
// holding both falls back to {BASIC}.
CategoryMask PropertyCodec<CategoryMask>::another(const CategoryMask& value)
{
    CategoryMask other = value | categories::BASIC;
    if (other == value) other = value | categories::CONTROLLED;
    if (other == value) other = categories::BASIC;
    return other;
}
