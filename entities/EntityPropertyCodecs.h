#pragma once

// Settings of the entity framework's own value types.

#include "entities/CategoryMask.h"
#include "fields/PropertyCodec.h"

// A set of categories: a list of category names (an unknown name counts as "BASIC"); a
// value that is no list reads as the empty set. Like a raw JSON value it also looks at a
// saved "_K" when the template makes the key per entity.
template <>
struct PropertyCodec<CategoryMask> {
    static constexpr bool fallsBackToPerEntityKey = true;
    PROPERTY_CODEC_MEMBERS(CategoryMask);
};
