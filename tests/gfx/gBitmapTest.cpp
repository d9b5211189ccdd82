/*
 * Checks what a GBitmap keeps of its pixels, first in memory and then when files are loaded as
 * textures. The memory tests write a colour and read back what the format can hold, and expect
 * refused calls to return false. The file tests write small images into a directory of their own,
 * make it the root of the shared ResourceManager and load them by bare name through GFXTexHandle.
 * Good pixels give a bitmap, a bare size gives a valid texture without one, and bad pixels give a
 * null handle and a logged error.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/resManager.h"
#include "gfx/gBitmap.h"
#include "gfx/gfxTestFixture.h"
#include "gfx/gfxTextureHandle.h"

namespace fs = std::filesystem;

TEST(GBitmapTest, ColoursRoundTripPerFormat) {
  // Formats without alpha read back as opaque, 255, and the alpha format reads its colour as 0. L8
  // keeps the red value: 10, 20, 30 comes back as 10, not as the average 20.
  struct Case {
    GFXFormat format;
    ColorI written;
    ColorI read;   // what the format keeps of it
  } cases[] = {
      {GFXFormatR8G8B8A8, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {GFXFormatR8G8B8, {10, 20, 30, 40}, {10, 20, 30, 255}},
      {GFXFormatR8G8B8X8, {10, 20, 30, 40}, {10, 20, 30, 255}},
      {GFXFormatA8, {10, 20, 30, 40}, {0, 0, 0, 40}},
      {GFXFormatL8, {10, 20, 30, 40}, {10, 10, 10, 255}},
  };
  for (const Case& c : cases) {
    GBitmap bmp(3, 2, false, c.format);
    ASSERT_TRUE(bmp.setColor(2, 1, c.written)) << c.format;
    ColorI got;
    ASSERT_TRUE(bmp.getColor(2, 1, got));
    EXPECT_EQ(got, c.read) << c.format;
    // The neighbours stay blank: the pixel address steps by the format's size.
    ASSERT_TRUE(bmp.getColor(1, 1, got));
    EXPECT_EQ(got.red, 0) << c.format;
  }
}

TEST(GBitmapTest, OutsideTheBitmapOrInAnUnreadFormatNothingIsTouched) {
  GBitmap bmp(2, 2);
  ColorI keep(1, 2, 3, 4);
  // Valid coordinates run from 0 to 1 here, so 2 is the first one outside.
  EXPECT_FALSE(bmp.getColor(2, 0, keep));
  EXPECT_FALSE(bmp.getColor(0, 2, keep));
  EXPECT_FALSE(bmp.setColor(2, 2, ColorI(9, 9, 9)));
  EXPECT_EQ(keep, ColorI(1, 2, 3, 4));

  GBitmap packed(2, 2, false, GFXFormatR5G6B5);
  // The coordinates are in range, so it is the format that makes these calls fail.
  EXPECT_FALSE(packed.getColor(0, 0, keep));
  EXPECT_FALSE(packed.setColor(0, 0, keep));
  EXPECT_FALSE(GBitmap().getColor(0, 0, keep));
}

class GBitmapFileTest : public GFXTest {
 protected:
  void SetUp() override {
    GFXTest::SetUp();
    // The process id keeps test runs going on at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("gBitmapFileTest_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ResourceManager->reset();
    ResourceManager->setRoot(dir.string().c_str());
  }
  void TearDown() override {
    // The manager is reset before the directory it was pointed at is deleted.
    ResourceManager->reset();
    fs::remove_all(dir);
    GFXTest::TearDown();
  }
  void write(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test loads it. Binary mode keeps line ends as given.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  fs::path dir;
};

TEST_F(GBitmapFileTest, ImgPixelsBecomeTheTexturesBitmap) {
  // Rows may wrap anywhere and hex may be either case.
  write("p.img", "IMG 3 2\nff000080 00FF00ff\n0000ffff   \r\n 01020304 a0b0c0d0 ffffff00\n");
  GFXTexHandle t("p.img", &GFXDefaultGUIProfile);
  ASSERT_TRUE(t.isValid());
  EXPECT_EQ(t.getSize(), Point2I(3, 2));
  const GBitmap* bmp = t->getBitmap();
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->getFormat(), GFXFormatR8G8B8A8);
  // Digits pair up as red, green, blue, alpha, so ff000080 is 255, 0, 0, 128. Pixels fill a row
  // before the next, so the fourth number is at 0,1 wherever the lines break.
  struct Px {
    U32 x, y;
    ColorI c;
  } px[] = {{0, 0, {255, 0, 0, 128}},     {1, 0, {0, 255, 0, 255}},       {2, 0, {0, 0, 255, 255}},
            {0, 1, {1, 2, 3, 4}},         {1, 1, {0xa0, 0xb0, 0xc0, 0xd0}}, {2, 1, {255, 255, 255, 0}}};
  for (const Px& p : px) {
    ColorI c;
    ASSERT_TRUE(bmp->getColor(p.x, p.y, c));
    EXPECT_EQ(c, p.c) << p.x << "," << p.y;
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(GBitmapFileTest, SizeOnlyFilesKeepNoBitmap) {
  write("size.img", "IMG 12 34\n");
  // The length is passed because the literal contains null bytes, which would otherwise end the
  // string early.
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x04", 24);
  write("a.png", png + std::string(5, '\0'));
  for (const char* file : {"size.img", "a.png"}) {
    GFXTexHandle t(file, &GFXDefaultGUIProfile);
    ASSERT_TRUE(t.isValid()) << file;
    // A valid texture can have a null bitmap, so validity alone does not mean there are pixels to
    // read.
    EXPECT_EQ(t->getBitmap(), nullptr) << file;
  }
}

TEST_F(GBitmapFileTest, ABadPixelListSpoilsTheFile) {
  struct Case {
    const char* why;
    const char* text;
  } cases[] = {
      {"short", "IMG 2 2\n00000000 11111111 22222222\n"},
      {"long", "IMG 1 1\n00000000 11111111\n"},
      {"not hex", "IMG 2 1\n0000000g 11111111\n"},
      {"too few digits", "IMG 2 1\n0000000 11111111\n"},
      {"too many digits", "IMG 1 1\n000000001\n"},
      {"size far past the data", "IMG 100000 100000\n00000000\n"},
  };
  for (const Case& c : cases) {
    // Every case expects the same error text, so a line left from the previous case would hide a
    // missing one.
    ConsoleTest::clearLines();
    write("bad.img", c.text);
    GFXTexHandle t("bad.img", &GFXDefaultGUIProfile);
    EXPECT_TRUE(t.isNull()) << c.why;
    EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "GFXDevice::createTextureFromFile: cannot read texture 'bad.img'"))
        << c.why;
  }
}
