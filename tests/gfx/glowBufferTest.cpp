// The glow composite: the blurred glow image drawn over the frame, blended only while
// $translucentGlow is true (or unset), with the device's states put back afterwards.

#include <gtest/gtest.h>

#include <optional>

#include "gfx/gfxTestFixture.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/glowBuffer.h"

namespace {
class GlowBufferTest : public GFXTest {
 protected:
  void SetUp() override {
    GFXTest::SetUp();
    glow.setSurface(GFXTexHandle(64, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile));
    ASSERT_TRUE(glow.getSurface());
  }
  void TearDown() override {
    glow = GlowBuffer();
    GFXTest::TearDown();
  }

  // The values render state 13 was given during the last composite, in order.
  std::vector<S32> blendSettings() const {
    std::vector<S32> values;
    for (const GFXLogEntry& e : gfx->getLog())
      if (e.op == GFXLogOp::SetRenderState && e.state == GFXRSAlphaBlendEnable) values.push_back(e.value);
    return values;
  }
  // Index in the log of the first entry matching op (and state, when given); -1 when none.
  S32 indexOf(GFXLogOp op, std::optional<S32> state = std::nullopt) const {
    const std::vector<GFXLogEntry>& log = gfx->getLog();
    for (size_t i = 0; i < log.size(); ++i)
      if (log[i].op == op && (!state || log[i].state == *state)) return S32(i);
    return -1;
  }

  GlowBuffer glow;
  const RectI viewport{0, 0, 640, 480};
};

TEST_F(GlowBufferTest, BlendingFollowsTranslucentGlowWithTrueWhenUnset) {
  struct Case {
    const char* setting;  // nullptr: the variable was never set
    S32 blended;
  } cases[] = {
      {nullptr, 1}, {"", 1}, {"0", 0}, {"1", 1}, {"false", 0}, {"true", 1}, {"TRUE", 1}, {"2", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting ? c.setting : "(unset)");
    if (c.setting) Con::setVariable("$translucentGlow", c.setting);
    gfx->clearLog();
    glow.copyToScreen(viewport);
    // Set once for the draw, switched off again after it.
    EXPECT_EQ(blendSettings(), (std::vector<S32>{c.blended, 0}));
    const S32 blendOn = indexOf(GFXLogOp::SetRenderState, GFXRSAlphaBlendEnable);
    const S32 draw = indexOf(GFXLogOp::DrawPrimitive);
    ASSERT_GE(draw, 0);
    EXPECT_LT(blendOn, draw);
    EXPECT_EQ(gfx->getRenderState(GFXRSAlphaBlendEnable), 0);
  }
}

TEST_F(GlowBufferTest, SettingIsReadAtEveryComposite) {
  Con::evaluate("$translucentGlow = 0;");
  gfx->clearLog();
  glow.copyToScreen(viewport);
  EXPECT_EQ(blendSettings().front(), 0);
  Con::evaluate("$translucentGlow = 1;");
  gfx->clearLog();
  glow.copyToScreen(viewport);
  EXPECT_EQ(blendSettings().front(), 1);
}

TEST_F(GlowBufferTest, DrawsTheGlowImageAsOneAdditiveQuadAndRestoresTheDevice) {
  MatrixF view;
  view.setPosition(Point3F(1, 2, 3));
  gfx->setViewMatrix(view);
  const MatrixF projection = gfx->getProjectionMatrix();
  const U32 depth = gfx->getWorldStackDepth();
  gfx->clearLog();
  glow.copyToScreen(viewport);

  const std::vector<GFXLogEntry> drawn = draws();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].state, S32(GFXTriangleFan));
  EXPECT_EQ(drawn[0].count, 2u);
  EXPECT_EQ(drawn[0].target, 0u);  // into the window
  // The glow image was bound for the draw and unbound after it.
  const std::vector<GFXLogEntry>& log = gfx->getLog();
  const S32 bind = indexOf(GFXLogOp::SetTexture);
  ASSERT_GE(bind, 0);
  EXPECT_EQ(log[size_t(bind)].objectId, glow.getSurface()->getId());
  EXPECT_EQ(gfx->getTexture(0), nullptr);
  EXPECT_EQ(gfx->getRenderState(GFXRSSrcBlend), S32(GFXBlendOne));
  EXPECT_EQ(gfx->getRenderState(GFXRSDestBlend), S32(GFXBlendOne));
  EXPECT_EQ(gfx->getRenderState(GFXRSZEnable), 1);
  EXPECT_EQ(gfx->getWorldStackDepth(), depth);
  EXPECT_EQ(gfx->getViewMatrix(), view);
  EXPECT_EQ(gfx->getProjectionMatrix(), projection);
  EXPECT_TRUE(lines().empty());
}

TEST_F(GlowBufferTest, NothingHappensWithoutAGlowImageOrAQuad) {
  GlowBuffer empty;
  gfx->clearLog();
  empty.copyToScreen(viewport);
  EXPECT_TRUE(gfx->getLog().empty());

  // The quad's buffer cannot be made: the device says so, and no state is left changed.
  gfx->injectCreationFailure(GFXCreateKind::VertexBuffer);
  gfx->clearLog();
  glow.copyToScreen(viewport);
  EXPECT_TRUE(blendSettings().empty());
  EXPECT_TRUE(draws().empty());
  EXPECT_EQ(gfx->getRenderState(GFXRSAlphaBlendEnable), 0);
}
}  // namespace
