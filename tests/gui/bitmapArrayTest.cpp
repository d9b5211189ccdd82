/*
 * Checks how a GUI profile cuts its bitmap into the rectangles of a bitmap array, using small
 * images drawn in characters where '#' separates the pieces. Each case writes an image, makes a
 * profile that names it, and holds a reference from incRefCount to decRefCount around
 * constructBitmapArray. That reference sets how long the cut lives: it is reused while one is held
 * and made again from disk once the last has gone. A bitmap without pixels gives an empty array
 * and a console error.
 */
#include "gui/guiArtFixture.h"

namespace {

TEST_F(GuiArtTest, BitmapArrayCutsRunsBetweenSeparatorRowsAndColumns) {
  struct Case {
    const char* why;
    std::vector<std::string> rows;
    std::vector<RectI> rects;
  } cases[] = {
      {"pieces of one band take the height of their own left column",
       {"##########",
        "aa#bbb#d.#",
        "aa#b.b#dd#",
        "a.#####dd#",
        "##########",
        "cccc######",
        "##########"},
       {RectI(0, 1, 2, 3), RectI(3, 1, 3, 2), RectI(7, 1, 2, 3), RectI(0, 5, 4, 1)}},
      {"pieces may run to the right and bottom edges", {"####", "a#bb", "a#bb"},
       {RectI(0, 1, 1, 2), RectI(2, 1, 2, 2)}},
      {"separator only", {"###", "###"}, {}},
  };
  // The counter gives each case its own file and profile name, so no case meets the image or
  // profile of the one before.
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = "art" + std::to_string(n) + ".img";
    const std::string name = "ArrayProfile" + std::to_string(n++);
    writeArt(file, c.rows);
    GuiControlProfile* p = profileWith(name.c_str(), file.c_str());
    p->incRefCount();
    EXPECT_EQ(p->constructBitmapArray(), S32(c.rects.size())) << c.why;
    EXPECT_EQ(p->mBitmapArrayRects, c.rects) << c.why;
    p->decRefCount();
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(GuiArtTest, BitmapArrayIsKeptUntilTheBitmapIsReleased) {
  writeArt("states.img", {"#######", "aa#bb#c"});
  GuiControlProfile* p = profileWith("StatesProfile", "states.img");
  p->incRefCount();
  ASSERT_EQ(p->constructBitmapArray(), 3);
  p->incRefCount();
  // Edited on disk while held: the held bitmap and its pieces stay.
  writeArt("states.img", {"#####", "aaaaa"});
  // Two references were taken, so one is still held here and the count stays 3, although the file
  // now holds a single run.
  p->decRefCount();
  EXPECT_EQ(p->constructBitmapArray(), 3);
  p->decRefCount();
  EXPECT_TRUE(p->mBitmapArrayRects.empty());
  p->incRefCount();
  EXPECT_EQ(p->constructBitmapArray(), 1);
  EXPECT_EQ(p->mBitmapArrayRects[0], RectI(0, 1, 5, 1));
  p->decRefCount();
}

TEST_F(GuiArtTest, BitmapArrayWithoutPixelsIsAnErrorAndEmpty) {
  writeText("sizeonly.img", "IMG 4 4\n");
  GuiControlProfile* sizeOnly = profileWith("SizeOnlyProfile", "sizeonly.img");
  GuiControlProfile* none = profileWith("NoBitmapProfile", "");
  for (GuiControlProfile* p : {sizeOnly, none}) {
    clearLines();
    p->incRefCount();
    EXPECT_EQ(p->constructBitmapArray(), 0);
    EXPECT_TRUE(p->mBitmapArrayRects.empty());
    EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, std::string("GuiControlProfile::constructBitmapArray: no bitmap "
                                                            "pixels for profile '") +
                                                    p->getName() + "'"));
    p->decRefCount();
  }
}

}  // namespace
