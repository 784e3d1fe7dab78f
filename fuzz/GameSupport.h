#pragma once
// The game's elements, entity components and devices registered over the shipped element
// data, as a world document finds them when the game loads it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/JSONNode.h"

namespace fuzzsupport {

// The JSON document of the bytes, or null when they do not parse.
std::unique_ptr<qz::tools::JSONNode> parseDocument(const uint8_t* data, size_t size);

// Registers every factory family the board reads and loads the shipped descriptors (once).
void startGameData();

// Whether a document's "size" asks for more cells than a run should hold. The temperature
// and electricity fields keep values for every cell, so a board costs memory by its nominal
// size; large boards are left out so that the runs measure the readers, not the allocator.
bool isTooLargeForRun(const qz::tools::JSONNode* document);

// Reads a world document into a new board; when it is accepted, saves it and checks that the
// save reads back into a second board.
void loadWorldDocument(const qz::tools::JSONNode* document);

// Reads a world document and, when it is accepted, steps the board `steps` times as the game
// does (22 steps a second).
void stepWorldDocument(const qz::tools::JSONNode* document, int steps);

} // namespace fuzzsupport
