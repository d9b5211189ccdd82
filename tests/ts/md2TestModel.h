/*
 * Builds a model file in memory from public fields with defaults, so a caller changes just what
 * its case needs. bytes() works out from the list sizes where each block starts, puts those
 * offsets in the header, then appends the blocks in the same order; the arithmetic and the writing
 * loops have to change together. Numbers go out low byte first. setField and getField work on the
 * finished bytes, to alter or read back one header value.
 */
#pragma once
// Writes small MD2 model files for the importer's tests, benchmark and fuzz seeds: a header, the
// skin names, the texture coordinates, the triangles and the frames, in that order.

#include <cstring>
#include <string>
#include <vector>

#include "core/types.h"

struct MD2TestModel {
  // The header's fields, by their place among its 17 integers.
  enum Field : U32 {
    Ident, Version, SkinWidth, SkinHeight, FrameSize, NumSkins, NumVerts, NumST, NumTris, NumGLCmds,
    NumFrames, OfsSkins, OfsST, OfsTris, OfsFrames, OfsGLCmds, OfsEnd, FieldCount
  };
  struct Triangle {
    S16 vertex[3];
    S16 texCoord[3];
  };
  struct Vertex {
    U8 c[3];
    U8 normal;
  };
  struct Frame {
    F32 scale[3] = {1.0f, 1.0f, 1.0f};
    F32 translate[3] = {0.0f, 0.0f, 0.0f};
    std::vector<Vertex> verts;
  };

  S32 ident = 0x32504449;  // "IDP2"
  S32 version = 8;
  S32 skinWidth = 256;
  S32 skinHeight = 256;
  std::vector<std::string> skins;
  std::vector<std::pair<S16, S16>> texCoords;
  std::vector<Triangle> triangles;
  std::vector<Frame> frames = {Frame()};

  std::vector<U8> bytes() const {
    // The first frame sets the vertex count for the whole file. Other frames need the same number,
    // or their bytes no longer match frameSize and the offsets after them.
    const U32 numVerts = frames.empty() ? 0 : U32(frames[0].verts.size());
    // 40 bytes are 12 of scale, 12 of translation and 16 of name; with 3 vertices a frame takes 40
    // + 12 = 52.
    const U32 frameSize = 40 + 4 * numVerts;
    const U32 ofsSkins = 68;
    const U32 ofsST = ofsSkins + 64 * U32(skins.size());
    const U32 ofsTris = ofsST + 4 * U32(texCoords.size());
    const U32 ofsFrames = ofsTris + 12 * U32(triangles.size());
    const U32 ofsEnd = ofsFrames + frameSize * U32(frames.size());
    // No GL commands are written, so their count is 0 and their offset equals the end offset.
    const S32 header[FieldCount] = {ident, version, skinWidth, skinHeight, S32(frameSize), S32(skins.size()),
                                    S32(numVerts), S32(texCoords.size()), S32(triangles.size()), 0,
                                    S32(frames.size()), S32(ofsSkins), S32(ofsST), S32(ofsTris),
                                    S32(ofsFrames), S32(ofsEnd), S32(ofsEnd)};
    std::vector<U8> out;
    out.reserve(ofsEnd);
    for (S32 v : header) put32(out, U32(v));
    for (const std::string& skin : skins) {
      char name[64] = {};
      // Copying at most 63 characters into the zeroed array keeps a terminator even when the name
      // is longer.
      std::strncpy(name, skin.c_str(), sizeof(name) - 1);
      out.insert(out.end(), name, name + sizeof(name));
    }
    for (const auto& st : texCoords) {
      put16(out, U16(st.first));
      put16(out, U16(st.second));
    }
    for (const Triangle& tri : triangles) {
      for (S16 v : tri.vertex) put16(out, U16(v));
      for (S16 t : tri.texCoord) put16(out, U16(t));
    }
    for (const Frame& frame : frames) {
      for (F32 f : frame.scale) putF32(out, f);
      for (F32 f : frame.translate) putF32(out, f);
      const char name[16] = "frame";
      out.insert(out.end(), name, name + sizeof(name));
      for (const Vertex& v : frame.verts) out.insert(out.end(), {v.c[0], v.c[1], v.c[2], v.normal});
    }
    return out;
  }

  // Overwrites one header field of written bytes.
  static void setField(std::vector<U8>& bytes, Field field, S32 value) {
    // Fields are 4 bytes each, so SkinWidth, number 2, occupies bytes 8 to 11.
    for (U32 k = 0; k < 4; k++) bytes[4 * field + k] = U8(U32(value) >> (8 * k));
  }
  static S32 getField(const std::vector<U8>& bytes, Field field) {
    U32 v = 0;
    for (U32 k = 0; k < 4; k++) v |= U32(bytes[4 * field + k]) << (8 * k);
    return S32(v);
  }

 private:
  static void put16(std::vector<U8>& out, U16 v) { out.insert(out.end(), {U8(v), U8(v >> 8)}); }
  static void put32(std::vector<U8>& out, U32 v) {
    out.insert(out.end(), {U8(v), U8(v >> 8), U8(v >> 16), U8(v >> 24)});
  }
  static void putF32(std::vector<U8>& out, F32 f) {
    U32 v;
    std::memcpy(&v, &f, sizeof(v));
    put32(out, v);
  }
};
