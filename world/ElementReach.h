#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// Which elements' rules may run on a worker while other parts of the board step at the same
// time (world/BoardBands.h). The rules of an element are local when everything its behaviour
// does in a step and in its hooks (made, set up, added, moved, removed) touches only:
// - the particle itself, which may move anywhere up to kColumns columns left or right of the
//   cell it started the step in, in any row;
// - other particles up to kColumns columns and kColumns rows from that cell (moving, swapping,
//   converting, removing them or adding new ones), and the cells, level bits and temperatures
//   there, read or written; reading cells further up or down its own columns;
// - the thread's own random numbers and the board's constants (tweaks, step time, clock);
// and whatever it adds or converts, where every particle around it is local, is local too. No
// sounds, game events, lights, entities, electricity field, explosions, listeners or any other
// state of the whole board. An element's behaviour says so (ParticleBehaviour::stepsLocally);
// the table below keeps the answer by element index as particles are bound.
namespace elementreach {

// The columns (and rows) around its cell that a local element's rules reach.
inline constexpr uint32_t kColumns = 8;

// A particle of `element` was bound to a behaviour that is (or is not) local. An element counts
// as local while every particle bound to it so far said so; one particle that did not makes it
// not local until the depot numbers its elements again (forget). Safe on any thread; indexes
// past what reserve() made room for are not kept (they read as not local).
void note(uint16_t element, bool local);

// Makes room for `elements` element indexes. The calling thread only, with no worker running.
void reserve(size_t elements);

// Every element not local again (the depot numbered its elements anew). The calling thread only.
void forget();

// True when every particle bound to `element` so far was local (and there was one).
bool isLocal(uint16_t element);

// The answers by element index for passes that read many cells (kLocal where local); `size`
// entries. Read them relaxed: workers may note elements meanwhile.
inline constexpr uint8_t kLocal = 1;
const std::atomic<uint8_t>* table(size_t& size);

} // namespace elementreach
