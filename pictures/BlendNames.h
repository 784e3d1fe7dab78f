#pragma once

#include <string>

// The GL blend factors the effect materials name ("GL_ONE", "GL_SRC_ALPHA", ...).
namespace blendnames {

// The factor of a name of the table; false (factor untouched) for any other name.
bool lookup(const std::string& name, unsigned& factor);

// The factor of a name, or `fallback` with a log line naming the file's owner (for example
// "[PointSpriteMaterial::PointSpriteMaterial]") when the name is not in the table.
unsigned factorOr(const std::string& name, unsigned fallback, const char* owner);

} // namespace blendnames
