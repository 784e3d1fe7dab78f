#pragma once
// The engine's log line (cocos2d::log) for the drawing classes.
#include "base/Macros.h"
