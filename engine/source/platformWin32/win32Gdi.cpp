/*
 * Imitates GDI object lifetimes by logging each creation and deletion in one shared state. Deleted
 * objects keep their entry with a flag set, so their handles can still be looked up.
 */
#include "platformWin32/win32Gdi.h"

namespace {
Win32GdiState gGdi;

HGDIOBJ record(Win32GdiState::Kind kind, int width, int height) {
  // The shift binds before the or, so id 1 gives 0x18 and id 2 gives 0x28, never null.
  HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(std::uintptr_t(gGdi.nextHandleId++) << 4 | 0x8);
  gGdi.objects.push_back({handle, kind, width, height, false});
  return handle;
}

// The pointer goes into the vector, so the next record call may invalidate it.
Win32GdiState::Object* findObject(HGDIOBJ handle) {
  for (auto& o : gGdi.objects)
    if (o.handle == handle) return &o;
  return nullptr;
}
}  // namespace

namespace Win32Gdi {

Win32GdiState& state() { return gGdi; }

// Ids restart too, so handles kept from before may match new objects.
void reset() { gGdi = Win32GdiState(); }

const Win32GdiState::Object* find(HGDIOBJ handle) { return findObject(handle); }

U32 liveCount() {
  U32 n = 0;
  for (const auto& o : gGdi.objects) n += o.deleted ? 0 : 1;
  return n;
}

}  // namespace Win32Gdi

HDC CreateCompatibleDC(HDC) { return static_cast<HDC>(record(Win32GdiState::DeviceContext, 0, 0)); }

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Win32GdiState::Object* owner = findObject(dc);
  if (!owner || owner->deleted || owner->kind != Win32GdiState::DeviceContext || width <= 0 || height <= 0)
    return nullptr;
  return static_cast<HBITMAP>(record(Win32GdiState::Bitmap, width, height));
}

BOOL DeleteObject(HGDIOBJ object) {
  Win32GdiState::Object* o = findObject(object);
  if (!o || o->deleted) return FALSE;
  o->deleted = true;
  gGdi.deleteOrder.push_back(object);
  return TRUE;
}
