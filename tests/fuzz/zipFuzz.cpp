// Arbitrary bytes as a zip archive: the directory is read, and every entry is opened and read to
// its end with a password set, so the local headers, the decryption, both decoders and the checks
// all meet damaged input. Every input must end in a refusal or a read: no crash, no sanitizer report.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/console.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipPassword.h"

namespace {
void discardLine(U32, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;

  Con::init();
  Con::addConsumer(discardLine);
  Con::setBoolVariable("$Pref::Zip::Verbose", true);  // the failure lines are formatted too
  Zip::setArchivePassword("Secret123");

  ZipArchive archive;
  if (archive.openArchive(data, U32(size), "fuzz.zip")) {
    U32 count = archive.getEntryCount() < 64 ? archive.getEntryCount() : 64;
    std::vector<U8> bytes;
    for (U32 i = 0; i < count; i++) {
      const ZipArchive::Entry& entry = archive.getEntry(i);
      archive.readFile(entry.name.c_str(), &bytes);
      // Reading in small pieces and past the end takes the streams' other paths.
      std::unique_ptr<Stream> stream(archive.openFile(&entry));
      if (!stream) continue;
      U8 piece[7];
      for (U32 reads = 0; reads < 4096 && stream->read(sizeof(piece), piece); reads++) {
      }
      stream->setPosition(stream->getPosition());
    }
  }

  ZipPasswordState::reset();
  Con::removeConsumer(discardLine);
  Con::shutdown();
  return 0;
}
