/*
 * Exercises zip archives mounted as volumes of the process-wide ResourceManager: lookup by path,
 * loading, refusal of bad entries and running a script. The fixture registers a text loader and
 * sets the password directly, then each test mounts its own archives and asks the manager for
 * files by path. Results are judged by the loaded content, the manager's loaded count and the
 * console lines.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipPassword.h"
#include "fixtures/consoleTestFixture.h"

namespace fs = std::filesystem;

namespace {

struct TextResource : ResourceInstance {
  std::string text;
};

// Reads a byte at a time until a read fails, so the end of the data and an error look alike here.
// It returns a resource either way, which means a damaged entry has to be turned down outside this
// loader.
ResourceInstance* createText(Stream& stream) {
  auto* res = new TextResource;
  char c;
  while (stream.read(1, &c)) res->text += c;
  return res;
}

// The process's ResManager rooted in an empty directory, with fixture archives mounted, so that
// every file found comes from an archive.
class ZipVolumeTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    root = fs::temp_directory_path() / ("zip_volume_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    ResourceManager->reset();
    // Root and extension are set after the reset, so the test starts from its own configuration.
    ResourceManager->setRoot(root.c_str());
    ResourceManager->registerExtension(".txt", createText);
    Zip::setArchivePassword("Secret123");
    Con::setBoolVariable("$Pref::Zip::Verbose", true);
  }
  void TearDown() override {
    ResourceManager->reset();
    ZipPasswordState::reset();
    fs::remove_all(root);
    ConsoleTest::TearDown();
  }
  // The manager receives a pointer to the caller's archive, so the archive must stay alive while
  // it is mounted.
  void mount(ZipArchive& archive, const char* name) {
    ASSERT_TRUE(archive.openArchive((std::string(GAME_TEST_DATA_DIR) + "/zip/" + name).c_str()));
    ResourceManager->mountVolume(&archive);
  }

  fs::path root;
};

TEST_F(ZipVolumeTest, FilesInsideAreFoundByPathIgnoringCase) {
  ZipArchive stored, deflated;
  mount(stored, "crypt-stored.zip");
  mount(deflated, "crypt-deflated.zip");
  std::string found;
  // The request differs from the entry in letter case and in its separator, a backslash for a
  // slash.
  ASSERT_TRUE(ResourceManager->findFile("DATA\\readme.txt", &found));
  EXPECT_EQ(found, "data/Readme.TXT");                         // the entry's own spelling
  EXPECT_TRUE(ResourceManager->fileExists("Data/Words.TXT"));  // from the second volume
  EXPECT_FALSE(ResourceManager->fileExists("data/other.txt"));

  Resource<TextResource> readme = ResourceManager->load("data/README.txt");
  ASSERT_TRUE(readme);
  EXPECT_EQ(readme->text, "Hello from a stored entry.\n");
  Resource<TextResource> words = ResourceManager->load("data/words.txt");
  ASSERT_TRUE(words);
  // Size and CRC together stand in for comparing the whole text.
  EXPECT_EQ(words->text.size(), 3435u);
  EXPECT_EQ(words.getCRC(), 0x45374715u);

  ResourceManager->unmountVolume(&deflated);
  EXPECT_FALSE(ResourceManager->fileExists("data/words.txt"));
  EXPECT_TRUE(lines().empty());
}

// A load whose entry fails its checks is a failed load, never a resource of damaged bytes.
TEST_F(ZipVolumeTest, DamagedOrLockedEntriesDoNotLoad) {
  struct Case {
    const char* archive;
    const char* password;
  } cases[] = {{"corrupt-stored.zip", "Secret123"},
               {"corrupt-deflated.zip", "Secret123"},
               {"crypt-stored.zip", "Wrong1234"},
               {"aes.zip", "Secret123"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    ZipArchive archive;
    mount(archive, c.archive);
    // Set after mounting, so the wrong password case relies on the password being consulted when
    // the entry is opened.
    Zip::setArchivePassword(c.password);
    const char* path =
        std::string(c.archive).find("deflated") != std::string::npos ? "data/words.txt" : "data/readme.txt";
    // The entry is still listed, so the failures below come from reading it, not from a missing
    // path.
    EXPECT_TRUE(ResourceManager->fileExists(path));
    EXPECT_FALSE(ResourceManager->load(path));
    std::vector<U8> bytes;
    EXPECT_FALSE(ResourceManager->readFile(path, &bytes));
    // A failed load must leave nothing behind in the manager.
    EXPECT_EQ(ResourceManager->getLoadedCount(), 0u);
    ResourceManager->unmountVolume(&archive);
  }
}

TEST_F(ZipVolumeTest, ScriptRunsFromInsideAnArchive) {
  for (const char* name : {"plain-deflated.zip", "crypt-deflated.zip"}) {
    SCOPED_TRACE(name);
    clearLines();
    // Cleared so that the 42 from the first archive cannot satisfy the check for the second.
    Con::setVariable("$ZipScript::value", "");
    ZipArchive archive;
    mount(archive, name);
    EXPECT_TRUE(Con::executeFile("Scripts/BOOT.cs"));
    EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "script inside the archive ran"));
    EXPECT_EQ(Con::getIntVariable("$ZipScript::value"), 42);
    ResourceManager->unmountVolume(&archive);
  }
  // Without the archive the script is simply missing.
  clearLines();
  // The root directory is empty and both archives are unmounted, so no source for the script
  // remains.
  EXPECT_FALSE(Con::executeFile("scripts/boot.cs"));
  EXPECT_FALSE(hasLine(ConsoleLogEntry::Normal, "script inside the archive ran"));
}

}  // namespace
