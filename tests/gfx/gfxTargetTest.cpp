/*
 * Checks which target a draw goes to and how long that target lives. The device has one active
 * target, the window by default, and a stack on which the active one can be saved and later
 * restored. A draw is logged with the id of the active target's colour texture, or 0 for the
 * window, so the log shows the nesting of offscreen passes. Targets hold references to their
 * attached textures, and the stack holds references to targets.
 */
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTestFixture.h"

namespace {
// A render-to-texture target with a fresh colour texture and the default depth-stencil.
struct OffscreenTarget {
  // Held next to the target so that a test can draw the result elsewhere; together with the colour
  // slot this makes two references.
  GFXTexHandle tex;
  GFXTextureTargetRef target;
  OffscreenTarget(GFXDevice* gfx, U32 w, U32 h) {
    tex.set(w, h, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetZBufferProfile, 1);
    target = gfx->allocRenderToTextureTarget();
    target->attachTexture(GFXTextureTarget::Color0, tex);
    // The default depth-stencil is a shared marker, not a texture created for this target. The
    // slot returns the same pointer, so it can be recognised by comparison.
    target->attachTexture(GFXTextureTarget::DepthStencil, GFXTextureTarget::sDefaultDepthStencil);
  }
};
}  // namespace

TEST_F(GFXTest, TheWindowTargetIsActiveAndSizedLikeTheWindow) {
  GFXTarget* active = gfx->getActiveRenderTarget();
  ASSERT_EQ(active, gfx->getWindowTarget());
  EXPECT_TRUE(active->isWindowTarget());
  EXPECT_EQ(active->getSize(), Point2I(800, 600));
  PlatformWindow::get().setClientExtent(Point2I(1024, 768));
  // `active` was fetched before the resize, so the window target asks for the size when called
  // instead of keeping a copy.
  EXPECT_EQ(active->getSize(), Point2I(1024, 768));
  EXPECT_EQ(gfx->getDrawTargetId(), 0u);
}

TEST_F(GFXTest, TextureTargetSlotsHoldTheirTextures) {
  OffscreenTarget off(gfx, 320, 200);
  EXPECT_EQ(off.target->getTexture(GFXTextureTarget::Color0), off.tex.getPointer());
  EXPECT_EQ(off.target->getTexture(GFXTextureTarget::DepthStencil), GFXTextureTarget::sDefaultDepthStencil);
  EXPECT_TRUE(off.target->usesDefaultDepthStencil());
  EXPECT_EQ(off.target->getSize(), Point2I(320, 200));
  EXPECT_EQ(off.tex->getRefCount(), 2u);  // the handle and the colour slot

  // Attaching null empties the slot and gives up its reference. Without a colour texture the
  // target has no size of its own and reports 0 by 0.
  off.target->attachTexture(GFXTextureTarget::Color0, nullptr);
  off.target->attachTexture(GFXTextureTarget::DepthStencil, nullptr);
  EXPECT_EQ(off.tex->getRefCount(), 1u);
  EXPECT_EQ(off.target->getTexture(GFXTextureTarget::DepthStencil), nullptr);
  EXPECT_EQ(off.target->getSize(), Point2I(0, 0));
}

TEST_F(GFXTest, DrawsAreLoggedIntoTheTargetActiveWhenTheyHappen) {
  OffscreenTarget outer(gfx, 800, 600);
  OffscreenTarget inner(gfx, 800, 600);
  GFXDrawUtil* draw = gfx->getDrawUtil();
  const ColorI red(255, 0, 0);

  gfx->beginScene();
  draw->drawRectFill(RectI(0, 0, 10, 10), red);  // window
  // Pushing saves the active target but does not change it; the following setActiveRenderTarget
  // does. Leaving out the push would lose the way back to the window.
  gfx->pushActiveRenderTarget();
  gfx->setActiveRenderTarget(outer.target);
  draw->drawRectFill(RectI(1, 1, 10, 10), red);  // outer
  gfx->pushActiveRenderTarget();
  gfx->setActiveRenderTarget(inner.target);
  // The stack now holds the window and `outer`; `inner` is active but not on it.
  EXPECT_EQ(gfx->getRenderTargetStackDepth(), 2u);
  draw->drawRect(RectI(2, 2, 10, 10), red);  // inner
  // The pop comes before the texture is drawn, so `inner` is no longer the target while its
  // texture is being read.
  gfx->popActiveRenderTarget();
  draw->drawBitmapStretch(inner.tex, RectI(0, 0, 800, 600));  // inner drawn back into outer
  gfx->popActiveRenderTarget();
  draw->drawBitmapStretch(outer.tex, RectI(0, 0, 800, 600));  // outer drawn back into the window
  EXPECT_EQ(gfx->getActiveRenderTarget(), gfx->getWindowTarget());
  EXPECT_EQ(gfx->getRenderTargetStackDepth(), 0u);

  const U32 o = outer.tex->getId(), i = inner.tex->getId();
  const std::vector<GFXLogEntry> d = draws();
  ASSERT_EQ(d.size(), 5u);
  // The object id is 0 for rectangles and the id of the source texture for bitmaps.
  const struct {
    GFXLogOp op;
    U32 target;
    U32 objectId;
  } expected[] = {{GFXLogOp::DrawRectFill, 0, 0},
                  {GFXLogOp::DrawRectFill, o, 0},
                  {GFXLogOp::DrawRect, i, 0},
                  {GFXLogOp::DrawBitmap, o, i},
                  {GFXLogOp::DrawBitmap, 0, o}};
  for (size_t k = 0; k < d.size(); k++) {
    EXPECT_EQ(d[k].op, expected[k].op) << k;
    EXPECT_EQ(d[k].target, expected[k].target) << k;
    EXPECT_EQ(d[k].objectId, expected[k].objectId) << k;
  }
  EXPECT_EQ(gfx->countDrawsInto(o), 2u);
  EXPECT_EQ(gfx->countDrawsInto(i), 1u);
  EXPECT_EQ(gfx->countDrawsInto(0), 2u);
}

TEST_F(GFXTest, PoppingWithoutAPushKeepsTheActiveTarget) {
  OffscreenTarget off(gfx, 16, 16);
  // Activating a target does not push it, so the stack is empty and the pop below has nothing to
  // restore.
  gfx->setActiveRenderTarget(off.target);
  gfx->popActiveRenderTarget();
  EXPECT_EQ(gfx->getActiveRenderTarget(), off.target.getPointer());
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "GFXDevice::popActiveRenderTarget: no target was pushed"));
  // A null target means the window.
  gfx->setActiveRenderTarget(nullptr);
  EXPECT_EQ(gfx->getActiveRenderTarget(), gfx->getWindowTarget());
}

TEST_F(GFXTest, APushedTargetStaysAliveUntilPopped) {
  // A raw pointer adds no reference, so it is valid only as long as the device keeps the target
  // alive.
  GFXTextureObject* texPtr;
  {
    OffscreenTarget off(gfx, 16, 16);
    texPtr = off.tex.getPointer();
    gfx->setActiveRenderTarget(off.target);
    gfx->pushActiveRenderTarget();
    // Takes the target out of the active place, so that once the block ends the stack is its only
    // holder.
    gfx->setActiveRenderTarget(nullptr);
  }
  EXPECT_EQ(texPtr->getRefCount(), 1u);  // held through the stacked target's colour slot
  gfx->popActiveRenderTarget();
  // Popping hands the target from the stack back to the active place without a moment in which
  // nobody holds it.
  EXPECT_EQ(gfx->getDrawTargetId(), texPtr->getId());
  // Ends the device's hold on the target, so `texPtr` must not be read after this.
  gfx->setActiveRenderTarget(nullptr);
}
