/*
 * Checks how textures are created from sizes, bitmaps and files, and when they are freed. Handles
 * and texture stages each hold a reference, and the last release frees the texture, which shows in
 * the device's texture count. The file tests write small image headers into a temporary directory
 * that serves as the resource root, then load them by relative path. A loaded file is shared per
 * path and profile, but only while somebody holds the texture.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/resManager.h"
#include "gfx/gfxTestFixture.h"

namespace fs = std::filesystem;

TEST_F(GFXTest, TextureHandlesCountReferencesAndTheLastReleaseFrees) {
  const U32 before = gfx->getTextureCount();
  GFXTexHandle a(64, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, 1);
  ASSERT_TRUE(a.isValid());
  GFXTextureObject* tex = a.getPointer();
  EXPECT_EQ(tex->getRefCount(), 1u);
  EXPECT_EQ(tex->getWidth(), 64u);
  EXPECT_EQ(tex->getHeight(), 32u);
  EXPECT_EQ(tex->getFormat(), GFXFormatR8G8B8A8);
  EXPECT_EQ(tex->getProfile(), &GFXDefaultRenderTargetProfile);
  EXPECT_EQ(gfx->getTextureCount(), before + 1);
  {
    GFXTexHandle b = a;
    GFXTexHandle c;
    c = b;
    EXPECT_EQ(tex->getRefCount(), 3u);
    c = c.getPointer();  // self-assignment through the raw pointer must not free it
    EXPECT_EQ(tex->getRefCount(), 3u);
    // Moving passes the reference on and leaves `b` null, so the count stays at three: `a`, `c`
    // and `moved`.
    GFXTexHandle moved = std::move(b);
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(tex->getRefCount(), 3u);
  }
  EXPECT_EQ(tex->getRefCount(), 1u);
  // A texture bound to a stage is held by the device too.
  gfx->setTexture(0, a);
  EXPECT_EQ(tex->getRefCount(), 2u);
  // Gives up only the handle's reference; the texture lives on through stage 0 and goes when that
  // stage is cleared.
  a.free();
  EXPECT_EQ(gfx->getTextureCount(), before + 1);
  gfx->setTexture(0, nullptr);
  EXPECT_EQ(gfx->getTextureCount(), before);
}

TEST_F(GFXTest, TexturesFromBitmapsTakeTheBitmapOverOnlyWhenAsked) {
  GBitmap* owned = new GBitmap(16, 8, false, GFXFormatR8G8B8A8);
  EXPECT_EQ(owned->getByteSize(), 16u * 8u * 4u);
  // With true the texture becomes the owner of the bitmap, so the test must not delete it.
  GFXTexHandle a(owned, &GFXDefaultRenderTargetProfile, true);
  ASSERT_TRUE(a.isValid());
  EXPECT_EQ(a->getBitmap(), owned);
  EXPECT_EQ(a.getSize(), Point2I(16, 8));

  // This bitmap lives on the stack, so the texture must neither free it nor keep a pointer to it.
  GBitmap kept(4, 4, false, GFXFormatR8G8B8);
  GFXTexHandle b(&kept, &GFXDefaultGUIProfile, false);
  ASSERT_TRUE(b.isValid());
  EXPECT_EQ(b->getBitmap(), nullptr);
  EXPECT_EQ(b->getFormat(), GFXFormatR8G8B8);

  // A handed-over bitmap is freed even when the texture fails (the sanitizer build sees a leak).
  gfx->injectCreationFailure(GFXCreateKind::Texture);
  GFXTexHandle c(new GBitmap(2, 2), &GFXDefaultRenderTargetProfile, true);
  EXPECT_TRUE(c.isNull());
}

TEST_F(GFXTest, CubemapsAreSquareTextures) {
  GFXCubemapHandle cube = gfx->createCubemap(32);
  ASSERT_TRUE(cube.isValid());
  EXPECT_TRUE(cube->isCubemap());
  EXPECT_EQ(cube.getSize(), Point2I(32, 32));
}

class GFXTextureFileTest : public GFXTest {
 protected:
  void SetUp() override {
    GFXTest::SetUp();
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = fs::temp_directory_path() / ("gfxTextureFileTest_" + std::to_string(::getpid()));
    fs::create_directories(dir / "art");
    // The reset comes before the new root is set, so that it cannot undo it.
    ResourceManager->reset();
    ResourceManager->setRoot(dir.string().c_str());
  }
  void TearDown() override {
    ResourceManager->reset();
    fs::remove_all(dir);
    GFXTest::TearDown();
  }
  void write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps newline bytes unchanged on any platform. The temporary stream closes at
    // the end of the statement, so the file is complete before a test loads it.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  static std::string png(U32 w, U32 h) {
    // The explicit length is needed because the text contains zero bytes, at which a plain C
    // string would end.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores width and height with the high byte first: 640 becomes 0, 0, 2, 128.
    for (U32 v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) s += char((v >> shift) & 0xFF);
    return s + std::string(5, '\0');
  }
  static std::string bmp(U32 w, S32 h) {
    // 54 bytes are the BMP file header of 14 and the info header of 40, with no pixels after them.
    std::string s(54, '\0');
    s[0] = 'B';
    s[1] = 'M';
    for (int i = 0; i < 4; i++) {
      s[18 + i] = char((w >> (8 * i)) & 0xFF);
      // BMP stores the low byte first. The cast to unsigned keeps the bit pattern of a negative
      // height, so -17 is written as EF FF FF FF and has to be read back as signed.
      s[22 + i] = char((U32(h) >> (8 * i)) & 0xFF);
    }
    return s;
  }
  fs::path dir;
};

TEST_F(GFXTextureFileTest, ReadsTheSizeOfEachImageKind) {
  write("art/a.png", png(640, 480));
  write("art/b.bmp", bmp(33, -17));  // top-down bitmaps store a negative height
  write("art/c.img", "IMG 12 34\n");
  // A JPEG frame header stores the height before the width, so a reader that takes them in file
  // order would report 80 by 160.
  write("art/d.jpg",
        std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08\x00\x50\x00\xA0\x01", 18));
  struct Case {
    const char* file;
    Point2I size;
  } cases[] = {
      {"art/a.png", {640, 480}}, {"art/B.BMP", {33, 17}}, {"art/c.img", {12, 34}}, {"art/d.jpg", {160, 80}}};
  for (const Case& c : cases) {
    // One row asks for B.BMP although b.bmp was written, so the lookup must ignore case even on a
    // file system that does not.
    GFXTexHandle t(c.file, &GFXDefaultGUIProfile);
    ASSERT_TRUE(t.isValid()) << c.file;
    EXPECT_EQ(t.getSize(), c.size) << c.file;
    EXPECT_EQ(t->getProfile(), &GFXDefaultGUIProfile);
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(GFXTextureFileTest, NamesWithoutExtensionTryTheImageExtensions) {
  write("art/button.png", png(8, 8));
  GFXTexHandle t;
  EXPECT_TRUE(t.constructFromFile("art/button", &GFXDefaultStaticDiffuseProfile));
  EXPECT_EQ(t.getWidth(), 8u);
}

TEST_F(GFXTextureFileTest, OneFileWithOneProfileIsOneTextureWhileHeld) {
  write("art/a.png", png(4, 4));
  GFXTexHandle a("art/a.png", &GFXDefaultGUIProfile);
  GFXTexHandle b("ART/A.png", &GFXDefaultGUIProfile);
  GFXTexHandle other("art/a.png", &GFXDefaultPersistentProfile);
  ASSERT_TRUE(a.isValid());
  EXPECT_EQ(a.getPointer(), b.getPointer());
  // Only the two handles are counted: the cache finds the texture but does not keep it alive.
  EXPECT_EQ(a->getRefCount(), 2u);
  EXPECT_NE(a.getPointer(), other.getPointer());

  // Ids are compared rather than pointers, because a new texture may be placed at the address of
  // the freed one.
  const U32 oldId = a->getId();
  a.free();
  b.free();
  GFXTexHandle again("art/a.png", &GFXDefaultGUIProfile);
  ASSERT_TRUE(again.isValid());
  EXPECT_NE(again->getId(), oldId);  // the cache forgot the freed texture
}

TEST_F(GFXTextureFileTest, MissingOrUnreadableFilesFailWithAnError) {
  write("art/junk.png", "not an image");
  GFXTexHandle missing("art/none.png", &GFXDefaultGUIProfile);
  EXPECT_TRUE(missing.isNull());
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      "GFXDevice::createTextureFromFile: cannot find texture 'art/none.png'"));
  // This file is found but its content matches no known image kind, which gives a different error
  // from a missing file.
  GFXTexHandle junk("art/junk.png", &GFXDefaultGUIProfile);
  EXPECT_TRUE(junk.isNull());
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      "GFXDevice::createTextureFromFile: cannot read texture 'art/junk.png'"));
  GFXTexHandle empty("", &GFXDefaultGUIProfile);
  EXPECT_TRUE(empty.isNull());
}
