#pragma once
// Loading data files into shared, reference-counted resources.
//
// A file is found by its path relative to the root (or to one of the added search paths), with
// each path component matched ignoring case: the game's data was made on a file system that does,
// so "Demo/Shapes/Box.DTS" finds "demo/shapes/box.dts". Backslashes count as slashes. A loaded
// resource is cached under the file it came from while any handle refers to it, and freed when the
// last handle goes. Files turn into resources through the constructor registered for their
// extension. Nothing here prints: callers report failures.

#include <string>
#include <vector>

#include "core/stream.h"
#include "core/types.h"

class ResManager;

// Base of every loaded resource (shapes, textures, ...).
class ResourceInstance {
 public:
  virtual ~ResourceInstance() = default;
};

// Builds a resource from a file's bytes, or returns nullptr to refuse them.
using ResourceCreateFn = ResourceInstance* (*)(Stream& stream);

// One loaded file: its resource, where it came from and the CRC-32 of its bytes. Handles share it.
class ResourceObject {
 public:
  ResourceObject(const ResourceObject&) = delete;
  ResourceObject& operator=(const ResourceObject&) = delete;

  ResourceInstance* getInstance() const { return mInstance; }
  // The path as found (the spelling on disk), "/"-separated.
  const char* getPath() const { return mPath.c_str(); }
  // The standard finished CRC-32 of the file's bytes.
  U32 getCRC() const { return mCRC; }
  U32 getFileSize() const { return mFileSize; }
  U32 getRefCount() const { return mRefCount; }

  // For the handles: the last release frees the resource and drops it from the cache.
  void addRef() { mRefCount++; }
  void release();

 private:
  friend class ResManager;
  ResourceObject() = default;
  ~ResourceObject();

  ResourceInstance* mInstance = nullptr;
  std::string mPath;
  std::string mKey;              // where the manager caches it
  ResManager* mOwner = nullptr;  // nullptr once the manager has forgotten the object
  U32 mCRC = 0;
  U32 mFileSize = 0;
  U32 mRefCount = 0;
};

// A counted handle to a resource of type T; null when the file was missing, refused, or holds
// another type of resource.
template <class T>
class Resource {
 public:
  Resource() = default;
  explicit Resource(ResourceObject* obj) { adopt(obj); }
  Resource(const Resource& other) { adopt(other.mObj); }
  Resource(Resource&& other) noexcept : mObj(other.mObj), mPtr(other.mPtr) {
    other.mObj = nullptr;
    other.mPtr = nullptr;
  }
  // From a handle of another type: null unless the resource really is a T.
  template <class U>
  Resource(const Resource<U>& other) {
    adopt(other.getObject());
  }
  ~Resource() { clear(); }

  Resource& operator=(const Resource& other) {
    if (this != &other) {
      ResourceObject* obj = other.mObj;
      if (obj) obj->addRef();  // before clear(): other may hold the last reference through us
      clear();
      if (obj) {
        adopt(obj);
        obj->release();
      }
    }
    return *this;
  }
  Resource& operator=(Resource&& other) noexcept {
    if (this != &other) {
      clear();
      mObj = other.mObj;
      mPtr = other.mPtr;
      other.mObj = nullptr;
      other.mPtr = nullptr;
    }
    return *this;
  }

  void clear() {
    ResourceObject* obj = mObj;
    mObj = nullptr;
    mPtr = nullptr;
    if (obj) obj->release();
  }

  T* getPointer() const { return mPtr; }
  T* operator->() const { return mPtr; }
  T& operator*() const { return *mPtr; }
  explicit operator bool() const { return mPtr != nullptr; }
  bool isNull() const { return mPtr == nullptr; }

  ResourceObject* getObject() const { return mObj; }
  U32 getCRC() const { return mObj ? mObj->getCRC() : 0; }
  const char* getPath() const { return mObj ? mObj->getPath() : ""; }

 private:
  void adopt(ResourceObject* obj) {
    T* ptr = obj ? dynamic_cast<T*>(obj->getInstance()) : nullptr;
    if (!ptr) return;
    mObj = obj;
    mPtr = ptr;
    mObj->addRef();
  }

  ResourceObject* mObj = nullptr;
  T* mPtr = nullptr;
};

// A place files come from besides the directories on disk (zip archives mount here). Paths given
// to a volume are "/"-separated and relative; names match ignoring case.
class ResourceVolume {
 public:
  virtual ~ResourceVolume() = default;
  // The entry's own spelling of the path, or false when the volume does not hold it.
  virtual bool findFile(const char* path, std::string* actualPath) = 0;
  virtual bool readFile(const char* actualPath, std::vector<U8>* bytes) = 0;
};

class ResManager {
 public:
  // Constant-initialised, so the process's manager is usable from any point of start-up.
  constexpr ResManager() = default;
  ~ResManager();
  ResManager(const ResManager&) = delete;
  ResManager& operator=(const ResManager&) = delete;

  // Where relative paths start (default: the working directory, ".").
  void setRoot(const char* directory);
  const char* getRoot();
  // Further directories searched after the root, in the order added (relative ones from the root).
  void addPath(const char* directory);
  // Volumes are searched after the directories, in the order mounted; the caller keeps ownership
  // and unmounts before destroying one. With a folder ("data", relative to the root) the volume's
  // entries appear inside it, as if the volume were that folder: its "a/b.cs" is "data/a/b.cs".
  void mountVolume(ResourceVolume* volume, const char* folder = nullptr);
  void unmountVolume(ResourceVolume* volume);

  // The constructor for files ending in `extension` (".dts"; matched ignoring case). Registering
  // again replaces it.
  void registerExtension(const char* extension, ResourceCreateFn createFn);

  // The resource of a file, cached while referenced. Null when the file is missing, no constructor
  // is registered for its extension, or the constructor refuses it. The CRC is always computed;
  // the flag is accepted for callers that state they need it.
  Resource<ResourceInstance> load(const char* path, bool computeCRC = false);
  // While a constructor runs: the path of the file it was handed (as found), so that it can name
  // the file in what it reports; null outside a constructor.
  const char* getLoadingPath();

  // Whether the file can be found; where it was found (a disk path that opens it, or a volume
  // entry's own path behind its volume's folder); its raw bytes.
  bool fileExists(const char* path);
  bool findFile(const char* path, std::string* actualPath);
  bool readFile(const char* path, std::vector<U8>* bytes);

  // Resources currently loaded and referenced.
  U32 getLoadedCount();

  // Back to the start-up state: root ".", no paths, volumes or extensions, an empty cache. Handles
  // still held stay valid and free their resource when released.
  void reset();

 private:
  friend class ResourceObject;
  struct State;
  State& state();
  void forget(ResourceObject* obj);

  State* mState = nullptr;
};

extern ResManager* const ResourceManager;  // the process's one manager
