#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/crc.h"
#include "core/zip/zipArchive.h"
#include "core/zip/zipPassword.h"
#include "fixtures/consoleTestFixture.h"

namespace {

const std::string kReadme = "Hello from a stored entry.\n";
const std::string kBoot = "echo(\"script inside the archive ran\");\n$ZipScript::value = 6 * 7;\n";
constexpr U32 kWordsSize = 3435;
constexpr U32 kWordsCrc = 0x45374715;
const char* const kPassword = "Secret123";

std::string fixture(const char* name) { return std::string(GAME_TEST_DATA_DIR) + "/zip/" + name; }

// Reads a stream to its end; the status says whether it ended well.
std::string readAll(Stream& stream) {
  std::string out(stream.getStreamSize(), '\0');
  if (!out.empty()) stream.read(U32(out.size()), out.data());
  return out;
}

class ZipArchiveTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    Con::setBoolVariable("$Pref::Zip::Verbose", true);
    Zip::setArchivePassword(kPassword);
  }
  void TearDown() override {
    ZipPasswordState::reset();
    ConsoleTest::TearDown();
  }

  ZipArchive& open(const char* name) {
    EXPECT_TRUE(archive.openArchive(fixture(name).c_str())) << name;
    clearLines();
    return archive;
  }
  std::string prefix() const { return "ZipArchive::openFile - " + fixture(archiveName) + ": "; }

  ZipArchive archive;
  const char* archiveName = "";
};

// Every kind of entry Info-ZIP writes reads back the bytes that went in, without a line.
TEST_F(ZipArchiveTest, EntriesReadBackTheirBytes) {
  struct Case {
    const char* archive;
    const char* entry;
    std::string text;  // empty: compare size and CRC of the words file
  } cases[] = {
      {"plain-stored.zip", "data/Readme.TXT", kReadme},
      {"plain-deflated.zip", "scripts/Boot.cs", kBoot},
      {"plain-deflated.zip", "data/words.txt", ""},
      {"crypt-stored.zip", "data/Readme.TXT", kReadme},
      {"crypt-deflated.zip", "scripts/Boot.cs", kBoot},
      {"crypt-deflated.zip", "data/words.txt", ""},
      {"crc-check.zip", "crc-check.txt", "Checked by the CRC byte.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.archive) + " " + c.entry);
    open(c.archive);
    std::unique_ptr<Stream> stream(archive.openFile(c.entry));
    ASSERT_TRUE(stream);
    std::string got = readAll(*stream);
    EXPECT_EQ(stream->getStatus(), Stream::Ok);
    if (c.text.empty()) {
      EXPECT_EQ(got.size(), kWordsSize);
      EXPECT_EQ(calculateFinishedCRC(got.data(), U32(got.size())), kWordsCrc);
    } else {
      EXPECT_EQ(got, c.text);
    }
    // Reading on at the end gives nothing and leaves the error state alone.
    char extra;
    EXPECT_FALSE(stream->read(1, &extra));
    EXPECT_NE(stream->getStatus(), Stream::IOError);
    EXPECT_TRUE(lines().empty()) << lines().front();
  }
}

TEST_F(ZipArchiveTest, EntriesAreFoundIgnoringCaseAndSlashKind) {
  open("crypt-deflated.zip");
  EXPECT_EQ(archive.getEntryCount(), 2u);
  const ZipArchive::Entry* entry = archive.findEntry("SCRIPTS\\boot.CS");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->name, "scripts/Boot.cs");
  EXPECT_EQ(archive.findEntry("/scripts/boot.cs"), entry);
  EXPECT_EQ(archive.findEntry("scripts"), nullptr);
  EXPECT_EQ(archive.findEntry("scripts/boot.cs.bak"), nullptr);
  EXPECT_EQ(archive.openFile("missing.txt"), nullptr);
  EXPECT_TRUE(lines().empty());
}

// Seeking runs forward through the decoded data; going back is refused and changes nothing.
TEST_F(ZipArchiveTest, StreamsSeekForwardOnly) {
  open("crypt-deflated.zip");
  std::unique_ptr<Stream> stream(archive.openFile("scripts/boot.cs"));
  ASSERT_TRUE(stream);
  ASSERT_TRUE(stream->setPosition(5));
  EXPECT_FALSE(stream->setPosition(2));
  EXPECT_FALSE(stream->setPosition(stream->getStreamSize() + 1));
  EXPECT_EQ(stream->getPosition(), 5u);
  std::string rest(stream->getStreamSize() - 5, '\0');
  ASSERT_TRUE(stream->read(U32(rest.size()), rest.data()));
  EXPECT_EQ(rest, kBoot.substr(5));
  EXPECT_EQ(stream->getStatus(), Stream::Ok);  // the CRC still covers the skipped bytes
  EXPECT_TRUE(lines().empty());
}

// A wrong password is caught by the check byte before any data is handed out, on both check
// paths: the modification time's high byte (bit 3 set, as Info-ZIP writes) and the CRC's.
TEST_F(ZipArchiveTest, WrongPasswordGivesOneLineAndNoStream) {
  struct Case {
    const char* archive;
    const char* entry;
  } cases[] = {
      {"crypt-stored.zip", "data/Readme.TXT"},
      {"crypt-deflated.zip", "data/words.txt"},
      {"crc-check.zip", "crc-check.txt"},
  };
  for (const Case& c : cases) {
    for (const char* password : {"secret123", "Secret12", "Secret1234"}) {
      SCOPED_TRACE(std::string(c.archive) + " with " + password);
      archiveName = c.archive;
      open(c.archive);
      Zip::setArchivePassword(password);
      std::unique_ptr<Stream> stream(archive.openFile(c.entry));
      EXPECT_EQ(stream, nullptr);
      ASSERT_EQ(lines().size(), 1u);
      EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
      EXPECT_EQ(lines()[0].text, prefix() + "Wrong archive password for file " + c.entry);
      // The archive stays usable: the right password opens the same entry afterwards.
      Zip::setArchivePassword(kPassword);
      stream.reset(archive.openFile(c.entry));
      ASSERT_TRUE(stream);
      readAll(*stream);
      EXPECT_EQ(stream->getStatus(), Stream::Ok);
    }
  }
}

TEST_F(ZipArchiveTest, EncryptedEntryWithoutPasswordDoesNotOpen) {
  archiveName = "crypt-stored.zip";
  open(archiveName);
  ZipPasswordState::reset();
  EXPECT_EQ(archive.openFile("data/readme.txt"), nullptr);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      prefix() + "File data/Readme.TXT is encrypted, but no archive password is configured"));
  EXPECT_EQ(lines().size(), 1u);
  // Plain entries need no password.
  open("plain-stored.zip");
  std::unique_ptr<Stream> stream(archive.openFile("data/readme.txt"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(readAll(*stream), kReadme);
}

// A flipped data byte: the stream ends in the error state with one line, and reading on adds none.
TEST_F(ZipArchiveTest, DamagedEntryEndsInErrorWithOneLine) {
  struct Case {
    const char* archive;
    const char* entry;
    const char* what;
  } cases[] = {
      // The stored entry decodes fully, so only its CRC can tell; the deflated one stops decoding.
      {"corrupt-stored.zip", "data/Readme.TXT", "fails its CRC check"},
      {"corrupt-deflated.zip", "data/words.txt", "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    archiveName = c.archive;
    open(c.archive);
    std::unique_ptr<Stream> stream(archive.openFile(c.entry));
    ASSERT_TRUE(stream);  // the damage shows only in the data
    readAll(*stream);
    EXPECT_EQ(stream->getStatus(), Stream::IOError);
    // Reading on stays an error; it does not become a plain end of stream.
    U8 more[4];
    EXPECT_FALSE(stream->read(sizeof(more), more));
    EXPECT_EQ(stream->getStatus(), Stream::IOError);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
    EXPECT_EQ(lines()[0].text, prefix() + "File " + c.entry + " " + c.what);
    std::vector<U8> bytes{1, 2, 3};
    EXPECT_FALSE(archive.readFile(c.entry, &bytes));
    EXPECT_TRUE(bytes.empty());
  }
}

TEST_F(ZipArchiveTest, AesEntryIsReportedEvenWhenQuiet) {
  archiveName = "aes.zip";
  const std::string aes =
      prefix() + "File data/Readme.TXT is AES encrypted, but AES is not supported in this version.";
  const std::string unsupported = prefix() + "Unsupported compression method (99) for file data/Readme.TXT";

  open(archiveName);
  Con::setBoolVariable("$Pref::Zip::Verbose", false);
  EXPECT_EQ(archive.openFile("data/Readme.TXT"), nullptr);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
  EXPECT_EQ(lines()[0].text, aes);

  clearLines();
  Con::setBoolVariable("$Pref::Zip::Verbose", true);
  EXPECT_EQ(archive.openFile("data/Readme.TXT"), nullptr);
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[0].text, aes);
  EXPECT_EQ(lines()[1].text, unsupported);
  EXPECT_EQ(lines()[1].level, U32(ConsoleLogEntry::Error));
}

// The other failures speak only while verbose is on, and are silent otherwise.
TEST_F(ZipArchiveTest, FailureLinesFollowVerbose) {
  ZipArchive encrypted, damaged;
  ASSERT_TRUE(encrypted.openArchive(fixture("crypt-stored.zip").c_str()));
  ASSERT_TRUE(damaged.openArchive(fixture("corrupt-stored.zip").c_str()));
  for (bool verbose : {true, false}) {
    SCOPED_TRACE(verbose ? "verbose" : "quiet");
    clearLines();
    Con::setBoolVariable("$Pref::Zip::Verbose", verbose);
    Zip::setArchivePassword("nope");
    EXPECT_EQ(encrypted.openFile("data/Readme.TXT"), nullptr);
    ZipPasswordState::reset();
    EXPECT_EQ(encrypted.openFile("data/Readme.TXT"), nullptr);
    std::unique_ptr<Stream> stream(damaged.openFile("data/Readme.TXT"));
    ASSERT_TRUE(stream);
    readAll(*stream);
    EXPECT_EQ(stream->getStatus(), Stream::IOError);
    EXPECT_EQ(lines().size(), verbose ? 3u : 0u);
  }
}

// Archives patched in memory: each broken part gives its own line and no stream.
class ZipDamageTest : public ZipArchiveTest {
 public:
  // Public: the damage cases reach them through a reference to the fixture.
  void SetUp() override {
    ZipArchiveTest::SetUp();
    std::ifstream in(fixture("plain-stored.zip"), std::ios::binary);
    pristine.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_GT(pristine.size(), 100u);
    bytes = pristine;
    central = bytes.find(std::string("PK\1\2", 4));
    end = bytes.find(std::string("PK\5\6", 4));
    ASSERT_NE(central, std::string::npos);
    ASSERT_NE(end, std::string::npos);
  }
  void put16(size_t at, U16 v) {
    bytes[at] = char(v & 0xff);
    bytes[at + 1] = char(v >> 8);
  }
  void put32(size_t at, U32 v) {
    put16(at, U16(v & 0xffff));
    put16(at + 2, U16(v >> 16));
  }

  std::string pristine;
  std::string bytes;
  size_t central = 0;
  size_t end = 0;
};

TEST_F(ZipDamageTest, BrokenDirectoriesRefuseTheArchive) {
  struct Case {
    const char* what;
    void (*damage)(ZipDamageTest&);
    const char* reason;
  } cases[] = {
      {"too short", [](ZipDamageTest& t) { t.bytes.resize(21); }, "not a zip archive"},
      {"no end record", [](ZipDamageTest& t) { t.bytes[t.end + 1] = 'X'; },
       "no end of central directory record"},
      {"directory past the end", [](ZipDamageTest& t) { t.put32(t.end + 16, 0x7fffffff); },
       "central directory out of bounds"},
      {"directory larger than the file", [](ZipDamageTest& t) { t.put32(t.end + 12, 0xfffffff0); },
       "central directory out of bounds"},
      {"bad record signature", [](ZipDamageTest& t) { t.bytes[t.central + 2] = 9; },
       "damaged central directory"},
      {"more records than bytes", [](ZipDamageTest& t) { t.put16(t.end + 10, 5); },
       "damaged central directory"},
      {"name past the directory", [](ZipDamageTest& t) { t.put16(t.central + 28, 0xffff); },
       "damaged central directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bytes = pristine;
    c.damage(*this);
    clearLines();
    ZipArchive broken;
    EXPECT_FALSE(broken.openArchive(bytes.data(), U32(bytes.size()), "broken.zip"));
    EXPECT_FALSE(broken.isOpen());
    EXPECT_EQ(broken.findEntry("data/Readme.TXT"), nullptr);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].text, std::string("ZipArchive::openArchive - broken.zip: ") + c.reason);
  }
}

TEST_F(ZipDamageTest, BrokenLocalHeadersAndMethodsRefuseTheEntry) {
  struct Case {
    const char* what;
    void (*damage)(ZipDamageTest&);
    const char* line;
  } cases[] = {
      {"header past the end", [](ZipDamageTest& t) { t.put32(t.central + 42, 0x7fff0000); },
       "Could not locate local header for file data/Readme.TXT"},
      {"bad header signature", [](ZipDamageTest& t) { t.bytes[1] = 'Q'; },
       "Could not read local header for file data/Readme.TXT"},
      {"header name past the end", [](ZipDamageTest& t) { t.put16(26, 0xffff); },
       "Could not read local header for file data/Readme.TXT"},
      {"data past the end", [](ZipDamageTest& t) { t.put32(t.central + 20, 0xffff); },
       "Could not read local header for file data/Readme.TXT"},
      {"encryption header cut short",
       [](ZipDamageTest& t) {
         t.put16(t.central + 8, 1);
         t.put32(t.central + 20, 11);
       },
       "Could not read the encryption header of file data/Readme.TXT"},
      {"bzip2", [](ZipDamageTest& t) { t.put16(t.central + 10, 12); },
       "Unsupported compression method (12) for file data/Readme.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bytes = pristine;
    c.damage(*this);
    ZipArchive broken;
    ASSERT_TRUE(broken.openArchive(bytes.data(), U32(bytes.size()), ""));
    clearLines();
    EXPECT_EQ(broken.openFile("data/readme.txt"), nullptr);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].text, std::string("ZipArchive::openFile - <no filename>: ") + c.line);
  }
}

// An archive opened from a file is read from the disk as its entries are: every damage gives the
// same answers and lines as the same bytes opened from memory, and a change to the file after
// opening shows in the next read.
class ZipOnDiskTest : public ZipArchiveTest {
 protected:
  void SetUp() override {
    ZipArchiveTest::SetUp();
    path = (std::filesystem::temp_directory_path() / ("zip_on_disk_" + std::to_string(::getpid()) + ".zip"))
               .string();
  }
  void TearDown() override {
    std::filesystem::remove(path);
    ZipArchiveTest::TearDown();
  }
  static std::string load(const char* name) {
    std::ifstream in(fixture(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Rewritten in place: an archive already open reads the new bytes.
  void write(const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }

  // Everything a reader can see of an archive: whether it opened, each entry read whole and in
  // small pieces with the stream's final status, and every line printed on the way.
  std::string observe(ZipArchive& zip, bool opened) {
    std::string seen = opened ? "open\n" : "refused\n";
    for (U32 i = 0; opened && i < zip.getEntryCount(); i++) {
      const ZipArchive::Entry& entry = zip.getEntry(i);
      std::vector<U8> bytes;
      bool read = zip.readFile(entry.name.c_str(), &bytes);
      seen += entry.name + (read ? " read " + std::string(bytes.begin(), bytes.end()) : " failed") + "\n";
      std::unique_ptr<Stream> stream(zip.openFile(&entry));
      if (!stream) continue;
      char piece[7];
      while (stream->read(sizeof(piece), piece)) seen.append(piece, sizeof(piece));
      seen += " status " + std::to_string(S32(stream->getStatus())) + "\n";
    }
    for (const auto& line : lines()) seen += line.text + "\n";
    clearLines();
    return seen;
  }

  std::string path;
};

TEST_F(ZipOnDiskTest, DamagedFilesAnswerAsTheSameBytesInMemory) {
  for (const char* name : {"plain-stored.zip", "crypt-deflated.zip"}) {
    const std::string pristine = load(name);
    ASSERT_GT(pristine.size(), 100u) << name;
    for (size_t at = 0; at <= pristine.size() * 2; at++) {
      // A flipped byte at every offset, then the archive cut at every length.
      std::string bytes = at < pristine.size() ? pristine : pristine.substr(0, at - pristine.size());
      if (at < pristine.size()) bytes[at] = char(bytes[at] ^ 0x5a);
      SCOPED_TRACE(std::string(name) + " case " + std::to_string(at));
      write(bytes);
      ZipArchive inMemory, onDisk;
      std::string fromMemory = observe(inMemory, inMemory.openArchive(bytes.data(), U32(bytes.size()), path.c_str()));
      std::string fromDisk = observe(onDisk, onDisk.openArchive(path.c_str()));
      ASSERT_EQ(fromDisk, fromMemory);
    }
  }
}

TEST_F(ZipOnDiskTest, EntriesComeFromTheFileAsItIsWhenRead) {
  const std::string pristine = load("crypt-deflated.zip");
  write(pristine);
  ASSERT_TRUE(archive.openArchive(path.c_str()));
  const ZipArchive::Entry* words = archive.findEntry("data/words.txt");
  ASSERT_NE(words, nullptr);

  // Two entries open at once share the file, each at its own place in it.
  std::unique_ptr<Stream> boot(archive.openFile("scripts/boot.cs")), text(archive.openFile(words));
  ASSERT_TRUE(boot && text);
  std::string bootText, wordsText;
  char piece[100];
  while (!boot->atEnd() || !text->atEnd()) {
    if (boot->read(1, piece)) bootText += piece[0];
    U32 n = text->getStreamSize() - text->getPosition() < 100 ? text->getStreamSize() - text->getPosition() : 100;
    if (n && text->read(n, piece)) wordsText.append(piece, n);
  }
  EXPECT_EQ(bootText, kBoot);
  EXPECT_EQ(calculateFinishedCRC(wordsText.data(), U32(wordsText.size())), kWordsCrc);
  EXPECT_EQ(boot->getStatus(), Stream::Ok);
  EXPECT_EQ(text->getStatus(), Stream::Ok);

  // A byte changed inside the entry's data after opening is caught when the entry is read.
  const U8* local = reinterpret_cast<const U8*>(pristine.data()) + words->localHeaderOffset;
  size_t dataStart = words->localHeaderOffset + 30 + (local[26] | local[27] << 8) + (local[28] | local[29] << 8);
  std::string changed = pristine;
  changed[dataStart + words->compressedSize / 2] ^= 0x5a;
  write(changed);
  std::vector<U8> bytes;
  EXPECT_FALSE(archive.readFile("data/words.txt", &bytes));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_NE(lines()[0].text.find("File data/words.txt "), std::string::npos) << lines()[0].text;
  clearLines();

  // Cut short, the entry ends in an error; back in place, it reads again.
  write(pristine.substr(0, dataStart + 20));
  EXPECT_FALSE(archive.readFile("data/words.txt", &bytes));
  EXPECT_EQ(lines().size(), 1u);
  write(pristine);
  ASSERT_TRUE(archive.readFile("data/words.txt", &bytes));
  EXPECT_EQ(calculateFinishedCRC(bytes.data(), U32(bytes.size())), kWordsCrc);
}

}  // namespace
