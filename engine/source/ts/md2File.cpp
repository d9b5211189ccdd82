/*
 * Decodes an MD2 file in two steps: readHeader() fills the header fields, then readBlocks()
 * follows their counts and offsets, so the calls must come in that order. Each block is
 * bounds-checked and read whole into a reused byte buffer by readBlock(), then unpacked field by
 * field into the members. A failure returns false, with a reason if the caller passed an error
 * string, and members filled before it keep their values.
 */
#include "ts/md2File.h"

#include <cstdio>
#include <cstring>

namespace {

// Little-endian fields out of a block read in one go.
S32 getS32(const U8* p) { return S32(U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24); }
// The cast to signed turns bytes FF FF into -1, which lets readBlocks() catch such a triangle
// index as negative.
S16 getS16(const U8* p) { return S16(U16(p[0] | p[1] << 8)); }
F32 getF32(const U8* p) {
  const U32 bits = U32(getS32(p));
  F32 f;
  std::memcpy(&f, &bits, sizeof(f));
  return f;
}

// Returns false so that callers can report and leave in one statement. The numbers are passed as
// long long, so a format must use %lld for them.
bool fail(std::string* error, const char* format, long long a = 0, long long b = 0, long long c = 0) {
  if (error) {
    char buffer[256];
    std::snprintf(buffer, sizeof(buffer), format, a, b, c);
    *error = buffer;
  }
  return false;
}

// Reads `count` records of `recordSize` bytes (after `fixed` leading bytes) at `offset`, after
// checking in 64 bits that all of them lie inside the stream.
bool readBlock(Stream& stream, const char* what, const char* offsetName, S32 offset, U64 count,
               U32 recordSize, U32 fixed, std::vector<U8>* bytes, std::string* error) {
  // For a first frame of 3 vertices this is 40 + 3 * 4 = 52 bytes. The largest count times 64
  // still fits in 64 bits, where 32 could wrap and pass the check.
  const U64 length = U64(fixed) + count * recordSize;
  if (offset < 0 || U64(offset) + length > stream.getStreamSize()) {
    if (error) {
      char buffer[256];
      std::snprintf(buffer, sizeof(buffer), "the %s block lies outside the file (%s = %d, %llu bytes of %u)",
                    what, offsetName, offset, (unsigned long long)length, stream.getStreamSize());
      *error = buffer;
    }
    return false;
  }
  if (!stream.setPosition(U32(offset))) return fail(error, "a seek to byte %lld failed", offset);
  bytes->resize(size_t(length));
  if (!stream.read(U32(length), bytes->data()))
    return fail(error, "a read of %lld bytes at byte %lld failed", (long long)length, offset);
  return true;
}

}  // namespace

bool MD2File::readHeader(Stream& stream, std::string* error) {
  U8 bytes[HeaderSize];
  const U32 size = stream.getStreamSize();
  if (size < HeaderSize) return fail(error, "the header is cut short (%lld of 68 bytes)", size);
  if (!stream.setPosition(0)) return fail(error, "a seek to byte 0 failed");
  if (!stream.read(HeaderSize, bytes)) return fail(error, "a read of the header failed");
  // The order here is the order in the file: entry i comes from byte 4 * i, so numTris, entry 8,
  // is read from byte 32.
  S32* const fields[] = {&header.ident,     &header.version,   &header.skinWidth, &header.skinHeight,
                         &header.frameSize, &header.numSkins,  &header.numVerts,  &header.numST,
                         &header.numTris,   &header.numGLCmds, &header.numFrames, &header.ofsSkins,
                         &header.ofsST,     &header.ofsTris,   &header.ofsFrames, &header.ofsGLCmds,
                         &header.ofsEnd};
  static_assert(sizeof(fields) / sizeof(fields[0]) * 4 == HeaderSize);
  for (U32 i = 0; i < HeaderSize / 4; i++) *fields[i] = getS32(bytes + 4 * i);
  return true;
}

bool MD2File::readBlocks(Stream& stream, std::string* error) {
  const struct {
    const char* name;
    S32 value;
  } counts[] = {{"numSkins", header.numSkins},
                {"numVerts", header.numVerts},
                {"numST", header.numST},
                {"numTris", header.numTris}};
  // Must come before the casts to U64 below, where -1 would become a huge count. numFrames and
  // numGLCmds are left out because no read here depends on them.
  for (const auto& count : counts)
    if (count.value < 0) {
      if (error)
        *error = std::string("a negative count (") + count.name + " = " + std::to_string(count.value) + ")";
      return false;
    }

  std::vector<U8> bytes;
  // An empty block is not looked for, so its offset may be anything.
  skins.clear();
  if (header.numSkins > 0) {
    if (!readBlock(stream, "skin names", "ofsSkins", header.ofsSkins, U64(header.numSkins), SkinNameSize, 0,
                   &bytes, error))
      return false;
    skins.reserve(header.numSkins);
    for (S32 i = 0; i < header.numSkins; i++) {
      const char* name = reinterpret_cast<const char*>(bytes.data()) + size_t(i) * SkinNameSize;
      // The search stops at the 64 bytes of this record, so a name has at most 63 characters and
      // never runs into the next one.
      const void* end = std::memchr(name, '\0', SkinNameSize);
      if (!end) return fail(error, "skin name %lld has no terminator", i);
      skins.emplace_back(name, static_cast<const char*>(end) - name);
    }
  }

  // Nothing is sized from a count before its block is known to lie in the file.
  texCoords.clear();
  if (header.numST > 0) {
    if (!readBlock(stream, "texture coordinates", "ofsST", header.ofsST, U64(header.numST), 4, 0, &bytes,
                   error))
      return false;
    texCoords.resize(size_t(header.numST));
    for (size_t i = 0; i < texCoords.size(); i++) {
      texCoords[i].s = getS16(&bytes[4 * i]);
      texCoords[i].t = getS16(&bytes[4 * i + 2]);
    }
  }

  triangles.clear();
  if (header.numTris > 0) {
    if (!readBlock(stream, "triangles", "ofsTris", header.ofsTris, U64(header.numTris), 12, 0, &bytes, error))
      return false;
    triangles.resize(size_t(header.numTris));
    for (size_t i = 0; i < triangles.size(); i++) {
      const U8* record = &bytes[12 * i];
      Triangle& tri = triangles[i];
      for (U32 k = 0; k < 3; k++) {
        tri.vertex[k] = getS16(record + 2 * k);
        tri.texCoord[k] = getS16(record + 6 + 2 * k);
        if (tri.vertex[k] < 0 || tri.vertex[k] >= header.numVerts)
          return fail(error, "triangle %lld names vertex %lld of %lld", (long long)i, tri.vertex[k],
                      header.numVerts);
        // With no texture coordinates in the file any triangle fails here, since even index 0 is
        // not below 0. Passing both checks lets splitSeams() index its lists by these values
        // unchecked.
        if (tri.texCoord[k] < 0 || tri.texCoord[k] >= header.numST)
          return fail(error, "triangle %lld names texture coordinate %lld of %lld", (long long)i,
                      tri.texCoord[k], header.numST);
      }
    }
  }

  // The first frame is read whatever numFrames says.
  if (!readBlock(stream, "first frame", "ofsFrames", header.ofsFrames, U64(header.numVerts), 4,
                 FrameHeaderSize, &bytes, error))
    return false;
  for (U32 k = 0; k < 3; k++) {
    scale[k] = getF32(&bytes[4 * k]);
    translate[k] = getF32(&bytes[12 + 4 * k]);
  }
  vertices.resize(size_t(header.numVerts));
  const U8* packed = bytes.data() + FrameHeaderSize;
  for (size_t i = 0; i < vertices.size(); i++, packed += 4) {
    Vertex& v = vertices[i];
    // The coordinates stay packed; importMD2Shape() turns them into packed * scale + translate, so
    // 10 with scale 0.5 and translate -2 means 3 before its own model scaling.
    v.packed[0] = packed[0];
    v.packed[1] = packed[1];
    v.packed[2] = packed[2];
    // Not checked against the normal table here; importMD2Shape() handles an index past its end.
    v.normal = packed[3];
  }
  return true;
}
