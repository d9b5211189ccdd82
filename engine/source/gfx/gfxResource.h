#pragma once
// Reference counting for device resources (textures, targets, shaders, vertex buffers): a
// resource lives while a handle holds it and is destroyed by the last release.

#include "core/types.h"

class GFXResource {
 public:
  GFXResource() = default;
  GFXResource(const GFXResource&) = delete;
  GFXResource& operator=(const GFXResource&) = delete;
  virtual ~GFXResource() = default;

  void addRef() { mRefCount++; }
  void release() {
    if (mRefCount > 0 && --mRefCount == 0) delete this;
  }
  U32 getRefCount() const { return mRefCount; }

 private:
  U32 mRefCount = 0;
};

// A counted handle; null when empty.
template <class T>
class GFXRef {
 public:
  GFXRef() = default;
  GFXRef(T* obj) { assign(obj); }  // NOLINT: handles take plain pointers like the device returns
  GFXRef(const GFXRef& o) { assign(o.mObj); }
  GFXRef(GFXRef&& o) noexcept : mObj(o.mObj) { o.mObj = nullptr; }
  ~GFXRef() { free(); }

  GFXRef& operator=(const GFXRef& o) {
    assign(o.mObj);
    return *this;
  }
  GFXRef& operator=(GFXRef&& o) noexcept {
    if (this != &o) {
      free();
      mObj = o.mObj;
      o.mObj = nullptr;
    }
    return *this;
  }
  GFXRef& operator=(T* obj) {
    assign(obj);
    return *this;
  }

  // Takes the new object before letting go of the old one: `h = h.getPointer()` is safe.
  void assign(T* obj) {
    if (obj) obj->addRef();
    T* old = mObj;
    mObj = obj;
    if (old) old->release();
  }
  void free() {
    T* old = mObj;
    mObj = nullptr;
    if (old) old->release();
  }

  T* getPointer() const { return mObj; }
  T* operator->() const { return mObj; }
  T& operator*() const { return *mObj; }
  operator T*() const { return mObj; }  // NOLINT: passes straight to device calls
  bool isNull() const { return mObj == nullptr; }
  bool isValid() const { return mObj != nullptr; }

 protected:
  T* mObj = nullptr;
};
