#pragma once
// Value types the drawing classes use (vectors, sizes, rectangles, colours, matrices).
#include "math/ValueTypes.h"
