/*
 * Finds the zip archives below a folder, opens each and mounts it at its own relative path without
 * the extension. The opened archives go into one process-wide list, which further calls add to
 * until `reset` empties it. `reset` unmounts before it clears the list, because the list owns the
 * archives and the ResManager was handed only raw pointers to them.
 */
#include "core/zip/archiveMounts.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/resManager.h"
#include "core/stringFunctions.h"

namespace fs = std::filesystem;

ArchiveMountState& ArchiveMountState::get() {
  static ArchiveMountState state;
  return state;
}

void ArchiveMountState::reset() {
  ArchiveMountState& s = get();
  for (const std::unique_ptr<ZipArchive>& archive : s.archives) ResourceManager->unmountVolume(archive.get());
  s.archives.clear();
}

namespace Zip {

U32 mountArchivesIn(const char* folder) {
  fs::path base = (folder && *folder) ? folder : ".";
  std::vector<fs::path> found;  // relative to `base`
  std::error_code ec;
  for (fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    // Kept apart from `ec`, which ends the walk: an entry whose type cannot be read is merely
    // passed over.
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string ext = it->path().extension().string();
    if (ext.size() == 4 && dStricmp(ext.c_str(), ".zip") == 0)
      found.push_back(it->path().lexically_relative(base));
  }
  // Directory order is the file system's; path order gives every machine the same search order.
  std::sort(found.begin(), found.end());

  U32 mounted = 0;
  for (const fs::path& relative : found) {
    auto archive = std::make_unique<ZipArchive>();
    if (!archive->openArchive((base / relative).string().c_str())) continue;
    fs::path asFolder = relative;
    // Only the last extension goes: "maps/a.b.zip" is mounted at "maps/a.b".
    asFolder.replace_extension();
    ResourceManager->mountVolume(archive.get(), asFolder.generic_string().c_str());
    ArchiveMountState::get().archives.push_back(std::move(archive));
    mounted++;
  }
  return mounted;
}

}  // namespace Zip
