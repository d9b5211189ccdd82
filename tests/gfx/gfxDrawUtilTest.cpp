/*
 * Checks 2D drawing by calling the draw helper and reading the rectangles, colours and texture ids
 * that reach the device's log. The log stores a rectangle as position and extent, so corner pairs,
 * whole textures and text widths all have to arrive in that form. The modulation colour is state
 * kept between calls: it tints later bitmaps and text until it is changed or cleared. Font metrics
 * and rectangle arithmetic are checked directly on their return values, the latter without a
 * device.
 */
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTestFixture.h"

TEST_F(GFXTest, RectanglesFromCornersIncludeBothCorners) {
  GFXDrawUtil* draw = gfx->getDrawUtil();
  const ColorI c(10, 20, 30, 40);
  // Both corners are inside, so the extent is the difference plus one: 19 - 10 + 1 = 10 wide and
  // 29 - 10 + 1 = 20 high. Two equal corners still cover one pixel.
  draw->drawRectFill(Point2I(10, 10), Point2I(19, 29), c);
  draw->drawRect(Point2I(0, 0), Point2I(0, 0), c);
  draw->drawRectFillRect(RectI(1, 2, 3, 4), c);
  draw->drawRectRect(RectI(5, 6, 7, 8), c);
  const std::vector<GFXLogEntry> d = draws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].rect, RectI(10, 10, 10, 20));
  EXPECT_EQ(d[0].color, c);
  EXPECT_EQ(d[1].rect, RectI(0, 0, 1, 1));
  EXPECT_EQ(d[2].op, GFXLogOp::DrawRectFill);
  EXPECT_EQ(d[2].rect, RectI(1, 2, 3, 4));
  EXPECT_EQ(d[3].op, GFXLogOp::DrawRect);
}

TEST_F(GFXTest, BordersCoverTheEdgesWithoutOverlap) {
  gfx->getDrawUtil()->drawRectBorder(RectI(0, 0, 10, 6), 2, ColorI(1, 1, 1));
  // Summing the areas of the border pieces exposes an overlap, since pixels covered twice would
  // push the total above 48.
  S32 area = 0;
  for (const GFXLogEntry& e : draws()) area += e.rect.extent.x * e.rect.extent.y;
  EXPECT_EQ(area, 10 * 6 - 6 * 2);  // everything but the 6x2 inside
  gfx->clearLog();
  gfx->getDrawUtil()->drawRectBorder(RectI(0, 0, 10, 6), 0, ColorI(1, 1, 1));
  EXPECT_TRUE(draws().empty());
}

TEST_F(GFXTest, BitmapsAreModulatedAndAlphaBlended) {
  GFXDrawUtil* draw = gfx->getDrawUtil();
  GFXTexHandle tex(64, 32, GFXFormatR8G8B8A8, &GFXDefaultGUIProfile);
  draw->setBitmapModulation(ColorI(255, 255, 255, 128));
  // The destination comes first and the source second; swapping them would still compile, as both
  // are RectI.
  draw->drawBitmapStretchSR(tex, RectI(0, 0, 800, 600), RectI(8, 4, 32, 16));
  draw->clearBitmapModulation();
  draw->drawBitmap(tex, Point2I(5, 6));
  // A null texture is skipped without a log entry, which is why two draws are expected and not
  // three.
  draw->drawBitmap(nullptr, Point2I(5, 6));
  const std::vector<GFXLogEntry> d = draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].objectId, tex->getId());
  EXPECT_EQ(d[0].rect, RectI(0, 0, 800, 600));
  EXPECT_EQ(d[0].srcRect, RectI(8, 4, 32, 16));
  EXPECT_EQ(d[0].color.alpha, 128);
  EXPECT_EQ(d[1].rect, RectI(5, 6, 64, 32));
  EXPECT_EQ(d[1].srcRect, RectI(0, 0, 64, 32));  // the whole texture
  EXPECT_EQ(d[1].color, ColorI(255, 255, 255, 255));
  // The blend states stay set after the draw, and the last texture drawn stays bound to stage 0.
  EXPECT_EQ(gfx->getRenderState(GFXRSAlphaBlendEnable), 1);
  EXPECT_EQ(gfx->getRenderState(GFXRSSrcBlend), GFXBlendSrcAlpha);
  EXPECT_EQ(gfx->getRenderState(GFXRSDestBlend), GFXBlendInvSrcAlpha);
  EXPECT_EQ(gfx->getTexture(0), tex.getPointer());
}

TEST_F(GFXTest, FontsHaveFixedMetrics) {
  GFont* font = GFont::create("Arial", 14);
  // Fonts are shared by name and size, with the case of the name ignored, so pointers can be
  // compared.
  EXPECT_EQ(font, GFont::create("arial", 14));
  EXPECT_NE(font, GFont::create("Arial", 16));
  EXPECT_EQ(font->getHeight(), 14u);
  EXPECT_EQ(font->getBaseline(), 11u);
  struct Case {
    const char* text;
    U32 width;
  } cases[] = {{"", 0}, {"a", 7}, {"Hello", 35}, {"a\tb", 7 * 6}, {"a\nb", 14}};
  for (const Case& c : cases) EXPECT_EQ(font->getStrWidth(c.text), c.width) << c.text;
  EXPECT_EQ(font->getStrNWidth("Hello", 2), 14u);
  // Two characters take 14 of the 20 pixels; a third would need 21.
  EXPECT_EQ(font->getBreakPos("Hello", 20), 2u);
  EXPECT_EQ(GFont::create("Tiny", 1)->getCharWidth('x'), 1u);  // never a zero advance
  EXPECT_EQ(GFont::create("Zero", 0)->getHeight(), 1u);
}

TEST_F(GFXTest, TextIsDrawnWithItsWidthAndTheModulationColour) {
  GFXDrawUtil* draw = gfx->getDrawUtil();
  GFont* font = GFont::create("Arial", 10);
  draw->setBitmapModulation(ColorI(0, 255, 0));
  // Size 10 gives 5 pixels a character, so three make 15. The width is returned as well as logged,
  // and a null font yields 0 and no entry.
  EXPECT_EQ(draw->drawText(font, Point2I(3, 4), "abc"), 15u);
  EXPECT_EQ(draw->drawTextN(font, Point2I(3, 4), "abcdef", 2), 10u);
  EXPECT_EQ(draw->drawText(nullptr, Point2I(3, 4), "abc"), 0u);
  const std::vector<GFXLogEntry> d = draws();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].text, "abc");
  EXPECT_EQ(d[0].rect, RectI(3, 4, 15, 10));
  EXPECT_EQ(d[0].color, ColorI(0, 255, 0));
  EXPECT_EQ(d[1].text, "ab");
}

TEST(GFXRectTest, IntersectionAndPointTests) {
  struct Case {
    RectI a, b;
    bool overlap;
    RectI result;
  } cases[] = {
      {{110, 110, 21, 21}, {0, 0, 800, 600}, true, {110, 110, 21, 21}},
      {{790, 590, 21, 21}, {0, 0, 800, 600}, true, {790, 590, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, false, {10, 0, 0, 0}},  // touching edges do not overlap
      {{-5, -5, 10, 10}, {0, 0, 3, 3}, true, {0, 0, 3, 3}},
  };
  for (const Case& c : cases) {
    // intersect overwrites the rectangle it is called on, so it works on a copy and overlaps is
    // asked first.
    RectI r = c.a;
    EXPECT_EQ(r.overlaps(c.b), c.overlap);
    EXPECT_EQ(r.intersect(c.b), c.overlap);
    EXPECT_EQ(r, c.result);
  }
  const RectI r(10, 10, 5, 5);
  EXPECT_TRUE(r.pointInRect(Point2I(10, 10)));
  // The right and bottom edges lie outside: 10 + 5 = 15 is the first column no longer covered.
  EXPECT_FALSE(r.pointInRect(Point2I(15, 12)));
  EXPECT_FALSE(r.pointInRect(Point2I(12, 15)));
  EXPECT_FALSE(RectI(0, 0, 0, 5).isValidRect());
}
