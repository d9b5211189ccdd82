// The 3-D view base: its projection from the camera query, what a view without a camera draws,
// when the light manager is skipped, the screen-effect switch and where the screen effects run in
// the frame, and projecting to the screen and back.

#include <cmath>
#include <string>
#include <vector>

#include "gfx/gfxDevice.h"
#include "gui/core/guiTSCtrl.h"
#include "gui/guiTestFixture.h"
#include "math/mMathFn.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sgLightManager.h"

// A view whose camera is the query the test gives it; it notes its world drawing.
class GuiTestTSCtrl : public GuiTSCtrl {
  typedef GuiTSCtrl Parent;

public:
  DECLARE_CONOBJECT(GuiTestTSCtrl);
  // Returning true tells the base that there is a camera, so it goes on to draw with the values
  // the test has put in the field.
  bool processCameraQuery(CameraQuery* query) override {
    *query = camera;
    return true;
  }
  // The entry holds the set-up count at the moment of drawing, so after a reset the text "light
  // set-ups 1" shows that the lights were set up before the world was drawn.
  void renderWorld(const RectI&) override {
    GuiTestJournal::get().entries.push_back("world, light set-ups " +
                                            std::to_string(sgLightManager::getRecord().setupCount));
  }
  CameraQuery camera;
};
IMPLEMENT_CONOBJECT(GuiTestTSCtrl);

namespace {

// Stands in for the screen-effect manager: notes where in the frame it ran.
class RecordingScreenEffects : public GuiTSScreenEffects {
public:
  void render(const RectI& viewRect) override {
    calls++;
    lastRect = viewRect;
    cleanupsSeen = sgLightManager::getRecord().cleanupCount;
    worldDepthSeen = GFX->getWorldStackDepth();
    // The log's length here is the index of the first device call made after the effects, which
    // lets the ordering test look that entry up.
    logSizeSeen = GFX->getLog().size();
    GuiTestJournal::get().entries.push_back("screen effects");
  }
  U32 calls = 0;
  RectI lastRect;
  U32 cleanupsSeen = 0;
  U32 worldDepthSeen = 0;
  size_t logSizeSeen = 0;
};

class GuiTSCtrlTest : public GuiTest {
protected:
  // The recorder is installed for each test, so a test that wants a frame without a manager takes
  // it out itself.
  void SetUp() override {
    GuiTest::SetUp();
    SceneGraph::resetAll();
    GuiTSCtrl::resetGlobals();
    GuiTSScreenEffects::install(&effects);
  }
  // The installed pointer refers to a member of this fixture, so it is withdrawn before the
  // fixture goes away.
  void TearDown() override {
    GuiTSScreenEffects::install(nullptr);
    SceneGraph::resetAll();
    GuiTest::TearDown();
  }

  // The camera's angle is in radians, while mForceFOV takes degrees. Tests change the camera field
  // afterwards and render again to see the effect.
  GuiTestTSCtrl* view(const char* name, GuiControl* parent = nullptr, RectI bounds = RectI(0, 0, 800, 600)) {
    GuiTestTSCtrl* v = make<GuiTestTSCtrl>(name, parent, bounds);
    v->camera.nearPlane = 0.1f;
    v->camera.farPlane = 1000.0f;
    v->camera.fov = mDegToRad(60.0f);
    return v;
  }
  // Renders one frame with the device log emptied first, so the log describes that frame alone.
  // Without a valid update rect the whole view is drawn, in global coordinates: a view at 100 50
  // of 640 x 480 gets the rect 100 50 640 480.
  void render(GuiTSCtrl* v, RectI update = RectI()) {
    GFX->clearLog();
    const Point2I offset = v->localToGlobalCoord(Point2I(0, 0));
    v->onRender(offset, update.isValidRect() ? update : RectI(offset, v->getExtent()));
  }

  RecordingScreenEffects effects;
};

TEST_F(GuiTSCtrlTest, TheFrustumFollowsTheQueryFieldOfViewAndTheUpdateRect) {
  // The half-width at the near plane is near * tan(fov / 2): 0.1 * tan(45) = 0.1 for 90 degrees
  // and 0.1 * tan(30) = 0.057735 for 60. The half-height is that times 600 / 800, so 0.075 and
  // 0.0433013. A smaller update rect cuts out its share: the top 150 of 600 rows take a quarter of
  // the height 0.15, from 0.075 down to 0.0375.
  struct Case {
    const char* what;
    F32 forceFOV;
    bool ortho;
    F32 fov;         // of the query; half-width itself when orthographic
    RectI update;    // within the 800 x 600 view at 0 0
    F32 left, right, bottom, top;
  } cases[] = {
      {"forced 90 degrees", 90.0f, false, mDegToRad(60.0f), {0, 0, 800, 600}, -0.1f, 0.1f, -0.075f, 0.075f},
      {"the camera's 60 degrees", 0.0f, false, mDegToRad(60.0f), {0, 0, 800, 600}, -0.057735f, 0.057735f,
       -0.0433013f, 0.0433013f},
      {"the right half", 90.0f, false, 0.0f, {400, 0, 400, 600}, 0.0f, 0.1f, -0.075f, 0.075f},
      {"the top quarter", 90.0f, false, 0.0f, {0, 0, 800, 150}, -0.1f, 0.1f, 0.0375f, 0.075f},
      {"orthographic", 0.0f, true, 5.0f, {0, 0, 800, 600}, -5.0f, 5.0f, -3.75f, 3.75f},
  };
  GuiTestTSCtrl* v = view("View");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    v->mForceFOV = c.forceFOV;
    v->camera.ortho = c.ortho;
    v->camera.fov = c.fov;
    render(v, c.update);
    const GFXFrustum& f = GFX->getFrustum();
    EXPECT_EQ(f.ortho, c.ortho);
    EXPECT_NEAR(f.left, c.left, 1e-5f);
    EXPECT_NEAR(f.right, c.right, 1e-5f);
    EXPECT_NEAR(f.bottom, c.bottom, 1e-5f);
    EXPECT_NEAR(f.top, c.top, 1e-5f);
    EXPECT_FLOAT_EQ(f.nearDist, 0.1f);
    EXPECT_FLOAT_EQ(f.farDist, 1000.0f);
    EXPECT_EQ(GFX->getViewport(), c.update);
    EXPECT_EQ(v->mSaveViewport, c.update);
    // A forced angle replaces the query's and is stored in radians; 0 leaves the camera's own
    // angle in force.
    if (c.forceFOV != 0.0f) {
      EXPECT_FLOAT_EQ(v->mLastCameraQuery.fov, mDegToRad(c.forceFOV));
    }
    // The saved sizes are full ones: twice the half-width 5 is 10, and 10 * 600 / 800 is 7.5.
    if (c.ortho) {
      EXPECT_FLOAT_EQ(v->mOrthoWidth, 10.0f);
      EXPECT_FLOAT_EQ(v->mOrthoHeight, 7.5f);
    }
  }
}

TEST_F(GuiTSCtrlTest, TheCameraRollTurnsTheCameraAndTheClientSceneDrawsFromIt) {
  GuiTestTSCtrl* v = view("View");
  v->camera.cameraMatrix.setPosition(Point3F(1.0f, 2.0f, 3.0f));
  // In degrees: this quarter turn leaves the camera facing +x, while its position stays as given.
  v->mCameraZRot = 90.0f;
  render(v);
  const MatrixF& cam = v->mLastCameraQuery.cameraMatrix;
  const Point3F forward = cam.getForwardVector();
  EXPECT_NEAR(forward.x, 1.0f, 1e-6f);
  EXPECT_NEAR(forward.y, 0.0f, 1e-6f);
  EXPECT_EQ(cam.getPosition(), Point3F(1.0f, 2.0f, 3.0f));

  const MatrixF& sceneCam = gClientSceneGraph->getCameraTransform();
  for (int i = 0; i < 16; i++) EXPECT_FLOAT_EQ(sceneCam[i], cam[i]);
  EXPECT_EQ(gClientSceneGraph->getDisplayTargetResolution(), Point2I(800, 600));
  EXPECT_FLOAT_EQ(gClientSceneGraph->getVisibleDistance(), 1000.0f);
  // The model-view saved for projecting is the camera's inverse.
  Point3F p(1.0f, 2.0f, 3.0f);
  // The camera's own position must land on the origin of camera space, which the inverse does and
  // the camera matrix itself would not.
  v->mSaveModelview.mulP(p);
  EXPECT_NEAR(p.len(), 0.0f, 1e-5f);
  EXPECT_EQ(GFX->getWorldStackDepth(), 1u) << "the world matrix pushed is popped";
}

TEST_F(GuiTSCtrlTest, AViewWithoutACameraDrawsNothingNotEvenItsChildren) {
  GuiTSCtrl* plain = make<GuiTSCtrl>("Plain", nullptr, RectI(0, 0, 800, 600));
  rec("Child", plain);
  // With the switch on, the zero effect calls below are due to the missing camera and not to the
  // switch.
  plain->mUpdateScreenEffects = true;
  clearJournal();
  render(plain);
  EXPECT_TRUE(GFX->getLog().empty());
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(effects.calls, 0u);
  EXPECT_EQ(Con::getIntVariable("$TSControl::frameCount"), 0);

  GuiTestTSCtrl* seeing = view("Seeing");
  render(seeing);
  render(seeing);
  EXPECT_EQ(Con::getIntVariable("$TSControl::frameCount"), 2) << "one for each render of a view with a camera";
  const GFXLogEntry& clear = GFX->getLog().front();
  EXPECT_EQ(clear.op, GFXLogOp::Clear);
  EXPECT_EQ(clear.state, S32(GFXClearZBuffer)) << "only the depth buffer";
  EXPECT_EQ(clear.depth, 1.0f);
}

// An effect on the canvas, the direct parent or the view itself makes the view skip its lights.
// The view's own effect counts once it has a texture, and one on the grandparent has no influence.
TEST_F(GuiTSCtrlTest, ALightManagerViewIsSkippedWhileAControlEffectCapturesTheView) {
  struct Case {
    const char* what;
    bool canvas, grandparent, parent, own, ownTexture;
    bool lightsSetUp;
  } cases[] = {
      {"no effect", false, false, false, false, false, true},
      {"the canvas's effect", true, false, false, false, false, false},
      {"the parent's effect", false, false, true, false, false, false},
      {"its own effect with a texture", false, false, false, true, true, false},
      {"its own effect before its texture", false, false, false, true, false, true},
      {"an effect two levels up", false, true, false, false, false, true},
  };
  GuiCanvas* canvas = makeCanvas();
  GuiControl* grandparent = make<GuiControl>("Grandparent", canvas, RectI(0, 0, 800, 600));
  GuiControl* parent = make<GuiControl>("Parent", grandparent, RectI(0, 0, 800, 600));
  GuiTestTSCtrl* v = view("View", parent);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sgLightManager::reset();
    canvas->mFxActive = c.canvas;
    grandparent->mFxActive = c.grandparent;
    parent->mFxActive = c.parent;
    v->mFxActive = c.own;
    v->mFxTexture = c.ownTexture ? GFXTexHandle(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetZBufferProfile)
                                 : GFXTexHandle();
    render(v);
    EXPECT_EQ(sgLightManager::getRecord().setupCount, c.lightsSetUp ? 1u : 0u);
    EXPECT_EQ(sgLightManager::getRecord().cleanupCount, c.lightsSetUp ? 1u : 0u);
    if (c.lightsSetUp) {
      EXPECT_EQ(sgLightManager::getRecord().lastExtent, Point2I(800, 600));
    }
  }
}

// The word true in upper or lower case and non-zero numbers such as -2 turn the switch on; another
// word such as yes counts as off.
TEST_F(GuiTSCtrlTest, UpdateEffectsTakesTheConsoleFlagReading) {
  struct Case {
    const char* arg;
    bool on;
  } cases[] = {{"TRUE", true}, {"1", true}, {"yes", false}, {"0", false}, {"-2", true}, {"true", true}};
  view("View");
  for (const Case& c : cases) {
    eval(std::string("View.updateeffects(\"") + c.arg + "\");");
    EXPECT_EQ(eval("return View.UpdateScreenEffects;"), c.on ? "1" : "0") << c.arg;
  }
  clearLines();
  eval("View.updateeffects();");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage:  "));
}

TEST_F(GuiTSCtrlTest, ScreenEffectsRunAfterTheWorldIsCleanedUpAndBeforeAnyChild) {
  GuiTestTSCtrl* v = view("View");
  rec("Child", v, RectI(10, 10, 100, 100));
  render(v);
  EXPECT_EQ(effects.calls, 0u) << "the switch is off";

  v->mUpdateScreenEffects = true;
  clearJournal();
  // The first render has already set up and cleaned up the lights, so without this reset the
  // counts noted below would not start from zero.
  sgLightManager::reset();
  render(v);
  ASSERT_EQ(effects.calls, 1u);
  EXPECT_EQ(effects.lastRect, RectI(0, 0, 800, 600));
  EXPECT_EQ(effects.cleanupsSeen, 1u) << "after the light manager's clean-up";
  EXPECT_EQ(effects.worldDepthSeen, 1u) << "after the world matrix is popped";
  ASSERT_EQ(journal().size(), 3u);
  EXPECT_EQ(journal()[0], "world, light set-ups 1");
  EXPECT_EQ(journal()[1], "screen effects");
  // rfind with start 0 can match at the front alone, so this tests for a prefix and ignores the
  // offset and clip that follow the name.
  EXPECT_EQ(journal()[2].rfind("render Child", 0), 0u);
  // The child's clip (and its render hooks after it) come after the screen effects.
  const auto& log = GFX->getLog();
  size_t childClip = log.size();
  for (size_t i = 0; i < log.size(); i++)
    if (log[i].op == GFXLogOp::SetClipRect && log[i].rect.point == Point2I(10, 10)) {
      childClip = i;
      break;
    }
  ASSERT_LT(childClip, log.size());
  EXPECT_LE(effects.logSizeSeen, childClip);
  EXPECT_EQ(log[effects.logSizeSeen].op, GFXLogOp::DisableShaders) << "shaders go off before the children";

  // The switch stays on here, so the count staying at 1 is due to the removed manager.
  GuiTSScreenEffects::install(nullptr);
  render(v);
  EXPECT_EQ(effects.calls, 1u) << "no manager, nothing to run";
}

TEST_F(GuiTSCtrlTest, APointProjectedToTheScreenUnprojectsBackAtItsDepth) {
  GuiTestTSCtrl* v = view("View", nullptr, RectI(100, 50, 640, 480));
  MatrixF cam(EulerF(0.2f, 0.0f, 0.7f), Point3F(10.0f, -4.0f, 2.0f));
  v->camera.cameraMatrix = cam;
  for (bool ortho : {false, true}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    v->camera.ortho = ortho;
    v->camera.fov = ortho ? 20.0f : mDegToRad(70.0f);
    // Projecting works from what the last render saved, so each camera change needs a render
    // before project or unproject.
    render(v);
    const Point3F world[] = {cam.getPosition() + cam.getForwardVector() * 30.0f,
                             cam.getPosition() + cam.getForwardVector() * 5.0f + cam.getRightVector() * 1.5f +
                                 cam.getUpVector() * -0.5f};
    for (const Point3F& p : world) {
      Point3F screen;
      ASSERT_TRUE(v->project(p, &screen));
      EXPECT_GE(screen.z, 0.0f);
      EXPECT_LE(screen.z, 1.0f);
      Point3F back;
      ASSERT_TRUE(v->unproject(screen, &back));
      EXPECT_NEAR((back - p).len(), 0.0f, 2e-3f);
    }
    // The view's centre is straight ahead.
    Point3F centre;
    ASSERT_TRUE(v->project(cam.getPosition() + cam.getForwardVector() * 30.0f, &centre));
    // 100 + 640 / 2 = 420 across and 50 + 480 / 2 = 290 down: projected points are in global
    // coordinates, not relative to the view.
    EXPECT_NEAR(centre.x, 420.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 290.0f, 1e-2f);
  }
  v->camera.ortho = false;
  render(v);
  Point3F screen;
  // The point lies beside the camera at distance 0 along its forward vector, so a perspective
  // projection would divide by zero and project has to report failure.
  EXPECT_FALSE(v->project(cam.getPosition() + cam.getRightVector(), &screen)) << "on the camera's own plane";
}

}  // namespace
