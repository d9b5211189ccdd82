// The screen-effect manager on the recording device with the tick clock set by each test: its
// four cases, the motion blur through testMotionBlur, effect lifetimes and order, the Direct3D
// surfaces of the frame copy, and what happens while the view's switch is off.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/gBitmap.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxD3D9Device.h"
#include "platform/platformClocks.h"
#include "screenEffects/screenEffectManager.h"
#include "screenEffects/screenEffectsFixture.h"

namespace {

// The journal lives outside the effects because the manager destroys them, while the tests read
// the notes afterwards. SetUp empties it, since a static outlasts the single test.
std::vector<std::string>& effectJournal() {
  static std::vector<std::string> journal;
  return journal;
}

// An effect that notes its calls and lives until the test says otherwise.
class RecordingEffect : public MotionBlur {
public:
  // A thousand seconds is far beyond what the tests using this class let pass, so the manager does
  // not remove it for age.
  explicit RecordingEffect(std::string name) : mName(std::move(name)) { lifetime = 1000.0f; }
  void update(F32 dt) override {
    elapsed += dt;
    effectJournal().push_back("update " + mName);
  }
  void render(GFXTextureObject*, const RectI&) override { effectJournal().push_back("render " + mName); }
  void onFrameCaptured(GFXTextureObject*, const RectI&) override {
    // Noting the number of copies at this moment shows whether the frame was copied before or
    // after the effects were told. Without a Direct3D device the number is 0.
    const U32 copies = GFX->getD3DDevice() ? GFX->getD3DDevice()->getStretchRectCount() : 0;
    effectJournal().push_back("captured " + mName + " after " + std::to_string(copies) + " copies");
  }

private:
  std::string mName;
};

class ScreenEffectManagerTest : public ScreenEffectsTest {
protected:
  void SetUp() override {
    ScreenEffectsTest::SetUp();
    effectJournal().clear();
    // A plain pointer to the current global manager. A test that calls
    // ScreenEffectManager::startup again has to fetch it anew.
    mgr = gScreenEffectManager;
    // The clock stands still from here until a test moves it, so consecutive runs have no time
    // between them and effects do not age by accident.
    Platform::setTickCount(50000);
  }

  void run(const RectI& rect) {
    gfx->clearLog();
    mgr->render(rect);
  }
  // Up to the first frame that runs the effects (make, release, make).
  void warmUp(const RectI& rect) {
    for (int i = 0; i < 3; i++) run(rect);
  }
  // A running total kept by the device. clearLog in run does not reset it, so tests on a single
  // frame compare it with the value before.
  U32 copies() { return gfx->getD3DDevice()->getStretchRectCount(); }
  std::vector<GFXLogEntry> blurDraws() const { return logOf(GFXLogOp::DrawBitmap); }

  ScreenEffectManager* mgr = nullptr;
  const RectI view{0, 0, 640, 480};
};

// The first call makes the texture but does not store its size. The second compares 640x480 with
// the cached 0x0, takes that for a resize, releases the texture and stores the size. The third
// makes it again, and the fourth is the first to reach the effects.
TEST_F(ScreenEffectManagerTest, StartUpMakesReleasesAndMakesTheTextureBeforeTheFirstRun) {
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(GuiTSScreenEffects::getInstalled(), mgr);
  const U32 texturesBefore = gfx->getTextureCount();

  run(view);
  GFXTextureObject* tex = mgr->getFrameTexture();
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->getSize(), Point2I(640, 480));
  EXPECT_EQ(tex->getFormat(), GFXFormatR8G8B8A8);
  EXPECT_EQ(tex->getProfile(), &GFXDefaultRenderTargetProfile);
  ASSERT_EQ(tex->getBitmap(), mgr->getBitmap()) << "the texture owns the blank bitmap";
  const GBitmap* bmp = tex->getBitmap();
  ASSERT_EQ(bmp->getByteSize(), 640u * 480u * 4u);
  bool zeros = true;
  for (U32 i = 0; i < bmp->getByteSize(); i++) zeros = zeros && bmp->getBits()[i] == 0;
  EXPECT_TRUE(zeros);
  EXPECT_TRUE(gfx->getLog().empty()) << "making the texture is all the first call does";

  run(view);
  EXPECT_EQ(mgr->getFrameTexture(), nullptr);
  EXPECT_EQ(mgr->getBitmap(), nullptr);
  EXPECT_EQ(mgr->getCachedSize(), Point2I(640, 480));
  // Back at the starting count, so the release freed the texture itself and did not just drop the
  // manager's handle.
  EXPECT_EQ(gfx->getTextureCount(), texturesBefore);

  run(view);
  ASSERT_NE(mgr->getFrameTexture(), nullptr);
  run(view);
  const auto binds = logOf(GFXLogOp::SetTexture);
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].stage, 0);
  EXPECT_EQ(binds[0].objectId, mgr->getFrameTexture()->getId());
  EXPECT_EQ(copies(), 0u) << "no effect, nothing drawn or copied";
  EXPECT_TRUE(blurDraws().empty());
}

TEST_F(ScreenEffectManagerTest, AChangeOfWidthOrHeightPausesTheEffectsForTwoCalls) {
  // The first step changes the width alone, from 640 to 800, and the second the height alone, from
  // 480 to 500, so a comparison that looked at one side would fail one of them.
  const RectI sizes[] = {{0, 0, 800, 480}, {0, 0, 800, 500}};
  warmUp(view);
  eval("testMotionBlur(0.5, 100);");
  run(view);   // captures
  run(view);
  ASSERT_EQ(blurDraws().size(), 1u);
  for (const RectI& next : sizes) {
    SCOPED_TRACE(std::to_string(next.extent.x) + "x" + std::to_string(next.extent.y));
    run(next);
    EXPECT_EQ(mgr->getFrameTexture(), nullptr);
    EXPECT_EQ(mgr->getCachedSize(), next.extent);
    run(next);
    ASSERT_NE(mgr->getFrameTexture(), nullptr);
    EXPECT_EQ(mgr->getFrameTexture()->getSize(), next.extent);
    EXPECT_TRUE(blurDraws().empty());
    // The blur draws again without a new capture frame: a resize replaces the texture but keeps
    // the effects and does not make a capture pending.
    run(next);
    ASSERT_EQ(blurDraws().size(), 1u) << "the third call runs again";
    EXPECT_EQ(blurDraws()[0].rect, next);
  }
}

TEST_F(ScreenEffectManagerTest, AHalfAlphaBlurCapturesThenBlendsEachFrameUntilItsTwoSecondsAreUp) {
  warmUp(view);
  // This run matters although it draws nothing, because it sets the last tick from which the
  // blur's first update is measured.
  run(view);   // the manager runs with no effect: the last tick is now
  const U32 start = Platform::getTickCount();
  ASSERT_EQ(mgr->getLastTick(), start);

  eval("testMotionBlur(0.5, 2, 1, 1, 1);");
  EXPECT_TRUE(mgr->isCapturePending());
  Platform::setTickCount(start + 32);
  run(view);
  EXPECT_TRUE(blurDraws().empty()) << "the first frame only captures";
  EXPECT_EQ(copies(), 1u);
  EXPECT_EQ(mgr->getLastTick(), start) << "capturing leaves the clock alone";
  EXPECT_FALSE(mgr->isCapturePending());

  const U32 frameTexture = mgr->getFrameTexture()->getId();
  // Capturing did not move the last tick, so after n further frames the blur's age is 0.032 + 0.1
  // * n seconds: 1.932 at the nineteenth, 2.032 at the twentieth.
  U32 now = start + 32;
  int framesDrawn = 0;
  // The limit of 100 ends the loop if the blur is never removed. The count of drawn frames then
  // fails instead of the test hanging.
  for (int frame = 0; frame < 100 && mgr->getEffectCount() > 0; frame++) {
    now += 100;
    Platform::setTickCount(now);
    const U32 copiesBefore = copies();
    run(view);
    const auto& log = gfx->getLog();
    if (mgr->getEffectCount() == 0) {
      // Removal comes before drawing, so the frame in which the blur ends neither blends nor
      // copies.
      EXPECT_TRUE(blurDraws().empty()) << "gone at frame " << frame;
      EXPECT_EQ(copies(), copiesBefore);
      break;
    }
    framesDrawn++;
    // Bind, the blend of the previous frame, then the copy of this one.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].op, GFXLogOp::SetTexture);
    EXPECT_EQ(log[0].objectId, frameTexture);
    std::vector<GFXLogEntry> drawn;
    for (const GFXLogEntry& e : log)
      if (e.isDraw()) drawn.push_back(e);
    // The blend must come before the copy. The texture still holds the previous frame while it is
    // blended over the new one, and the copy then takes the blended result, which is how the trail
    // builds up over several frames.
    ASSERT_EQ(drawn.size(), 2u) << "frame " << frame;
    EXPECT_EQ(drawn[0].op, GFXLogOp::DrawBitmap);
    EXPECT_EQ(drawn[0].objectId, frameTexture);
    // The alpha of 0.5 gives 0.5 * 255 = 127.5, rounded to 128.
    EXPECT_EQ(drawn[0].color, ColorI(255, 255, 255, 128));
    EXPECT_EQ(drawn[0].rect, view);
    EXPECT_EQ(drawn[0].srcRect, view);
    EXPECT_EQ(drawn[1].op, GFXLogOp::StretchRect);
    EXPECT_EQ(drawn[1].objectId, 0u) << "from the back buffer";
    EXPECT_EQ(drawn[1].target, frameTexture);
    EXPECT_EQ(drawn[1].value, S32(D3DTEXF_NONE));
  }
  // The first update ages it by the 132 ms since the last run; the update of the twentieth frame
  // after the capture passes 2 s.
  EXPECT_EQ(framesDrawn, 19);
  EXPECT_EQ(gfx->getDrawUtil()->getBitmapModulation(), ColorI(255, 255, 255, 128))
      << "the blur leaves the modulation at its colour";
}

TEST_F(ScreenEffectManagerTest, AnEffectAddedBeforeTheFirstUpdateIsNotAgedByTheUptime) {
  // 86400000 ms is 24 hours. Measured from tick 0, the first update would age the two-second blur
  // by 86400 s and remove it at once.
  Platform::setTickCount(86400000);   // a day since the machine started
  eval("testMotionBlur(0.5, 2);");
  warmUp(view);
  run(view);   // captures
  Platform::setTickCount(86400032);
  run(view);
  EXPECT_EQ(mgr->getEffectCount(), 1u);
  EXPECT_EQ(blurDraws().size(), 1u);
  EXPECT_EQ(mgr->getEffect(0)->elapsed, 0.0f) << "the first update has no earlier one to measure from";
  Platform::setTickCount(86400532);
  run(view);
  EXPECT_FLOAT_EQ(mgr->getEffect(0)->elapsed, 0.5f);
}

TEST_F(ScreenEffectManagerTest, AFailedBitmapOrTextureIsTriedAgainNextCall) {
  const GFXCreateKind kinds[] = {GFXCreateKind::Bitmap, GFXCreateKind::Texture};
  for (GFXCreateKind kind : kinds) {
    ScreenEffectManager::startup();
    // startup puts a new manager with no texture in the global, so the pointer from SetUp is out
    // of date from here on.
    mgr = gScreenEffectManager;
    clearLines();
    gfx->injectCreationFailure(kind);
    run(view);
    EXPECT_EQ(mgr->getFrameTexture(), nullptr);
    // The bitmap is made first and the texture from it. When the texture fails, the bitmap must go
    // as well, or the next call would find a half-made pair.
    EXPECT_EQ(mgr->getBitmap(), nullptr);
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);
    if (kind == GFXCreateKind::Bitmap) {
      EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "GFXDevice::createBitmap: cannot create a 640x480 bitmap"));
    }
    run(view);
    EXPECT_NE(mgr->getFrameTexture(), nullptr) << "made on the next call";
    EXPECT_EQ(mgr->getCachedSize(), Point2I(0, 0)) << "a failed call is not a size change";
  }
}

TEST_F(ScreenEffectManagerTest, LifetimeAlphaAndColourComeFromTheScriptArguments) {
  struct Case {
    const char* call;
    F32 lifetime;
    F32 fadeStart;
    F32 fadeRate;
    bool drawn;
    // The lifetime is cut to whole seconds, so "1.9" gives 1, and fadeStart is 1.5 times that.
    // fadeRate and the starting alpha take the first argument as given, even 2. Channels are
    // clamped to 0..1 and scaled by 255 when drawn: 0.2 gives 51, -1 gives 0, and a channel left
    // out counts as 1. An alpha of 0.001 rounds to 0, so nothing is drawn.
    ColorI modulation;
  } cases[] = {
      {"testMotionBlur(0.5, 0);", 0.0f, 0.0f, 0.5f, false, {}},
      {"testMotionBlur(0.001, 5);", 5.0f, 7.5f, 0.001f, false, {}},
      {"testMotionBlur(0.25, \"1.9\");", 1.0f, 1.5f, 0.25f, true, {255, 255, 255, 64}},
      {"testMotionBlur(0.5, 3, 2, -1, 0.5);", 3.0f, 4.5f, 0.5f, true, {255, 0, 128, 128}},
      {"testMotionBlur(0.5, 3, 0.2);", 3.0f, 4.5f, 0.5f, true, {51, 255, 255, 128}},
      {"testMotionBlur(0.5, 3, 0.2, 0.4);", 3.0f, 4.5f, 0.5f, true, {51, 102, 255, 128}},
      {"testMotionBlur(2, 3);", 3.0f, 4.5f, 2.0f, true, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    ScreenEffectManager::startup();
    mgr = gScreenEffectManager;
    warmUp(view);
    eval(c.call);
    ASSERT_EQ(mgr->getEffectCount(), 1u);
    const auto* blur = static_cast<FXMotionBlur*>(mgr->getEffect(0));
    EXPECT_FLOAT_EQ(blur->lifetime, c.lifetime);
    EXPECT_FLOAT_EQ(blur->fadeStart, c.fadeStart);
    EXPECT_FLOAT_EQ(blur->fadeRate, c.fadeRate);
    EXPECT_FLOAT_EQ(blur->alpha, c.fadeRate);
    run(view);   // captures
    // The clock has not moved, so this first update adds no age and the colour is the unfaded one.
    run(view);
    if (c.drawn) {
      ASSERT_EQ(blurDraws().size(), 1u);
      EXPECT_EQ(blurDraws()[0].color, c.modulation);
      continue;
    }
    EXPECT_TRUE(blurDraws().empty());
    if (c.lifetime == 0.0f) {
      EXPECT_EQ(mgr->getEffectCount(), 0u) << "removed at its first update";
      continue;
    }
    ASSERT_EQ(mgr->getEffectCount(), 1u);
    EXPECT_EQ(mgr->getEffect(0)->elapsed, c.lifetime) << "a blur with nothing to show ends its life";
    // The draw with nothing to show set elapsed to the lifetime, and the update of this run then
    // finds the blur expired and removes it.
    run(view);
    EXPECT_EQ(mgr->getEffectCount(), 0u);
  }
}

// Two to five arguments are accepted, so one and six are the nearest counts on either side.
TEST_F(ScreenEffectManagerTest, WrongArgumentCountsStartNoBlur) {
  for (const char* call : {"testMotionBlur(0.5);", "testMotionBlur(0.5, 1, 1, 1, 1, 1);"}) {
    clearLines();
    eval(call);
    EXPECT_EQ(mgr->getEffectCount(), 0u) << call;
    EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: testMotionBlur(alpha, lifetime ,red,green,blue channels"))
        << call;
  }
}

TEST_F(ScreenEffectManagerTest, EffectsRunInTheOrderAddedAndOnlyTheFirstMakesACapture) {
  warmUp(view);
  mgr->addEffect(new RecordingEffect("A"));
  EXPECT_TRUE(mgr->isCapturePending());
  run(view);
  // B joins a list that already has A, so it runs in the very next frame with the texture A's
  // capture has filled.
  mgr->addEffect(new RecordingEffect("B"));
  EXPECT_FALSE(mgr->isCapturePending()) << "the list was not empty";
  run(view);
  // The journal starts with the second run, so the capture run called neither update, render nor
  // onFrameCaptured. In a normal run the whole list is updated, then rendered, then told of the
  // copy. The copies are the capture and this frame's, which makes two.
  const std::vector<std::string> expected = {"update A",          "update B", "render A", "render B",
                                             "captured A after 2 copies", "captured B after 2 copies"};
  EXPECT_EQ(effectJournal(), expected);
}

TEST_F(ScreenEffectManagerTest, EveryFrameCopyReleasesBothSurfaces) {
  warmUp(view);
  mgr->addEffect(new RecordingEffect("A"));
  for (int i = 0; i < 5; i++) run(view);
  // The first run is the capture and the other four copy after rendering, so 1 + 4 = 5. A
  // reference lost per copy would show as a count of 6 below.
  ASSERT_EQ(copies(), 5u);
  IDirect3DDevice9* d3d = gfx->getD3DDevice();
  EXPECT_EQ(d3d->getBackBufferSurface()->getRefCount(), 1u) << "only the device's own";
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(mgr->getFrameTexture()->getD3DTexture()->GetSurfaceLevel(0, &level), D3D_OK);
  EXPECT_EQ(level->getRefCount(), 2u) << "the texture's own and the one just taken";
  // GetSurfaceLevel adds a reference that belongs to the caller, so the test has to give it back.
  level->Release();
}

TEST_F(ScreenEffectManagerTest, ClearReleasesTheTextureAndDestroysEveryEffect) {
  warmUp(view);
  const U32 textures = gfx->getTextureCount();
  mgr->addEffect(new RecordingEffect("A"));
  mgr->addEffect(new RecordingEffect("B"));
  // addEffect hands the effects over to the manager, so clear destroys them and the test must not
  // touch them afterwards.
  mgr->clear();
  EXPECT_EQ(mgr->getEffectCount(), 0u);
  EXPECT_EQ(mgr->getFrameTexture(), nullptr);
  EXPECT_EQ(gfx->getTextureCount(), textures - 1);
  ScreenEffectManager::shutdown();
  EXPECT_EQ(gScreenEffectManager, nullptr);
  EXPECT_EQ(GuiTSScreenEffects::getInstalled(), nullptr);
}

TEST_F(ScreenEffectManagerTest, TimeWhileTheSwitchWasOffIsCaughtUpAtOnce) {
  warmUp(view);
  eval("testMotionBlur(0.5, 5);");
  eval("testMotionBlur(0.5, 20);");
  run(view);   // captures
  run(view);
  ASSERT_EQ(blurDraws().size(), 2u);
  // The blurs are still at age 0, since their first update had nothing to measure from. The next
  // one adds the whole 10 s in one step: past the life of 5, short of the life of 20. Once the
  // first is removed, the survivor moves to index 0.
  Platform::setTickCount(Platform::getTickCount() + 10000);   // ten seconds of no view running
  run(view);
  EXPECT_EQ(mgr->getEffectCount(), 1u) << "the five-second blur ends before drawing";
  EXPECT_EQ(blurDraws().size(), 1u);
  EXPECT_FLOAT_EQ(mgr->getEffect(0)->elapsed, 10.0f);
}

// The capture and the running frames go through the same steps as with Direct3D, but draw and copy
// nothing. The age is exactly 1 s and then 2 s, so the last run also shows that a blur ends when
// its age equals its lifetime, not first when it exceeds it.
TEST_F(ScreenEffectManagerTest, WithoutDirect3DTheEffectsOnlyAge) {
  gfx->setAdapterType(OpenGL);
  warmUp(view);
  eval("testMotionBlur(0.5, 2);");
  run(view);
  run(view);
  Platform::setTickCount(Platform::getTickCount() + 1000);
  run(view);
  EXPECT_TRUE(blurDraws().empty());
  EXPECT_TRUE(logOf(GFXLogOp::StretchRect).empty());
  ASSERT_EQ(mgr->getEffectCount(), 1u);
  EXPECT_FLOAT_EQ(mgr->getEffect(0)->elapsed, 1.0f);
  Platform::setTickCount(Platform::getTickCount() + 1000);
  run(view);
  EXPECT_EQ(mgr->getEffectCount(), 0u);
}

}  // namespace
