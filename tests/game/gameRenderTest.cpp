// The world and screen-flash renders the 3-D views call: what the plain world render sets around
// the scene, and the flash rectangles drawn from the connection's amounts.

#include <gtest/gtest.h>

#include "game/gameFunctions.h"
#include "game/gameTestObjects.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "platform/platformWindow.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"

namespace {

class GameRenderTest : public LoopbackTest {
protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    PlatformWindow::reset();
    GFXDevice::resetState();
    SceneGraph::resetAll();
  }
  // The parent's teardown comes first; the scene graphs are then reset before the device, the
  // opposite order to SetUp.
  void TearDown() override {
    LoopbackTest::TearDown();
    SceneGraph::resetAll();
    GFXDevice::resetState();
  }
  // Keeps only rectangle fills, in drawing order, so that other logged device calls do not upset
  // the counts.
  std::vector<GFXLogEntry> fills() const {
    std::vector<GFXLogEntry> out;
    for (const GFXLogEntry& e : GFX->getLog())
      if (e.op == GFXLogOp::DrawRectFill) out.push_back(e);
    return out;
  }
};

TEST_F(GameRenderTest, TheWorldIsDrawnWithTheDepthTestOnAndCullingOffBetweenWaterMarkResets) {
  // The water mark, cull mode and depth function start at values the test does not expect
  // afterwards, so the final ones must come from the render call.
  FrameAllocator::setWaterMark(77);
  GFX->setRenderState(GFXRSCullMode, GFXCullCCW);
  GFX->setRenderState(GFXRSZFunc, GFXCmpAlways);
  const U32 frame = gClientSceneGraph->getCurrentFrame();
  GFX->clearLog();
  GameRenderWorld();
  EXPECT_EQ(gClientSceneGraph->getCurrentFrame(), frame + 1) << "one scene render";
  EXPECT_EQ(gServerSceneGraph->getCurrentFrame(), 0u);
  EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);
  EXPECT_EQ(GFX->getRenderState(GFXRSZEnable), 0) << "the depth test ends off";
  EXPECT_EQ(GFX->getRenderState(GFXRSZFunc), S32(GFXCmpLessEqual));
  EXPECT_EQ(GFX->getRenderState(GFXRSCullMode), S32(GFXCullNone));
  // The final state cannot show that the depth test was ever on, so the log is read too: its first
  // entry must switch it on.
  const auto& log = GFX->getLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].state, S32(GFXRSZEnable));
  EXPECT_EQ(log[0].value, 1);
}

// Amounts clamp to 0..1 and scale to a rounded alpha: 0.5 gives 127.5, so 128; 0.25 gives 63.75,
// so 64; 1.5 gives 255. Negative and NaN amounts draw nothing, and red comes before white when
// both show.
TEST_F(GameRenderTest, FlashesAreFilledOverTheViewportAtTheirClampedAmounts) {
  struct Case {
    F32 damage, whiteout;
    std::vector<ColorI> drawn;
  } cases[] = {
      {0.0f, 0.0f, {}},
      {0.5f, 0.0f, {ColorI(255, 0, 0, 128)}},
      {0.0f, 1.5f, {ColorI(255, 255, 255, 255)}},
      {2.0f, 0.25f, {ColorI(255, 0, 0, 255), ColorI(255, 255, 255, 64)}},
      {-1.0f, std::nanf(""), {}},
  };
  startConnections();
  // An origin away from zero shows that the fill follows the viewport's position as well as its
  // size.
  const RectI viewport(10, 20, 300, 200);
  for (const Case& c : cases) {
    client->setDamageFlash(c.damage);
    client->setWhiteOut(c.whiteout);
    GFX->setViewport(viewport);
    GFX->clearLog();
    GameRenderScreenFlash(CameraQuery());
    const auto drawn = fills();
    // Must stop the test on a mismatch, since the loop below indexes both lists by one count.
    ASSERT_EQ(drawn.size(), c.drawn.size()) << c.damage << " " << c.whiteout;
    for (size_t i = 0; i < drawn.size(); i++) {
      EXPECT_EQ(drawn[i].color, c.drawn[i]);
      EXPECT_EQ(drawn[i].rect, viewport);
    }
  }
}

// startConnections is not called here, so there is no connection to take amounts from.
TEST_F(GameRenderTest, NoConnectionNoFlash) {
  GFX->clearLog();
  GameRenderScreenFlash(CameraQuery());
  EXPECT_TRUE(fills().empty());
}

}  // namespace
