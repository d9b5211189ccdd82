/*
 * Checks where the archive password comes from, the environment variable ahead of a file in the
 * configuration directory, and what the console says when neither one serves. Each test arranges
 * those sources, and most then call Zip::loadArchivePassword and compare its result, the stored
 * password and the captured console lines. Some also open an encrypted fixture entry, which proves
 * the password by use. The environment and ZipPasswordState belong to the whole process, so setup
 * and teardown have to bracket every test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "core/zip/zipArchive.h"
#include "core/zip/zipPassword.h"
#include "fixtures/consoleTestFixture.h"

namespace fs = std::filesystem;

namespace {

const char* const kNoPassword = "No archive password is configured: encrypted archive entries will not open.";

// The environment the setting is read from, pointed at a directory of the test's own and put back
// afterwards.
class ZipPasswordTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // HOME is saved although setup leaves it alone, because FilePathFollowsTheConfigDirectory
    // changes it.
    for (const char* name : {"GAME_ARCHIVE_PASSWORD", "XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // nullopt records a variable that was unset, as distinct from one set to an empty string.
      // The value is copied because a later setenv may invalidate the pointer from getenv.
      saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    // The process id keeps test processes running side by side out of each other's directory; the
    // removal clears what an interrupted run with the same id left.
    config = fs::temp_directory_path() / ("zip_password_" + std::to_string(::getpid()));
    fs::remove_all(config);
    fs::create_directories(config / "game");
    unsetenv("GAME_ARCHIVE_PASSWORD");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    fs::remove_all(config);
    // The password outlives the fixture object, so without this the next test would start with it
    // loaded.
    ZipPasswordState::reset();
    ConsoleTest::TearDown();
  }

 public:
  // Public: the table cases prepare the directory through a reference to the fixture.
  void writePasswordFile(const std::string& text, mode_t mode) {
    fs::path file = config / "game" / "archive-password";
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // mode changes. Binary mode keeps "\r\n" exactly as given.
    std::ofstream(file, std::ios::binary) << text;
    // chmod sets the exact bits, whereas the mode of a newly created file is cut down by the
    // umask.
    ASSERT_EQ(chmod(file.c_str(), mode), 0);
  }

  // Whether the configured password opens the encrypted fixture entry.
  fs::path config;

 protected:
  // False covers both an archive that does not open and an entry that does not. The stream is
  // declared after the archive, so it is destroyed first.
  bool opensEncryptedEntry() {
    ZipArchive archive;
    if (!archive.openArchive((std::string(GAME_TEST_DATA_DIR) + "/zip/crypt-stored.zip").c_str()))
      return false;
    std::unique_ptr<Stream> stream(archive.openFile("data/Readme.TXT"));
    return stream != nullptr;
  }

  // Matches substrings, so text buried in a longer line counts too.
  bool anyLineMentions(const std::string& text) const {
    for (const Line& line : lines())
      if (line.text.find(text) != std::string::npos) return true;
    return false;
  }

  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(ZipPasswordTest, EnvironmentComesFirst) {
  setenv("GAME_ARCHIVE_PASSWORD", "Secret123", 1);
  // The file is acceptable in mode and owner but holds a wrong password, so the entry opens only
  // if the variable won.
  writePasswordFile("WrongOne1\n", 0600);
  EXPECT_TRUE(Zip::loadArchivePassword());
  EXPECT_TRUE(lines().empty());
  EXPECT_TRUE(opensEncryptedEntry());
}

TEST_F(ZipPasswordTest, OwnerOnlyFileIsRead) {
  // Just the first line counts, without its line ending: "Secret123\r\nsecond" style input must
  // still give the nine characters "Secret123".
  for (const char* text : {"Secret123", "Secret123\n", "Secret123\r\n", "Secret123\nsecond line\n",
                           "Secret123\r\nSecret123\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    writePasswordFile(text, 0600);
    EXPECT_TRUE(Zip::loadArchivePassword());
    EXPECT_STREQ(Zip::getArchivePassword(), "Secret123");
    EXPECT_TRUE(opensEncryptedEntry());
  }
  // Lines are not cleared between passes, so this one check covers all five texts.
  EXPECT_TRUE(lines().empty());
}

// A file others may read is refused with one line, and the password stays unset.
TEST_F(ZipPasswordTest, FileOthersCanReachIsRefused) {
  // Each mode adds a single bit to 0600: group read, other read, group write, other write. Write
  // access alone is therefore enough for a refusal.
  for (mode_t mode : {0640, 0604, 0620, 0602}) {
    SCOPED_TRACE(mode);
    clearLines();
    writePasswordFile("Secret123\n", mode);
    EXPECT_FALSE(Zip::loadArchivePassword());
    EXPECT_STREQ(Zip::getArchivePassword(), "");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
    EXPECT_EQ(lines()[0].text, "Archive password file " + (config / "game" / "archive-password").string() +
                                   " is accessible to other users; it is not used.");
    EXPECT_FALSE(opensEncryptedEntry());
  }
}

TEST_F(ZipPasswordTest, AnotherUsersFileIsRefused) {
  writePasswordFile("Secret123\n", 0600);
  fs::path file = config / "game" / "archive-password";
  // Picks an id that differs from the running user: 65534 normally, 65533 if the process itself
  // runs as 65534.
  uid_t other = geteuid() == 65534 ? 65533 : 65534;
  // Giving a file away usually needs privilege, so an ordinary user skips here instead of failing.
  // The mode stays 0600, which leaves ownership as the sole ground for refusal.
  if (chown(file.c_str(), other, getegid()) != 0) GTEST_SKIP() << "cannot give the file to another user here";
  EXPECT_FALSE(Zip::loadArchivePassword());
  EXPECT_STREQ(Zip::getArchivePassword(), "");
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].text,
            "Archive password file " + file.string() + " belongs to another user; it is not used.");
}

// An empty value counts as no password, whether it is a blank first line in the file or a variable
// set to "".
TEST_F(ZipPasswordTest, MissingPasswordIsOneWarning) {
  struct Case {
    const char* what;
    void (*prepare)(ZipPasswordTest&);
  } cases[] = {
      {"no file", [](ZipPasswordTest&) {}},
      {"empty file", [](ZipPasswordTest& t) { t.writePasswordFile("\n", 0600); }},
      {"empty variable", [](ZipPasswordTest&) { setenv("GAME_ARCHIVE_PASSWORD", "", 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Rebuilding the directory keeps the file written by one case from being found by the next.
    fs::remove_all(config / "game");
    fs::create_directories(config / "game");
    c.prepare(*this);
    clearLines();
    // Planted so that the empty result below shows the load cleared it, not that nothing was ever
    // set.
    Zip::setArchivePassword("Left0ver1");
    EXPECT_FALSE(Zip::loadArchivePassword());
    EXPECT_STREQ(Zip::getArchivePassword(), "");  // a reload never keeps the old one
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Warning));
    EXPECT_EQ(lines()[0].text, kNoPassword);
    unsetenv("GAME_ARCHIVE_PASSWORD");
  }
}

// Whatever stands in the file's place that is not a plain file is refused with one line that says
// what it is; a FIFO with no writer does not hold up the start.
TEST_F(ZipPasswordTest, WhatIsNotAPlainFileIsRefusedWithOneLine) {
  const fs::path file = config / "game" / "archive-password";
  const std::string notRegular = "Archive password file " + file.string() + " is not a regular file; it is not used.";
  struct Case {
    const char* what;
    bool (*prepare)(const fs::path& file);   // false: cannot be made here
    std::string line;
  };
  // The FIFO, the device and the link's target all get mode 0600, so the kind of file, not its
  // permissions, is what gets refused.
  const Case cases[] = {
      {"a FIFO", [](const fs::path& f) { return mkfifo(f.c_str(), 0600) == 0; }, notRegular},
      {"a folder", [](const fs::path& f) { return mkdir(f.c_str(), 0700) == 0; }, notRegular},
      {"a device", [](const fs::path& f) { return mknod(f.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }, notRegular},
      {"a link to a good file",
       [](const fs::path& f) {
         // The target would be accepted under the expected name, and it sits in the same directory
         // so that the next pass removes it as well.
         const fs::path target = f.parent_path() / "real-password";
         std::ofstream(target) << "Secret123\n";
         return chmod(target.c_str(), 0600) == 0 && symlink(target.c_str(), f.c_str()) == 0;
       },
       "Archive password file " + file.string() + " is a symbolic link; it is not used."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(config / "game");
    fs::create_directories(config / "game");
    if (!c.prepare(file)) continue;   // a device needs the right to make one
    clearLines();
    EXPECT_FALSE(Zip::loadArchivePassword());
    EXPECT_STREQ(Zip::getArchivePassword(), "");
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
    EXPECT_EQ(lines()[0].text, c.line);
  }
}

// The password reaches no console line and no console variable, whichever way it came.
TEST_F(ZipPasswordTest, PasswordIsNeverShown) {
  setenv("GAME_ARCHIVE_PASSWORD", "Secret123", 1);
  Con::setBoolVariable("$Pref::Zip::Verbose", true);
  ASSERT_TRUE(Zip::loadArchivePassword());
  ZipArchive archive;
  ASSERT_TRUE(archive.openArchive((std::string(GAME_TEST_DATA_DIR) + "/zip/crc-check.zip").c_str()));
  // Reading an entry puts the lines printed during archive use among those searched below.
  std::unique_ptr<Stream> stream(archive.openFile("crc-check.txt"));
  ASSERT_TRUE(stream);
  // Joins four likely variable names into one echoed line; if one of them held the password, the
  // search below would find it there.
  Con::evaluate("echo($Pref::Zip::Password @ $Zip::Password @ $ArchivePassword @ $GAME_ARCHIVE_PASSWORD);");
  EXPECT_FALSE(anyLineMentions("Secret123"));
  ZipPasswordState::reset();
  EXPECT_STREQ(Zip::getArchivePassword(), "");
  EXPECT_FALSE(ZipPasswordState::get().configured);
}

// An empty XDG_CONFIG_HOME is treated like an unset one: both fall back to .config under HOME,
// giving the same path twice.
TEST_F(ZipPasswordTest, FilePathFollowsTheConfigDirectory) {
  EXPECT_EQ(Zip::getPasswordFilePath(), (config / "game" / "archive-password").string());
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(Zip::getPasswordFilePath(), "/home/player/.config/game/archive-password");
  setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(Zip::getPasswordFilePath(), "/home/player/.config/game/archive-password");
}

}  // namespace
