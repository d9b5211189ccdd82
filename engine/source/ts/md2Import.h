#pragma once
// MD2 models as shapes: the first frame of the model becomes a static shape with one node, one
// object, one mesh, one detail level and one material ("wizard"). Animation, skins and the
// OpenGL command lists are not imported.

#include "core/resManager.h"
#include "core/stream.h"
#include "ts/tsShape.h"

// The shape of the model in `stream`, or nullptr after one error line naming the file (`fileName`
// may be null) and the reason, when the file is malformed. Prints the header and the skin names.
TSShape* importMD2Shape(Stream& stream, const char* fileName);

// The ".md2" resource constructor.
ResourceInstance* constructTSShapeMD2(Stream& stream);
