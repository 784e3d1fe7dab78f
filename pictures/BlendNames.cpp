/*
 * Turns blend factor names into GL constants by a linear search of a fixed table, with a plain
 * lookup that reports a miss and a second form that logs it and falls back.
 */
#include "pictures/BlendNames.h"

#include <cstring>

#include "foundation/Log.h"
#include "renderer/GLHeaders.h"

namespace blendnames {

namespace {

struct Entry {
    const char* name;
    unsigned factor;
};

const Entry kTable[] = {
    {"GL_ZERO", GL_ZERO},
    {"GL_ONE", GL_ONE},
    {"GL_SRC_COLOR", GL_SRC_COLOR},
    {"GL_ONE_MINUS_SRC_COLOR", GL_ONE_MINUS_SRC_COLOR},
    {"GL_DST_COLOR", GL_DST_COLOR},
    {"GL_ONE_MINUS_DST_COLOR", GL_ONE_MINUS_DST_COLOR},
    {"GL_SRC_ALPHA", GL_SRC_ALPHA},
    {"GL_ONE_MINUS_SRC_ALPHA", GL_ONE_MINUS_SRC_ALPHA},
    {"GL_DST_ALPHA", GL_DST_ALPHA},
    {"GL_ONE_MINUS_DST_ALPHA", GL_ONE_MINUS_DST_ALPHA},
    {"GL_CONSTANT_COLOR", GL_CONSTANT_COLOR},
    {"GL_ONE_MINUS_CONSTANT_COLOR", GL_ONE_MINUS_CONSTANT_COLOR},
    {"GL_CONSTANT_ALPHA", GL_CONSTANT_ALPHA},
    {"GL_ONE_MINUS_CONSTANT_ALPHA", GL_ONE_MINUS_CONSTANT_ALPHA},
    {"GL_SRC_ALPHA_SATURATE", GL_SRC_ALPHA_SATURATE},
};

} // namespace

bool lookup(const std::string& name, unsigned& factor)
{
    for (const Entry& entry : kTable) {
        // Compares the text itself, exactly and with regard to case: "gl_one" is not found.
        if (name == entry.name) {
            factor = entry.factor;
            return true;
        }
    }
    return false;
}

unsigned factorOr(const std::string& name, unsigned fallback, const char* owner)
{
    // Set beforehand because a miss leaves the factor untouched: an unknown name with fallback
    // GL_ONE logs a line and returns GL_ONE.
    unsigned factor = fallback;
    if (!lookup(name, factor)) {
        qz::tools::log("%s unknown blend factor \"%s\", using the default", owner, name.c_str());
    }
    return factor;
}

} // namespace blendnames
