/*
 * Runs ResManager against a small tree of real files that the fixture builds afresh for each of
 * its tests. A load finds the file, picks the create function registered for its extension, passes
 * it a stream and wraps the result in a counted Resource handle. The tests follow that path from
 * path matching to the freeing of the resource, which shows in the static TextResource::sLive.
 * Fake volumes, local to their tests, supply files that are not on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/crc.h"
#include "core/resManager.h"

namespace fs = std::filesystem;

namespace {

// A resource that records its bytes and counts live instances, to see when it is freed.
struct TextResource : ResourceInstance {
  // Shared by all tests in the process, so SetUp zeroes it before a test counts on it.
  static inline S32 sLive = 0;
  std::string text;
  TextResource() { sLive++; }
  ~TextResource() override { sLive--; }
};

// Serves as the wrong type: a handle of this type on a file loaded as TextResource must come out
// null.
struct OtherResource : ResourceInstance {};

// Reads byte by byte until a read fails at the end, so text holds exactly the file's bytes and an
// empty file gives an empty string. The new object is handed over to the manager and its handles,
// which free it.
ResourceInstance* createText(Stream& stream) {
  auto* res = new TextResource;
  char c;
  while (stream.read(1, &c)) res->text += c;
  return res;
}

// Refuses files starting with "bad".
ResourceInstance* createPicky(Stream& stream) {
  char head[3];
  // A file shorter than three bytes fails the read and is accepted. head has no terminator, hence
  // the explicit length.
  if (stream.read(3, head) && std::string(head, 3) == "bad") return nullptr;
  return new TextResource;
}

class ResManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep tests running at the same time in separate processes out
    // of each other's directory.
    root = fs::temp_directory_path() /
           (std::string("resmgr_") + info->name() + "_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same name and id may have left, since stray files
    // could change which file a search finds.
    fs::remove_all(root);
    fs::create_directories(root / "demo" / "shapes");
    write("demo/shapes/box.dts", "box shape");
    write("demo/shapes/bad.dts", "bad data");
    write("demo/readme.txt", "not a shape");
    TextResource::sLive = 0;
    res.setRoot(root.string().c_str());
    res.registerExtension(".dts", createText);
  }
  void TearDown() override {
    // Handles local to the test body are already gone here; the manager lets go of its state
    // before the files are deleted.
    res.reset();
    fs::remove_all(root);
  }
  // Creates missing parent folders and replaces an existing file. Binary mode keeps the bytes as
  // given, which the CRC and size checks need, and the temporary stream closes at the end of its
  // statement, so the content is on disk when this returns.
  void write(const std::string& rel, const std::string& content) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << content;
  }

  fs::path root;
  ResManager res;
};

TEST_F(ResManagerTest, FindsFilesIgnoringCase) {
  // Besides letter case, the spellings cover backslashes, a doubled slash and "." segments.
  const char* spellings[] = {"demo/shapes/box.dts", "Demo/Shapes/Box.DTS", "DEMO\\SHAPES\\BOX.dts",
                             "./demo//shapes/./box.dts"};
  for (const char* path : spellings) {
    SCOPED_TRACE(path);
    Resource<TextResource> r = res.load(path);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "box shape");
    EXPECT_EQ(fs::path(r.getPath()).filename(), "box.dts");  // the spelling on disk
  }
  EXPECT_TRUE(res.fileExists("DEMO/README.TXT"));
  std::string found;
  ASSERT_TRUE(res.findFile("demo/Readme.txt", &found));
  EXPECT_EQ(found, (root / "demo" / "readme.txt").string());
  EXPECT_FALSE(res.fileExists("demo/shapes"));  // a directory is not a file
  EXPECT_FALSE(res.fileExists("demo/shapes/missing.dts"));
  EXPECT_FALSE(res.fileExists(""));
}

// Needs a file system that tells case apart; elsewhere the second write would replace the first
// file and the "upper" checks would fail.
TEST_F(ResManagerTest, ExactSpellingWinsOverCaseVariants) {
  write("demo/Mixed.txt", "upper");
  write("demo/mixed.txt", "lower");
  std::vector<U8> bytes;
  ASSERT_TRUE(res.readFile("demo/mixed.txt", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "lower");
  ASSERT_TRUE(res.readFile("demo/Mixed.txt", &bytes));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "upper");
  // 'M' sorts before 'm' in byte order, so Mixed.txt is taken before mixed.txt.
  ASSERT_TRUE(res.readFile("demo/MIXED.txt", &bytes));  // no exact match: first in name order
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "upper");
}

TEST_F(ResManagerTest, CachedWhileReferencedFreedWithTheLastHandle) {
  {
    // The block ends the life of every handle in it, so the counts after it must be back at zero.
    Resource<TextResource> a = res.load("demo/shapes/box.dts");
    Resource<TextResource> b = res.load("DEMO/shapes/BOX.DTS");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a.getPointer(), b.getPointer());  // one resource per file
    EXPECT_EQ(TextResource::sLive, 1);
    EXPECT_EQ(res.getLoadedCount(), 1u);
    EXPECT_EQ(a.getObject()->getRefCount(), 2u);
    Resource<TextResource> c = a;
    // c drops one reference to the resource and takes another to the same one: a, b and c still
    // make 3. Letting go first must not free it in between.
    c = b;  // self-share reassignment keeps the count right
    EXPECT_EQ(a.getObject()->getRefCount(), 3u);
    a.clear();
    // Assigning an empty handle releases b's reference, just as clear does for a, so the count
    // goes from 3 to 1.
    b = Resource<TextResource>();
    EXPECT_EQ(TextResource::sLive, 1);  // c still holds it
    // A move takes over c's reference instead of adding one, so the count stays 1 and not 2.
    Resource<TextResource> moved = std::move(c);
    EXPECT_EQ(moved.getObject()->getRefCount(), 1u);
  }
  EXPECT_EQ(TextResource::sLive, 0);
  EXPECT_EQ(res.getLoadedCount(), 0u);

  // Loading again after the free builds a new resource from the (changed) file.
  write("demo/shapes/box.dts", "changed");
  // The cache must not answer with the old text: the last handle's end removed the entry, so the
  // file is read anew.
  Resource<TextResource> again = res.load("demo/shapes/box.dts");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->text, "changed");
}

TEST_F(ResManagerTest, DiscardedLoadIsFreedAtOnce) {
  // The returned temporary is the sole handle and dies at the end of this statement, taking the
  // resource with it.
  res.load("demo/shapes/box.dts");
  EXPECT_EQ(TextResource::sLive, 0);
  EXPECT_EQ(res.getLoadedCount(), 0u);
}

TEST_F(ResManagerTest, NullWhenMissingUnregisteredRefusedOrOfAnotherType) {
  // "DTS" has no dot and other case than the ".dts" given in SetUp, yet both name the same
  // extension.
  res.registerExtension("DTS", createPicky);  // replaces; extension matched ignoring case
  EXPECT_FALSE(res.load("demo/shapes/missing.dts"));
  EXPECT_FALSE(res.load("demo/readme.txt"));      // no constructor for .txt
  EXPECT_FALSE(res.load("demo/shapes/bad.dts"));  // constructor refused
  // None of the three failures may leave an entry behind.
  EXPECT_EQ(res.getLoadedCount(), 0u);
  Resource<TextResource> good = res.load("demo/shapes/box.dts");
  EXPECT_TRUE(good);
  // The file is already loaded as a TextResource, so this load finds that object and the handle
  // refuses its type. The null handle can still be asked for its CRC and path, giving 0 and "".
  Resource<OtherResource> wrongType = res.load("demo/shapes/box.dts");
  EXPECT_FALSE(wrongType);
  EXPECT_EQ(wrongType.getCRC(), 0u);
  EXPECT_STREQ(wrongType.getPath(), "");
  EXPECT_EQ(good.getObject()->getRefCount(), 1u);  // the refused cast holds nothing
}

TEST_F(ResManagerTest, CrcOfTheFileBytes) {
  write("demo/shapes/digits.dts", "123456789");
  Resource<TextResource> r = res.load("demo/shapes/DIGITS.dts", true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.getCRC(), 0xCBF43926u);
  EXPECT_EQ(r.getObject()->getFileSize(), 9u);
  // Loaded without the second argument, yet the CRC is there as well.
  Resource<TextResource> box = res.load("demo/shapes/box.dts");
  EXPECT_EQ(box.getCRC(), calculateFinishedCRC("box shape", 9));
}

TEST_F(ResManagerTest, SearchPathsAfterTheRoot) {
  write("extra/Art/tree.dts", "tree");
  // The file lies under extra, which is not searched yet. This miss must not be remembered,
  // because the same path, apart from case, has to succeed after addPath.
  EXPECT_FALSE(res.load("art/tree.dts"));
  res.addPath("Extra");  // relative to the root, matched ignoring case like the rest
  Resource<TextResource> tree = res.load("art/TREE.dts");
  ASSERT_TRUE(tree);
  EXPECT_EQ(tree->text, "tree");
  EXPECT_TRUE(res.fileExists((root / "demo" / "SHAPES" / "box.dts").string().c_str()));  // absolute
}

TEST_F(ResManagerTest, VolumesAreSearchedAfterDirectories) {
  struct FakeVolume : ResourceVolume {
    bool findFile(const char* path, std::string* actual) override {
      // Compares letter for letter, so the path must reach the volume in the caller's spelling.
      // The second spelling is the volume's own, which findFile reports through actual.
      if (std::string(path) != "Packed/Crate.DTS" && std::string(path) != "packed/crate.dts") return false;
      *actual = "packed/crate.dts";
      return true;
    }
    bool readFile(const char*, std::vector<U8>* bytes) override {
      std::string s = "crate";
      bytes->assign(s.begin(), s.end());
      return true;
    }
  } volume;
  EXPECT_FALSE(res.load("Packed/Crate.DTS"));
  // The volume is a local object passed by address, so it has to stay alive while mounted.
  res.mountVolume(&volume);
  Resource<TextResource> crate = res.load("Packed/Crate.DTS");
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->text, "crate");
  EXPECT_STREQ(crate.getPath(), "packed/crate.dts");
  // Both spellings lead to the same actual path, and the cache goes by that path, so one resource
  // serves both.
  Resource<TextResource> same = res.load("packed/crate.dts");
  EXPECT_EQ(same.getPointer(), crate.getPointer());
  res.unmountVolume(&volume);
  EXPECT_FALSE(res.fileExists("Packed/Crate.DTS"));
}

// A volume mounted as a folder: its entries are found only inside that folder (matched ignoring
// case like a directory), under a path that finds them again, and a file on disk there wins.
TEST_F(ResManagerTest, AVolumeMountedAsAFolder) {
  struct FakeVolume : ResourceVolume {
    bool findFile(const char* path, std::string* actual) override {
      // Accepts paths relative to the mount folder only, with forward slashes:
      // "PACKS\\ART\\shapes\\crate.dts" must arrive here as "shapes/crate.dts". The manager then
      // puts "Packs/Art/", spelled as mounted, in front of the actual path.
      if (std::string(path) != "shapes/crate.dts" && std::string(path) != "shapes/box.dts") return false;
      *actual = path;
      return true;
    }
    bool readFile(const char* path, std::vector<U8>* bytes) override {
      // Puts the path into the content, so the checks also show which name readFile was given.
      std::string s = std::string("packed ") + path;
      bytes->assign(s.begin(), s.end());
      return true;
    }
  } volume;
  res.mountVolume(&volume, "Packs/Art");
  struct Case {
    const char* path;
    const char* found;  // nullptr: not found
  } cases[] = {
      {"packs/art/shapes/crate.dts", "Packs/Art/shapes/crate.dts"},
      {"PACKS\\ART\\shapes\\crate.dts", "Packs/Art/shapes/crate.dts"},
      {"shapes/crate.dts", nullptr},            // not at the root
      {"packs/shapes/crate.dts", nullptr},      // nor in part of the folder
      {"packs/art", nullptr},                   // the folder itself is no file
      {"other/art/shapes/crate.dts", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string found;
    // A mismatch ends the test here, so found is not examined after a wrong answer.
    ASSERT_EQ(res.findFile(c.path, &found), c.found != nullptr);
    if (!c.found) continue;
    EXPECT_EQ(found, c.found);
    std::vector<U8> bytes;
    ASSERT_TRUE(res.readFile(found.c_str(), &bytes));  // the found path opens it again
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "packed shapes/crate.dts");
  }
  Resource<TextResource> crate = res.load("packs/art/shapes/crate.dts");
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->text, "packed shapes/crate.dts");

  // The volume offers shapes/box.dts too and would give "packed shapes/box.dts", so the text tells
  // which source was used.
  write("packs/art/shapes/box.dts", "box on disk");
  Resource<TextResource> box = res.load("packs/art/shapes/box.dts");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text, "box on disk");
  res.unmountVolume(&volume);
  EXPECT_FALSE(res.fileExists("packs/art/shapes/crate.dts"));
}

TEST_F(ResManagerTest, HandlesOutliveReset) {
  Resource<TextResource> r = res.load("demo/shapes/box.dts");
  ASSERT_TRUE(r);
  res.reset();
  // The count falls to 0 although r still holds its resource: reset detaches it from the manager,
  // and clearing r below frees it.
  EXPECT_EQ(res.getLoadedCount(), 0u);
  EXPECT_EQ(r->text, "box shape");                // still valid
  EXPECT_FALSE(res.load("demo/shapes/box.dts"));  // root and extensions are gone
  r.clear();
  EXPECT_EQ(TextResource::sLive, 0);
}

TEST(GlobalResourceManager, IsUsable) {
  // "." is the root before any setRoot call, so this relies on no earlier test changing the global
  // manager.
  EXPECT_STREQ(ResourceManager->getRoot(), ".");
  EXPECT_FALSE(ResourceManager->load("no/such/file.none"));
  ResourceManager->reset();
}

}  // namespace
