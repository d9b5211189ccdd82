#pragma once
// The parts of an MD2 model file that the importer uses, read and checked for bounds: the header,
// the skin names, the texture coordinates, the triangles and the first animation frame. Nothing
// here prints; a malformed file gives false and a reason.

#include <string>
#include <vector>

#include "core/stream.h"
#include "core/types.h"

struct MD2File {
  static constexpr U32 HeaderSize = 68;  // 17 little-endian S32
  static constexpr U32 SkinNameSize = 64;
  static constexpr U32 FrameHeaderSize = 40;  // scale, translate, 16-byte name

  struct Header {
    S32 ident = 0;
    S32 version = 0;
    S32 skinWidth = 0;
    S32 skinHeight = 0;
    S32 frameSize = 0;
    S32 numSkins = 0;
    S32 numVerts = 0;
    S32 numST = 0;
    S32 numTris = 0;
    S32 numGLCmds = 0;
    S32 numFrames = 0;
    S32 ofsSkins = 0;
    S32 ofsST = 0;
    S32 ofsTris = 0;
    S32 ofsFrames = 0;
    S32 ofsGLCmds = 0;
    S32 ofsEnd = 0;
  };
  struct TexCoord {
    S16 s = 0;
    S16 t = 0;
  };
  struct Triangle {
    S16 vertex[3] = {0, 0, 0};
    S16 texCoord[3] = {0, 0, 0};
  };
  // A frame vertex: three packed coordinates and an index into the normal table.
  struct Vertex {
    U8 packed[3] = {0, 0, 0};
    U8 normal = 0;
  };

  Header header;
  std::vector<std::string> skins;
  std::vector<TexCoord> texCoords;
  std::vector<Triangle> triangles;
  F32 scale[3] = {0, 0, 0};
  F32 translate[3] = {0, 0, 0};
  std::vector<Vertex> vertices;  // of the first frame

  // The header from the start of the stream; false when it is cut short.
  bool readHeader(Stream& stream, std::string* error);
  // The blocks the header points to. Refuses negative counts, blocks outside the stream, failed
  // reads and seeks, skin names without a terminator and triangle corners naming a vertex or
  // texture coordinate that does not exist.
  bool readBlocks(Stream& stream, std::string* error);
};
