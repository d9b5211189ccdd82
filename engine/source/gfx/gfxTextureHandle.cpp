#include "gfx/gfxTextureHandle.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "gfx/gfxD3D9Device.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDeviceState.h"

GFXTextureObject::~GFXTextureObject() {
  delete mD3DTexture;
  GFX->onTextureDestroyed(this);
}

IDirect3DTexture9* GFXTextureObject::getD3DTexture() {
  if (!mD3DTexture) mD3DTexture = new IDirect3DTexture9(this);
  return mD3DTexture;
}

bool GFXTexHandle::set(const char* file, GFXTextureProfile* profile) {
  assign(GFX->createTextureFromFile(file, profile));
  return mObj != nullptr;
}

bool GFXTexHandle::set(GBitmap* bmp, GFXTextureProfile* profile, bool deleteBmp) {
  assign(GFX->createTexture(bmp, profile, deleteBmp));
  return mObj != nullptr;
}

bool GFXTexHandle::set(U32 width, U32 height, GFXFormat format, GFXTextureProfile* profile, U32 numMips) {
  assign(GFX->createTexture(width, height, format, profile, numMips));
  return mObj != nullptr;
}

// ---- image files -----------------------------------------------------------------------------
//
// For PNG, BMP and JPEG only the header is read, for the size: nothing here draws their pixels.
// Our own text stand-in for test and demo data also carries pixels where the interface needs them
// (bitmap arrays):
//
//   IMG <width> <height>
//   RRGGBBAA RRGGBBAA ...      <- width * height hex pixels, top row first, any whitespace
//
// With no pixels after the size the texture has a size only; a pixel list that is short, too
// long or not hex spoils the file.

namespace {

U32 readBE32(const U8* p) { return (U32(p[0]) << 24) | (U32(p[1]) << 16) | (U32(p[2]) << 8) | U32(p[3]); }
U32 readLE32(const U8* p) { return U32(p[0]) | (U32(p[1]) << 8) | (U32(p[2]) << 16) | (U32(p[3]) << 24); }

bool readImageSize(const std::vector<U8>& b, U32* w, U32* h) {
  const size_t n = b.size();
  static const U8 pngSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (n >= 24 && std::memcmp(b.data(), pngSig, 8) == 0) {
    *w = readBE32(&b[16]);
    *h = readBE32(&b[20]);
    return true;
  }
  if (n >= 26 && b[0] == 'B' && b[1] == 'M') {
    *w = readLE32(&b[18]);
    const S32 hh = S32(readLE32(&b[22]));
    *h = U32(hh < 0 ? -S64(hh) : hh);
    return true;
  }
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    size_t i = 2;
    while (i + 9 < n) {
      if (b[i] != 0xFF) return false;
      const U8 marker = b[i + 1];
      const size_t len = (size_t(b[i + 2]) << 8) | b[i + 3];
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        *h = (U32(b[i + 5]) << 8) | b[i + 6];
        *w = (U32(b[i + 7]) << 8) | b[i + 8];
        return true;
      }
      i += 2 + len;
    }
    return false;
  }
  if (n >= 4 && std::memcmp(b.data(), "IMG ", 4) == 0) {
    std::string text(reinterpret_cast<const char*>(b.data()), getMin<size_t>(n, 64));
    unsigned tw = 0, th = 0;
    if (std::sscanf(text.c_str() + 4, "%u %u", &tw, &th) == 2) {
      *w = tw;
      *h = th;
      return true;
    }
  }
  return false;
}

S32 hexDigit(U8 c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isSpace(U8 c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The pixels of an "IMG" file of size w x h. *bmp stays null when the file has none; false when
// what follows the size is not a full list of w * h pixels.
bool readImagePixels(const std::vector<U8>& b, U32 w, U32 h, std::unique_ptr<GBitmap>* bmp) {
  if (b.size() < 4 || std::memcmp(b.data(), "IMG ", 4) != 0) return true;
  size_t i = 4;
  // Past the two size words.
  for (int word = 0; word < 2; ++word) {
    while (i < b.size() && isSpace(b[i])) ++i;
    while (i < b.size() && !isSpace(b[i])) ++i;
  }
  auto skipSpace = [&] {
    while (i < b.size() && isSpace(b[i])) ++i;
  };
  skipSpace();
  if (i == b.size()) return true;
  // Checked before allocating: a huge size in a short file is a bad file, not a huge bitmap.
  const U64 count = U64(w) * h;
  if (count > (b.size() - i + 1) / 9 + 1) return false;
  auto out = std::make_unique<GBitmap>(w, h, false, GFXFormatR8G8B8A8);
  U8* dst = out->getWritableBits();
  for (U64 p = 0; p < count; ++p) {
    skipSpace();
    if (i + 8 > b.size()) return false;
    for (int c = 0; c < 4; ++c) {
      const S32 hi = hexDigit(b[i + 2 * c]);
      const S32 lo = hexDigit(b[i + 2 * c + 1]);
      if (hi < 0 || lo < 0) return false;
      *dst++ = U8(hi * 16 + lo);
    }
    i += 8;
    if (i < b.size() && !isSpace(b[i])) return false;
  }
  skipSpace();
  if (i != b.size()) return false;
  *bmp = std::move(out);
  return true;
}

bool hasExtension(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

}  // namespace

GFXTextureObject* GFXDevice::createTextureFromFile(const char* file, GFXTextureProfile* profile) {
  if (!file || !*file) return nullptr;
  std::string found;
  std::string name(file);
  bool ok = ResourceManager->findFile(name.c_str(), &found);
  if (!ok && !hasExtension(name)) {
    static const char* const exts[] = {".png", ".jpg", ".bmp", ".dds", ".gif", ".img"};
    for (const char* ext : exts) {
      if (ResourceManager->findFile((name + ext).c_str(), &found)) {
        ok = true;
        break;
      }
    }
  }
  if (!ok) {
    Con::errorf("GFXDevice::createTextureFromFile: cannot find texture '%s'", file);
    return nullptr;
  }

  std::string key = found;
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  key += '|';
  key += profile ? profile->getName() : "";
  GFXDeviceState& st = gfxState();
  auto it = st.fileTextures.find(key);
  if (it != st.fileTextures.end()) return it->second;

  std::vector<U8> bytes;
  U32 w = 0, h = 0;
  std::unique_ptr<GBitmap> pixels;
  if (!ResourceManager->readFile(found.c_str(), &bytes) || !readImageSize(bytes, &w, &h) || w == 0 ||
      h == 0 || !readImagePixels(bytes, w, h, &pixels)) {
    Con::errorf("GFXDevice::createTextureFromFile: cannot read texture '%s'", file);
    return nullptr;
  }
  GFXTextureObject* tex = pixels ? createTexture(pixels.release(), profile, true)
                                 : createTexture(w, h, GFXFormatR8G8B8A8, profile, 1);
  if (!tex) return nullptr;
  tex->mPath = found;
  gfxState().fileTextures[key] = tex;
  return tex;
}
