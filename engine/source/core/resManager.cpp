/*
 * Turns a path into a shared resource: the path is resolved to a Location on disk or in a mounted
 * volume, the Location gives a cache key, and only a cache miss reads the bytes and runs the
 * constructor registered for the extension. The cache holds plain pointers without counting them,
 * so handles alone keep an object alive, and the last release removes its cache entry before
 * deleting it. Lookup state sits in one State created on first use. Tearing that down first clears
 * the owner of each cached object, so handles that outlive it do not call back.
 */
#include "core/resManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "core/crc.h"
#include "core/memStream.h"
#include "core/stringFunctions.h"

namespace fs = std::filesystem;

namespace {

std::string toLower(std::string s) {
  for (char& c : s) c = dTolower(c);
  return s;
}

bool equalNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && dStrnicmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Splits at "/" or "\", dropping empty and "." components.
std::vector<std::string> splitPath(const char* path) {
  std::vector<std::string> parts;
  std::string cur;
  for (const char* p = path;; p++) {
    if (*p == '/' || *p == '\\' || *p == '\0') {
      if (!cur.empty() && cur != ".") parts.push_back(cur);
      cur.clear();
      if (*p == '\0') break;
    } else {
      cur += *p;
    }
  }
  return parts;
}

std::string joinPath(const std::string& base, const std::string& rest) {
  // An empty or "." base is left out, so found paths read "demo/a.cs" rather than "./demo/a.cs".
  if (base.empty() || base == ".") return rest;
  if (base.back() == '/') return base + rest;
  return base + "/" + rest;
}

bool isAbsolute(const char* path) { return path[0] == '/' || path[0] == '\\'; }

// Walks the components from `base`, taking each as spelled when it exists and otherwise the entry
// of the directory that equals it ignoring case (the first such in name order, for a fixed answer).
// The result names a regular file.
bool resolveOnDisk(const std::string& base, const std::vector<std::string>& parts, std::string* found) {
  // A path such as "/" or "." splits into no components and names no file.
  if (parts.empty()) return false;
  std::error_code ec;
  std::string cur = base;
  for (size_t i = 0; i < parts.size(); i++) {
    const std::string& part = parts[i];
    // With root "." and demo/box.dts on disk, "Demo/Box.DTS" takes cur from "." to "demo" to
    // "demo/box.dts".
    std::string candidate = joinPath(cur, part);
    // ".." is joined unchecked; the regular-file test at the end settles whether the whole path
    // leads anywhere.
    if (part == ".." || fs::exists(candidate, ec)) {
      cur = candidate;
      continue;
    }
    std::string dir = cur.empty() ? "." : cur;
    std::string best;
    // The error_code form keeps the scan from throwing: an error ends the loop, and a directory
    // that cannot be opened gives no match.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (equalNoCase(name, part) && (best.empty() || name < best)) best = name;
    }
    if (best.empty()) return false;
    cur = joinPath(cur, best);
  }
  if (!fs::is_regular_file(cur, ec)) return false;
  *found = cur;
  return true;
}

bool readDiskFile(const std::string& path, std::vector<U8>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg() reports failure as -1, which must not reach the resize below.
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes->resize(size_t(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->data()), size)) return false;
  return true;
}

struct Location {
  ResourceVolume* volume = nullptr;  // nullptr: on disk
  std::string path;                  // disk path that opens it, or the volume folder and entry path
  std::string entry;                 // the volume's own path of the entry
};

struct MountedVolume {
  ResourceVolume* volume;
  std::vector<std::string> folder;  // components the volume's entries sit inside
};

// The path's components after `folder`'s, matched ignoring case; false when it lies elsewhere.
bool stripFolder(const std::vector<std::string>& parts, const std::vector<std::string>& folder,
                 std::string* rest) {
  // The path must go deeper than the folder, since the folder alone names no entry. "Data/a/b.cs"
  // against "data" leaves "a/b.cs".
  if (parts.size() <= folder.size()) return false;
  for (size_t i = 0; i < folder.size(); i++)
    if (!equalNoCase(parts[i], folder[i])) return false;
  rest->clear();
  for (size_t i = folder.size(); i < parts.size(); i++) *rest += (rest->empty() ? "" : "/") + parts[i];
  return true;
}

}  // namespace

struct ResManager::State {
  std::string root = ".";
  std::vector<std::string> paths;
  std::vector<MountedVolume> volumes;
  std::unordered_map<std::string, ResourceCreateFn> extensions;  // lower-case, with the dot
  std::unordered_map<std::string, ResourceObject*> cache;        // by cache key of the location
  std::vector<std::string> loading;                              // files whose constructor runs

  // Tries the root, then the added directories, then the volumes, and the first hit wins, so a
  // file on disk hides a volume entry of the same path. An absolute path is looked up on disk
  // only. where->volume is set only for a volume hit, which is how read() and cacheKey() tell the
  // two kinds apart.
  bool locate(const char* path, Location* where) const {
    if (!path || !*path) return false;
    std::vector<std::string> parts = splitPath(path);
    if (isAbsolute(path)) return resolveOnDisk("/", parts, &where->path);
    if (resolveOnDisk(root, parts, &where->path)) return true;
    for (const std::string& dir : paths) {
      // The search directory's own components are matched ignoring case too.
      std::vector<std::string> full = splitPath(dir.c_str());
      // Joining both lists lets one walk resolve everything: directory "mods" and path "a/b.cs"
      // become mods, a, b.cs from the root.
      full.insert(full.end(), parts.begin(), parts.end());
      if (resolveOnDisk(isAbsolute(dir.c_str()) ? "/" : root, full, &where->path)) return true;
    }
    std::string rest;
    for (const MountedVolume& mounted : volumes) {
      if (!stripFolder(parts, mounted.folder, &rest) || !mounted.volume->findFile(rest.c_str(), &where->entry))
        continue;
      where->volume = mounted.volume;
      where->path.clear();
      for (const std::string& part : mounted.folder) where->path += part + "/";
      where->path += where->entry;
      return true;
    }
    return false;
  }

  static bool read(const Location& where, std::vector<U8>* bytes) {
    if (where.volume) return where.volume->readFile(where.entry.c_str(), bytes);
    return readDiskFile(where.path, bytes);
  }

  // Different spellings of one file must give one key, or it would be loaded twice. Disk paths are
  // canonicalised, which resolves ".." and symbolic links, with the found path as fallback on
  // error. Volume entries use the volume's address, so equal entry paths in two volumes stay
  // apart.
  static std::string cacheKey(const Location& where) {
    if (where.volume)
      return "volume:" + std::to_string(reinterpret_cast<uintptr_t>(where.volume)) + ":" +
             toLower(where.entry);
    std::error_code ec;
    fs::path canonical = fs::weakly_canonical(where.path, ec);
    return "disk:" + (ec ? where.path : canonical.string());
  }

  void detachAll() {
    for (auto& entry : cache) entry.second->mOwner = nullptr;
    cache.clear();
  }
};

ResourceObject::~ResourceObject() { delete mInstance; }

// Does nothing at a count of zero. On the last reference, forget() must run before the delete
// because it reads mKey.
void ResourceObject::release() {
  if (mRefCount == 0 || --mRefCount > 0) return;
  if (mOwner) mOwner->forget(this);
  delete this;
}

namespace {
ResManager gResManager;
}

ResManager* const ResourceManager = &gResManager;

ResManager::~ResManager() {
  if (mState) mState->detachAll();
  delete mState;
  mState = nullptr;
}

// Creates the state on demand, so even a getter may allocate it. reset(), forget() and the
// destructor test mState directly instead, to avoid creating a state just to clear it.
ResManager::State& ResManager::state() {
  if (!mState) mState = new State;
  return *mState;
}

void ResManager::setRoot(const char* directory) {
  state().root = (directory && *directory) ? directory : ".";
}

// The pointer refers to the stored root string, so it lasts only until the next setRoot() or
// reset().
const char* ResManager::getRoot() { return state().root.c_str(); }

void ResManager::addPath(const char* directory) {
  if (directory && *directory) state().paths.emplace_back(directory);
}

// Mounting a volume that is already mounted changes nothing: it keeps its first folder and its
// place in the search order.
void ResManager::mountVolume(ResourceVolume* volume, const char* folder) {
  auto& volumes = state().volumes;
  auto same = [volume](const MountedVolume& m) { return m.volume == volume; };
  if (volume && std::find_if(volumes.begin(), volumes.end(), same) == volumes.end())
    volumes.push_back({volume, splitPath(folder ? folder : "")});
}

void ResManager::unmountVolume(ResourceVolume* volume) {
  auto& volumes = state().volumes;
  volumes.erase(std::remove_if(volumes.begin(), volumes.end(),
                               [volume](const MountedVolume& m) { return m.volume == volume; }),
                volumes.end());
}

// Keys are stored in lower case with a leading dot, so "DTS" and ".dts" are the same entry. A null
// createFn removes the entry.
void ResManager::registerExtension(const char* extension, ResourceCreateFn createFn) {
  if (!extension || !*extension) return;
  std::string key = toLower(extension);
  if (key[0] != '.') key.insert(key.begin(), '.');
  if (createFn)
    state().extensions[key] = createFn;
  else
    state().extensions.erase(key);
}

Resource<ResourceInstance> ResManager::load(const char* path, bool /*computeCRC*/) {
  State& s = state();
  Location where;
  if (!s.locate(path, &where)) return {};
  std::string key = State::cacheKey(where);
  auto cached = s.cache.find(key);
  // A hit returns before the extension lookup, so replacing a constructor does not affect
  // resources already in the cache.
  if (cached != s.cache.end()) return Resource<ResourceInstance>(cached->second);

  // The extension of the name as found; directories may contain dots, so only the last component.
  size_t slash = where.path.find_last_of('/');
  size_t dot = where.path.find_last_of('.');
  // In "data.v2/readme" the last dot is at 4 and the last slash at 7, so the file has no extension
  // and is refused.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  auto ext = s.extensions.find(toLower(where.path.substr(dot)));
  if (ext == s.extensions.end()) return {};

  std::vector<U8> bytes;
  if (!State::read(where, &bytes)) return {};
  // The stream only borrows bytes, which is freed when load() returns, so a constructor has to
  // copy whatever its resource keeps.
  MemStream stream(bytes.data(), U32(bytes.size()));
  // A stack, because a constructor may load further files; after each nested load the outer path
  // is on top again.
  s.loading.push_back(where.path);
  ResourceInstance* instance = ext->second(stream);
  s.loading.pop_back();
  if (!instance) return {};

  // The constructor may itself have loaded (and cached) files; look the map up afresh.
  ResourceObject* obj = new ResourceObject;
  obj->mInstance = instance;
  obj->mPath = where.path;
  obj->mKey = key;
  obj->mCRC = calculateFinishedCRC(bytes.data(), U32(bytes.size()));
  obj->mFileSize = U32(bytes.size());
  obj->mOwner = this;
  // The object enters the cache with a count of zero; the handle returned next takes the first
  // reference.
  state().cache[key] = obj;
  return Resource<ResourceInstance>(obj);
}

// The text belongs to the top of the loading stack, so copy it before loading another file or
// leaving the constructor.
const char* ResManager::getLoadingPath() {
  const State& s = state();
  return s.loading.empty() ? nullptr : s.loading.back().c_str();
}

bool ResManager::fileExists(const char* path) {
  Location where;
  return state().locate(path, &where);
}

bool ResManager::findFile(const char* path, std::string* actualPath) {
  Location where;
  if (!state().locate(path, &where)) return false;
  if (actualPath) *actualPath = where.path;
  return true;
}

bool ResManager::readFile(const char* path, std::vector<U8>* bytes) {
  Location where;
  if (!state().locate(path, &where)) return false;
  return State::read(where, bytes);
}

U32 ResManager::getLoadedCount() { return U32(state().cache.size()); }

void ResManager::reset() {
  if (!mState) return;
  mState->detachAll();
  delete mState;
  mState = nullptr;
}

// The pointer comparison leaves the slot alone when another object now holds the same key.
void ResManager::forget(ResourceObject* obj) {
  if (!mState) return;
  auto it = mState->cache.find(obj->mKey);
  if (it != mState->cache.end() && it->second == obj) mState->cache.erase(it);
}
