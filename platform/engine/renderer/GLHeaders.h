#pragma once
// The one place the engine pulls in OpenGL. GLEW must come before any other GL header.
#include <GL/glew.h>
