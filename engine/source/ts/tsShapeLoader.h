#pragma once
// Our text shape format (described in tsShapeLoader.cpp) and the resource constructor for it.

#include <string>

#include "core/stream.h"
#include "ts/tsShape.h"

// Parses a whole shape file; nullptr with the reason (and line) in *error when refused.
TSShape* loadTSShapeText(const char* text, U32 length, std::string* error);
// The ".dts" resource constructor: the shape, or nullptr after an error line naming the reason.
ResourceInstance* constructTSShape(Stream& stream);
