/*
 * Supplies the value type for sets of categories and the constants that name single categories.
 * Masks are combined with the bit operators and tested with sharesAny or hasBit; the constants are
 * built at compile time from bit(). Names and JSON are handled by a separate table that has to
 * list the same constants.
 */
#pragma once

#include <cstdint>
#include <string>

// A set of entity categories: 128 bits in two 64-bit words; bit n lives in word n / 64.
struct CategoryMask {
    // Starts at zero, so a default mask is the empty set.
    uint64_t words[2] = {0, 0};

    constexpr CategoryMask() = default;
    constexpr CategoryMask(uint64_t low, uint64_t high) : words{low, high} {}

    static constexpr CategoryMask bit(unsigned n)
    {
        // The 1 is widened before shifting because bits above 31 do not fit an int. bit(33) sets
        // bit 33 of the low word, bit(64) sets bit 0 of the high word, and 128 or more gives the
        // empty mask instead of an undefined shift.
        return n < 64 ? CategoryMask(uint64_t(1) << n, 0)
                      : (n < 128 ? CategoryMask(0, uint64_t(1) << (n - 64)) : CategoryMask());
    }

    constexpr bool isEmpty() const { return words[0] == 0 && words[1] == 0; }
    // One common category is enough; this is no subset test. The empty mask shares nothing, not
    // even with itself.
    constexpr bool sharesAny(const CategoryMask& o) const
    {
        return (words[0] & o.words[0]) != 0 || (words[1] & o.words[1]) != 0;
    }
    // False for n of 128 or more, since bit(n) is then empty.
    constexpr bool hasBit(unsigned n) const { return sharesAny(bit(n)); }

    constexpr CategoryMask operator|(const CategoryMask& o) const
    {
        return {words[0] | o.words[0], words[1] | o.words[1]};
    }
    constexpr CategoryMask operator&(const CategoryMask& o) const
    {
        return {words[0] & o.words[0], words[1] & o.words[1]};
    }
    // Flips all 128 bits, including those without a name: ~ALL also holds bit 0 and bits 35 to
    // 127. It is meant for use with &, as in mask &= ~SOLID.
    constexpr CategoryMask operator~() const { return {~words[0], ~words[1]}; }
    CategoryMask& operator|=(const CategoryMask& o) { return *this = *this | o; }
    CategoryMask& operator&=(const CategoryMask& o) { return *this = *this & o; }
    constexpr bool operator==(const CategoryMask& o) const { return words[0] == o.words[0] && words[1] == o.words[1]; }
    constexpr bool operator!=(const CategoryMask& o) const { return !(*this == o); }

    // 32-bit FNV-1a over the 16 bytes of the mask, low word first, each word little-endian.
    uint32_t fnv1a() const;
};

// The named categories, by bit number, and the named set "ALL".
namespace categories {
// Named bits start at 1. A new constant also needs an entry in the name table of CategoryMask.cpp;
// without it the name reads as BASIC and the bit is not written.
constexpr CategoryMask BASIC = CategoryMask::bit(1);
constexpr CategoryMask SOLID = CategoryMask::bit(2);
constexpr CategoryMask LIQUID = CategoryMask::bit(3);
constexpr CategoryMask VEGETAL = CategoryMask::bit(4);
constexpr CategoryMask ANIMAL = CategoryMask::bit(5);
constexpr CategoryMask HUMAN = CategoryMask::bit(6);
constexpr CategoryMask CONTROLLED = CategoryMask::bit(7);
constexpr CategoryMask HAZARD = CategoryMask::bit(8);
constexpr CategoryMask ENEMY = CategoryMask::bit(9);
constexpr CategoryMask POWERUP = CategoryMask::bit(10);
constexpr CategoryMask BOUNCER = CategoryMask::bit(11);
constexpr CategoryMask ACTIVABLE = CategoryMask::bit(12);
constexpr CategoryMask STOMPABLE = CategoryMask::bit(13);
constexpr CategoryMask COLLECTABLE = CategoryMask::bit(14);
constexpr CategoryMask BUILDING = CategoryMask::bit(15);
constexpr CategoryMask OBJECT = CategoryMask::bit(16);
constexpr CategoryMask COLLIDE_UP = CategoryMask::bit(17);
constexpr CategoryMask COLLIDE_DOWN = CategoryMask::bit(18);
constexpr CategoryMask COLLIDE_LEFT = CategoryMask::bit(19);
constexpr CategoryMask COLLIDE_RIGHT = CategoryMask::bit(20);
constexpr CategoryMask LIMIT = CategoryMask::bit(21);
constexpr CategoryMask DECO = CategoryMask::bit(22);
constexpr CategoryMask BOSS = CategoryMask::bit(23);
constexpr CategoryMask GHOST = CategoryMask::bit(24);
constexpr CategoryMask ETHEREAL = CategoryMask::bit(25);
constexpr CategoryMask RAY_IGNORE = CategoryMask::bit(26);
constexpr CategoryMask MAGNETIC = CategoryMask::bit(27);
constexpr CategoryMask MECHANICAL = CategoryMask::bit(28);
constexpr CategoryMask ZOMBIE = CategoryMask::bit(29);
constexpr CategoryMask DEFENDER = CategoryMask::bit(30);
constexpr CategoryMask VEHICLE = CategoryMask::bit(31);
// From here on the bit numbers pass 31, so a named mask cannot be held in a 32-bit integer.
constexpr CategoryMask RESTORABLE = CategoryMask::bit(32);
constexpr CategoryMask HAS_PARTICLE_BODY = CategoryMask::bit(33);
constexpr CategoryMask IMMOVABLE = CategoryMask::bit(34);

// Not every bit: the fourteen everyday categories (bits 1 to 13 and 30).
constexpr CategoryMask ALL = BASIC | SOLID | LIQUID | VEGETAL | ANIMAL | HUMAN | CONTROLLED | HAZARD | ENEMY | POWERUP |
                             BOUNCER | ACTIVABLE | STOMPABLE | DEFENDER;

// The mask of a name ("ALL" included); false for a name that is not in the table.
bool fromName(const std::string& name, CategoryMask& out);
} // namespace categories
