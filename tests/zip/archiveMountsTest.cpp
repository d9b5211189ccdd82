/*
 * Mounts the zip archives found under a temporary project folder and checks that their entries can
 * be found, read and run through the ResourceManager like files on disk. The fixture lays out the
 * folder, roots the ResourceManager in it and sets the archive password; the tests then call
 * Zip::mountArchivesIn() themselves, so they can add files first. Mounts, root and password
 * outlive a test object, so TearDown clears them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/zip/archiveMounts.h"
#include "core/zip/zipPassword.h"
#include "fixtures/consoleTestFixture.h"

namespace fs = std::filesystem;

namespace {

// A project folder holding fixture archives at its top level and in a subfolder, the process's
// ResManager rooted in it.
class ArchiveMountsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's folder.
    root = fs::temp_directory_path() / ("archive_mounts_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "levels" / "Extra");
    copy("crypt-deflated.zip", "pack.zip");
    // The upper-case extension and the nested folder check that archives are found at any case and
    // below the top level.
    copy("plain-stored.zip", "levels/Extra/Stored.ZIP");
    std::ofstream(root / "levels" / "notes.txt") << "not an archive";
    ResourceManager->reset();
    ResourceManager->setRoot(root.c_str());
    Zip::setArchivePassword("Secret123");
  }
  void TearDown() override {
    ArchiveMountState::reset();
    ResourceManager->reset();
    ZipPasswordState::reset();
    fs::remove_all(root);
    ConsoleTest::TearDown();
  }
  void copy(const char* fixture, const char* to) {
    // copy_file creates no folders and throws if the target exists, so SetUp empties the root and
    // makes the subfolders first.
    fs::copy_file(fs::path(GAME_TEST_DATA_DIR) / "zip" / fixture, root / to);
  }
  std::string read(const char* path) {
    std::vector<U8> bytes;
    // The marker tells a failed read from an empty file.
    if (!ResourceManager->readFile(path, &bytes)) return "<unreadable>";
    return std::string(bytes.begin(), bytes.end());
  }

  fs::path root;
};

TEST_F(ArchiveMountsTest, EachArchiveIsAFolderOfItsNameBesideIt) {
  EXPECT_EQ(Zip::mountArchivesIn(root.c_str()), 2u);
  struct Case {
    const char* path;
    const char* found;  // nullptr: not found
  } cases[] = {
      {"pack/scripts/boot.cs", "pack/scripts/Boot.cs"},
      {"PACK/data/words.txt", "pack/data/words.txt"},
      {"levels/extra/stored/data/readme.txt", "levels/Extra/Stored/data/Readme.TXT"},
      {"scripts/boot.cs", nullptr},          // never at the root
      {"levels/stored/data/readme.txt", nullptr},
      {"pack.zip/scripts/boot.cs", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string found;
    ASSERT_EQ(ResourceManager->findFile(c.path, &found), c.found != nullptr);
    if (c.found) {
      // The path comes back in its stored spelling, not the one asked for: "PACK/data/words.txt"
      // gives "pack/data/words.txt".
      EXPECT_EQ(found, c.found);
    }
  }
  EXPECT_EQ(read("levels/extra/stored/data/readme.txt"), "Hello from a stored entry.\n");
  EXPECT_TRUE(Con::executeFile("pack/scripts/boot.cs"));  // an encrypted entry
  // The script computes 6 * 7, so 42 shows that the entry was decrypted and run.
  EXPECT_EQ(Con::getIntVariable("$ZipScript::value"), 42);
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());

  ArchiveMountState::reset();
  EXPECT_FALSE(ResourceManager->fileExists("pack/scripts/boot.cs"));
}

TEST_F(ArchiveMountsTest, AFileOnDiskWinsOverTheArchiveEntry) {
  // This folder has the name under which pack.zip is mounted, so both offer the same script path.
  fs::create_directories(root / "pack" / "scripts");
  std::ofstream(root / "pack" / "scripts" / "boot.cs") << "$ZipScript::value = \"from disk\";";
  Zip::mountArchivesIn(root.c_str());
  // Asked for in the archive's spelling, the file on disk still wins; the archive's script would
  // have left 42.
  EXPECT_TRUE(Con::executeFile("pack/scripts/Boot.cs"));
  EXPECT_STREQ(Con::getVariable("$ZipScript::value"), "from disk");
  // The rest of the archive is still found.
  EXPECT_TRUE(ResourceManager->fileExists("pack/data/words.txt"));
}

TEST_F(ArchiveMountsTest, AnUnreadableArchiveIsSkippedWithOneErrorLine) {
  std::ofstream(root / "broken.zip") << "this is no zip archive at all";
  // The count covers mounted archives only, so the broken third one does not raise it or stop the
  // others.
  EXPECT_EQ(Zip::mountArchivesIn(root.c_str()), 2u);
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);
  EXPECT_TRUE(ResourceManager->fileExists("pack/scripts/boot.cs"));
}

}  // namespace
