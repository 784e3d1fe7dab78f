#pragma once
// Every plain value type of the engine in one GL-free header, for simulation code.

#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
