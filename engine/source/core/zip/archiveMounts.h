#pragma once
// The data archives of a project folder, mounted into the process's ResManager: each zip archive
// in the folder or any folder below it is read as if it were a folder of its name without ".zip"
// beside it, so "scripts/hello.cs" in "data.zip" is "data/scripts/hello.cs". Files on disk at the
// same path are found first.

#include <memory>
#include <vector>

#include "core/types.h"
#include "core/zip/zipArchive.h"

struct ArchiveMountState {
  std::vector<std::unique_ptr<ZipArchive>> archives;  // mounted, in path order

  static ArchiveMountState& get();
  // Unmounts and closes every archive.
  static void reset();
};

namespace Zip {

// Mounts every archive under `folder` (the ResManager's root, whose relative paths the mount
// folders are). One that cannot be read is skipped after its error line. The number mounted.
U32 mountArchivesIn(const char* folder);

}  // namespace Zip
