#pragma once
// The MD2 format's fixed table of vertex normals: a vertex stores an index into it.

#include "core/types.h"

constexpr U32 MD2NormalCount = 162;
// Unit vectors in the file's own axis order (x, y, z).
extern const F32 MD2Normals[MD2NormalCount][3];
