// The game's 3-D view: the effect-mode methods, the shader lookup and its lines, which shader each
// mode draws through, the effect pass as the device records it, its texture and target, the
// screen flash after the view, and the mouse line test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/frameAllocator.h"
#include "console/sim/simSet.h"
#include "game/waterBlock.h"
#include "gfx/gfxVertexBuffer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "screenEffects/gameTSCtrl.h"
#include "screenEffects/screenEffectsFixture.h"

// A client scene object that notes, when the scene asks it to prepare, where drawing goes.
class DrawTargetProbe : public SceneObject {
  typedef SceneObject Parent;

public:
  DECLARE_CONOBJECT(DrawTargetProbe);
  // The flag is set in the constructor because registerObject runs onAdd, and onAdd already calls
  // addToScene, so the object has to count as a ghost before it is registered.
  DrawTargetProbe() { mNetFlags.set(IsGhost); }
  bool onAdd() override {
    if (!Parent::onAdd())
      return false;
    addToScene();
    return true;
  }
  void onRemove() override {
    removeFromScene();
    Parent::onRemove();
  }
  // The readings are taken here because the effect pass has its target bound while the scene is
  // being prepared and has popped it by the time renderWorld returns. The tests read the stored
  // values afterwards. Returning false leaves the probe with nothing to draw itself.
  bool prepRenderImage(SceneState*, U32) override {
    prepared++;
    drawTarget = GFX->getDrawTargetId();
    waterMark = FrameAllocator::getWaterMark();
    // The count restarts with each call and covers the log since the last clearLog. drawWorld
    // empties the log just before rendering, so this is the number of clears in the same frame
    // ahead of the scene.
    clearsBefore = 0;
    for (const GFXLogEntry& e : GFX->getLog())
      if (e.op == GFXLogOp::Clear) clearsBefore++;
    // The cast gives null when the active target is not a texture target. In that case
    // defaultDepth keeps its earlier value, which is false on a new probe.
    if (auto* target = dynamic_cast<GFXTextureTarget*>(GFX->getActiveRenderTarget()))
      defaultDepth = target->usesDefaultDepthStencil();
    return false;
  }
  U32 prepared = 0;
  U32 drawTarget = 0;
  // Starts away from the expected 0, so a test that sees 0 knows that prepRenderImage really ran
  // and read the allocator.
  U32 waterMark = 99;
  U32 clearsBefore = 0;
  bool defaultDepth = false;
};
IMPLEMENT_CONOBJECT(DrawTargetProbe);

// A reflective object that notes how far the device's log had come when its reflection was updated.
class ReflectionProbe : public SceneObject {
  typedef SceneObject Parent;

public:
  DECLARE_CONOBJECT(ReflectionProbe);
  void updateReflection() override {
    updates++;
    // With the log emptied at the start of drawWorld, this is the number of device calls the frame
    // made before it reached the reflections.
    logSize = GFX->getLog().size();
  }
  U32 updates = 0;
  size_t logSize = 0;
};
IMPLEMENT_CONOBJECT(ReflectionProbe);

namespace {

// The order of lookup is not the order of the modes. nightVision is looked up first but is mode 4,
// and playerDamage is third but is mode 1. From DownSample4x4Shader on, the modes the tests name
// are the index here plus one, for example Sincity at index 17 is mode 18.
const char* const sLookupOrder[] = {"nightVision",  "heatVision", "playerDamage", "greyScale", "DownSample4x4Shader",
                                    "Embossed",     "Waves",      "ScreenTiling", "midnight",  "screenblur",
                                    "Laplace",      "RadialBlur", "blackandwhite", "halfscreen", "SharpenWorld",
                                    "Invert",       "posterize",  "Sincity",      "Bloomblur"};

class GameTSCtrlTest : public ScreenEffectsTest {
protected:
  void SetUp() override {
    ScreenEffectsTest::SetUp();
    view = makeView();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use the view
    // without checking it again.
    ASSERT_NE(view, nullptr);
  }

  // Creates one ShaderData per name through script, with file names built from that name, and
  // leaves out the one given in except. The name is wrapped in a std::string so that the text is
  // compared, not the pointers. Call it before initShaders, which does the lookup.
  void defineShaders(const char* except = nullptr) {
    for (const char* name : sLookupOrder)
      if (!except || std::string(name) != except)
        eval(std::string("new ShaderData(") + name + ") { DXVertexShaderFile = \"shaders/" + name +
             "V.hlsl\"; DXPixelShaderFile = \"shaders/" + name + "P.hlsl\"; pixVersion = 2.0; };");
  }
  DrawTargetProbe* makeProbe() {
    auto* probe = new DrawTargetProbe;
    EXPECT_TRUE(probe->registerObject());
    return probe;
  }
  // One world render of the view over its extent, as its 3-D frame calls it.
  void drawWorld(const RectI& update = RectI(0, 0, 800, 600)) {
    // The scene graph gets the view's own extent, whatever update rectangle is passed. The log is
    // cleared after that, so it holds the calls of this one render when the test reads it.
    gClientSceneGraph->setDisplayTargetResolution(view->getExtent());
    gfx->clearLog();
    view->renderWorld(update);
  }
  // The log as short texts, the ops the effect pass is made of.
  std::vector<std::string> passLog() const {
    // Turns the log into texts that compare as one list, so a failing test shows which step is
    // missing or out of order. Ops without a case are dropped, Clear among them, which is why the
    // absence of a clear is tested through the probe's clearsBefore.
    std::vector<std::string> out;
    auto n = [](S32 v) { return std::to_string(v); };
    for (const GFXLogEntry& e : gfx->getLog()) {
      switch (e.op) {
        case GFXLogOp::SetRenderState: out.push_back("state " + n(e.state) + "=" + n(e.value)); break;
        case GFXLogOp::PushActiveTarget: out.push_back("push target"); break;
        case GFXLogOp::SetActiveTarget: out.push_back("target " + n(S32(e.objectId))); break;
        case GFXLogOp::PopActiveTarget: out.push_back("pop target"); break;
        case GFXLogOp::SetClipRect: out.push_back("clip " + n(e.rect.extent.x) + "x" + n(e.rect.extent.y)); break;
        case GFXLogOp::SetProjectionMatrix: out.push_back("projection"); break;
        case GFXLogOp::PushWorldMatrix: out.push_back("push world"); break;
        case GFXLogOp::SetWorldMatrix: out.push_back("world"); break;
        case GFXLogOp::PopWorldMatrix: out.push_back("pop world"); break;
        // The log entry reuses its fields by op. Here state is the first constant register and
        // count the number of registers, so a 4x4 matrix at register 0 reads "vs consts 0+4".
        case GFXLogOp::SetVertexShaderConst: out.push_back("vs consts " + n(e.state) + "+" + n(S32(e.count))); break;
        case GFXLogOp::SetShader: out.push_back("shader " + n(S32(e.objectId))); break;
        case GFXLogOp::SetTexture: out.push_back("texture " + n(e.stage) + "=" + n(S32(e.objectId))); break;
        case GFXLogOp::SetVertexBuffer: out.push_back("vb"); break;
        case GFXLogOp::DrawPrimitive:
          // For a draw, state is the primitive type, start the first vertex and count the number
          // of primitives, so a quad drawn as a fan of two triangles ends in "0+2".
          out.push_back("draw " + n(e.state) + " " + n(S32(e.start)) + "+" + n(S32(e.count)));
          break;
        case GFXLogOp::DisableShaders: out.push_back("shaders off"); break;
        case GFXLogOp::SetupGenericState: out.push_back("generic state"); break;
        default: break;
      }
    }
    return out;
  }
  // Searches from the end of the log, so it gives the last shader bound in the frame. It returns 0
  // if no shader was bound.
  U32 activeShader() const {
    for (auto it = gfx->getLog().rbegin(); it != gfx->getLog().rend(); ++it)
      if (it->op == GFXLogOp::SetShader) return it->objectId;
    return 0;
  }

  GameTSCtrl* view = nullptr;
};

// Toggling adds one and goes back to 0 from the last mode or anything above it, so 18 gives 19
// while 19 and 25 give 0. S32_MAX must take the same way, since adding one to it would overflow.
// Setting cuts the fraction towards zero and clamps to the S32 range, but not to the range of
// modes: -1.5 is stored as -1. Text that is no number gives 0.
TEST_F(GameTSCtrlTest, EffectModeMethodsReadTheirArgumentAndStayInRange) {
  struct Case {
    const char* call;
    S32 from;
    S32 to;
  } cases[] = {
      {"toggleEffectMode(0)", 18, 19},       {"toggleEffectMode(0)", 19, 0},
      {"toggleEffectMode(0)", 25, 0},        {"toggleEffectMode(0)", -3, -2},
      {"setEffectMode(\"2.9\")", 0, 2},      {"setEffectMode(\"-1.5\")", 0, -1},
      {"setEffectMode(\"abc\")", 7, 0},      {"setEffectMode(\"1e30\")", 0, S32_MAX},
      {"setEffectMode(\"-1e30\")", 0, S32_MIN}, {"setEffectMode(\"1e39\")", 0, S32_MAX},
      {"resetEffectMode(1)", 12, 0},         {"toggleEffectMode(0)", S32_MAX, 0},
  };
  for (const Case& c : cases) {
    // The field is written directly so that a case can start from values such as 25 or -3 without
    // relying on the method under test.
    view->mEffectMode = c.from;
    eval(std::string("PlayGui.") + c.call + ";");
    EXPECT_EQ(view->mEffectMode, c.to) << c.call << " from " << c.from;
    EXPECT_EQ(eval("return PlayGui.getEffectMode(0);"), std::to_string(c.to));
  }
  // NaN compares false with both limits, so a clamp alone would let it through to the integer
  // conversion, where the result is undefined. It needs its own way to 0.
  EXPECT_EQ(GameTSCtrl::effectModeFromText("nan"), 0);
}

// The methods take exactly one argument, even those that make no use of its value. With none or
// two, the console prints the usage line as a warning and does not enter the method.
TEST_F(GameTSCtrlTest, EffectModeMethodsRefuseAMissingOrExtraArgument) {
  struct Case {
    const char* method;
    const char* usage;
  } cases[] = {
      {"toggleEffectMode", "GameTSCtrl.setEffectMode(value)"},
      {"setEffectMode", "GameTSCtrl.setEffectMode(value)"},
      {"resetEffectMode", "GameTSCtrl.resetEffectMode(value)"},
      {"getEffectMode", "GameTSCtrl.getEffectMode(value)"},
      {"initShaders", "GameTSCtrl.initShaders(value)"},
  };
  for (const Case& c : cases) {
    for (const char* args : {"", "1, 2"}) {
      // 5 is a value that a method body would disturb: toggling would leave 6, resetting or
      // initShaders 0, and setting from "1, 2" would leave 1. The getter cannot be caught this
      // way.
      view->mEffectMode = 5;
      clearLines();
      eval(std::string("PlayGui.") + c.method + "(" + args + ");");
      EXPECT_EQ(view->mEffectMode, 5) << c.method << "(" << args << ")";
      EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, std::string("usage: ") + c.usage)) << c.method;
      // No shaders are defined in this test, so an initShaders that had run would have printed
      // error lines.
      EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty()) << "the body did not run";
    }
  }
}

TEST_F(GameTSCtrlTest, InitShadersPrintsALineForEveryMissingShaderInLookupOrder) {
  // Starts from a mode other than 0, so the check at the end shows that initShaders resets it even
  // when no shader is found.
  view->mEffectMode = 4;
  eval("PlayGui.initShaders(0);");
  const std::vector<std::string> expected = {
      "*** Night Effect Vision Shader ERROR - Shader Data not found!!",
      "Heat Effect Vision Shader ERROR - no shader data!!",
      "*** Player Damage Vision Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "***  Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "***  Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
      "***  Shader ERROR - Shader Data not found!!",
      "*** Shader ERROR - Shader Data not found!!",
  };
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), expected);
  // The total equals the number of error lines, so nothing was printed at another level either.
  EXPECT_EQ(lines().size(), expected.size());
  EXPECT_EQ(view->mEffectMode, 0);
  for (S32 mode = 1; mode <= GameTSCtrl::EffectModeCount; mode++) EXPECT_EQ(view->getEffectShader(mode), nullptr);
}

TEST_F(GameTSCtrlTest, InitShadersFindsEveryShaderDataAndCountsAnotherClassAsMissing) {
  // Of the nineteen shaders looked up, seven print a line when they are found and the others stay
  // silent. A missing shader prints a line in each of the nineteen cases.
  const std::vector<std::string> found = {"Night Effect Vision LOADED!!", "Heat Effect Vision LOADED!!",
                                          "PLAYER DAMAGE Vision LOADED!!", "Grey Scale Vision LOADED!!",
                                          "bloom shader LOADED!!", "bloom shader LOADED!!", "bloom shader LOADED!!"};
  defineShaders();
  clearLines();
  eval("PlayGui.initShaders(0);");
  // The found lines come out at error level too, so both outcomes are read from the same list and
  // their order can be compared.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), found);
  for (const char* name : sLookupOrder) {
    ShaderData* data = nullptr;
    ASSERT_TRUE(Sim::findObject(name, data));
    EXPECT_NE(data->getShader(), nullptr) << name << " was initialised";
  }
  for (F32 c : view->mQuadColor) EXPECT_EQ(c, 1.0f);

  // The found lines print whatever the shaders' own start-up made of them.
  eval("Embossed.delete(); new ScriptObject(Embossed);");
  // Both names now resolve to objects that are not ShaderData, so the typed lookup must leave the
  // entries null instead of casting blindly.
  eval("Waves.delete(); new SimObject(Waves);");
  gfx->injectCreationFailure(GFXCreateKind::Shader, -1);
  eval("new ShaderData(StrayShader);");
  view->mEffectMode = 7;
  clearLines();
  eval("PlayGui.initShaders(0);");
  // Eight lines are expected where there were seven: losing Embossed and Waves takes away one
  // found line, as one of the two is silent when found, and adds two errors, so 7 - 1 + 2 = 8.
  std::vector<std::string> expected = {found[0], found[1], found[2], found[3], found[4],
                                       "*** Shader ERROR - Shader Data not found!!",
                                       "*** Shader ERROR - Shader Data not found!!", found[6]};
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), expected);
  EXPECT_EQ(view->getEffectShader(6), nullptr) << "Embossed";
  EXPECT_EQ(view->getEffectShader(7), nullptr) << "Waves";
  EXPECT_NE(view->getEffectShader(8), nullptr) << "ScreenTiling";
  EXPECT_EQ(view->mEffectMode, 0);
}

// The cases past the ends, -1 and 20, matter because setEffectMode can store them. The shader
// lookup has to treat them as having no shader, as it does mode 0, and must not index its entries
// with them.
TEST_F(GameTSCtrlTest, EachModeDrawsThroughItsOwnShaderAndOtherModesDrawPlainly) {
  defineShaders();
  eval("PlayGui.initShaders(0);");
  struct Case {
    S32 mode;
    const char* shader;   // null: the plain view
  } cases[] = {{1, "playerDamage"}, {4, "nightVision"}, {5, "DownSample4x4Shader"}, {19, "Bloomblur"},
               {3, "heatVision"},   {0, nullptr},       {-1, nullptr},           {20, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    view->mEffectMode = c.mode;
    // The counter is read before the render because it runs on from case to case. A rise of
    // exactly one shows that the effect pass does not draw the scene a second time.
    const U32 frame = gClientSceneGraph->getCurrentFrame();
    drawWorld();
    EXPECT_EQ(gClientSceneGraph->getCurrentFrame(), frame + 1) << "the scene is drawn once either way";
    if (c.shader) {
      ShaderData* data = nullptr;
      ASSERT_TRUE(Sim::findObject(c.shader, data));
      EXPECT_EQ(activeShader(), data->getShader()->getId());
      continue;
    }
    // The plain view works straight on the current target: it pushes none, binds no shader and
    // sets the clip once, to the update rectangle.
    EXPECT_TRUE(logOf(GFXLogOp::PushActiveTarget).empty());
    EXPECT_TRUE(logOf(GFXLogOp::SetShader).empty());
    const auto clips = logOf(GFXLogOp::SetClipRect);
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].rect, RectI(0, 0, 800, 600));
  }
}

// Two ways of having nothing to draw with: mode 18 has no ShaderData, and mode 8 has one whose
// getShader returns null. Both must be noticed before a target is pushed, or the scene would end
// up in a texture that is never drawn back.
TEST_F(GameTSCtrlTest, AModeWithoutItsShaderOrItsShaderObjectDrawsPlainly) {
  defineShaders("Sincity");
  // Without shader support the shaders found get no shader object.
  gfx->setAdapterType(OpenGL);
  eval("PlayGui.initShaders(0);");
  ShaderData* tiling = nullptr;
  ASSERT_TRUE(Sim::findObject("ScreenTiling", tiling));
  ASSERT_EQ(tiling->getShader(), nullptr);
  // The device supports shaders again for the renders, so the missing shader object is the sole
  // reason for mode 8 to draw plainly.
  gfx->setAdapterType(Direct3D9);
  for (S32 mode : {18, 8}) {
    view->mEffectMode = mode;
    drawWorld();
    EXPECT_TRUE(logOf(GFXLogOp::PushActiveTarget).empty()) << mode;
    EXPECT_EQ(logOf(GFXLogOp::SetClipRect).size(), 1u) << mode;
  }
}

TEST_F(GameTSCtrlTest, TheEffectPassRendersTheSceneIntoItsTextureAndDrawsItBackThroughTheShader) {
  defineShaders();
  eval("PlayGui.initShaders(0);");
  view->mEffectMode = 2;
  DrawTargetProbe* probe = makeProbe();
  // The reflective set with a water block in it and a probe one set deeper.
  auto* water = new WaterBlock;
  ASSERT_TRUE(water->registerObject());
  Sim::getReflectiveSet()->addObject(water);
  auto* nested = new SimSet;
  ASSERT_TRUE(nested->registerObject());
  Sim::getReflectiveSet()->addObject(nested);
  auto* mirror = new ReflectionProbe;
  ASSERT_TRUE(mirror->registerObject());
  nested->addObject(mirror);
  // A mark other than 0, so the later checks show that the render resets the allocator, and does
  // so before the scene is prepared.
  FrameAllocator::setWaterMark(40);
  drawWorld(RectI(0, 0, 800, 600));
  EXPECT_EQ(water->getReflectionUpdateCount(), 1u);
  EXPECT_EQ(mirror->updates, 1u);
  // The two entries are the depth enable and depth function states that open the expected list
  // below. The third entry there is the cull mode.
  EXPECT_EQ(mirror->logSize, 2u) << "after the depth test is set up, before culling goes off";

  GFXTextureObject* tex = view->mEffectTexture;
  ASSERT_NE(tex, nullptr);
  ASSERT_TRUE(view->mTextureTarget);
  EXPECT_EQ(tex->getSize(), Point2I(800, 600));
  EXPECT_EQ(tex->getFormat(), GFXFormatR8G8B8X8);
  EXPECT_EQ(tex->getProfile(), &GFXDefaultRenderTargetProfile);
  EXPECT_EQ(tex->getMipLevels(), 1u);
  EXPECT_EQ(FrameAllocator::getWaterMark(), 0u);

  ASSERT_EQ(probe->prepared, 1u);
  EXPECT_EQ(probe->drawTarget, tex->getId()) << "the scene went into the effect texture";
  EXPECT_TRUE(probe->defaultDepth);
  EXPECT_EQ(probe->waterMark, 0u);
  EXPECT_EQ(probe->clearsBefore, 0u) << "the target is not cleared";
  EXPECT_EQ(view->mTextureTarget->getTexture(GFXTextureTarget::Color0), nullptr) << "detached afterwards";
  EXPECT_EQ(view->mTextureTarget->getTexture(GFXTextureTarget::DepthStencil), nullptr);

  ShaderData* grey = nullptr;
  ASSERT_TRUE(Sim::findObject("greyScale", grey));
  auto n = [](S32 v) { return std::to_string(v); };
  // The order carries the pass. The target is pushed before the scene and popped after it, so the
  // quad lands on the view's own target. The depth test goes off before the quad so that depth
  // values cannot reject it. The matrices and constants are in place before the shader, texture
  // and vertices are bound, and shaders and states are put back after the draw, so later drawing
  // does not inherit them.
  const std::vector<std::string> expected = {
      "state " + n(GFXRSZEnable) + "=1",
      "state " + n(GFXRSZFunc) + "=" + n(GFXCmpLessEqual),
      "state " + n(GFXRSCullMode) + "=" + n(GFXCullNone),
      "state " + n(GFXRSFillMode) + "=" + n(GFXFillSolid),
      "push target",
      "target " + n(S32(tex->getId())),
      "state " + n(GFXRSFillMode) + "=" + n(GFXFillSolid),
      "pop target",
      "clip 800x600",
      "state " + n(GFXRSZEnable) + "=0",
      "state " + n(GFXRSZFunc) + "=" + n(GFXCmpLessEqual),
      "projection",
      "push world",
      "world",
      "vs consts 0+4",
      "shader " + n(S32(grey->getShader()->getId())),
      "texture 0=" + n(S32(tex->getId())),
      "vb",
      "draw " + n(GFXTriangleFan) + " 0+2",
      "shaders off",
      "generic state",
      "pop world",
  };
  EXPECT_EQ(passLog(), expected);
  EXPECT_TRUE(gfx->getProjectionMatrix().isIdentity()) << "left as identity";
  // Registers c0 to c3 must hold the identity, because the quad's corners are already in clip
  // space, from -1 to 1, and have to reach the screen unchanged.
  for (U32 r = 0; r < 4; r++) {
    const Point4F c = gfx->getVertexShaderConstF(r);
    const F32 row[4] = {c.x, c.y, c.z, c.w};
    for (U32 i = 0; i < 4; i++) EXPECT_EQ(row[i], r == i ? 1.0f : 0.0f) << "c" << r;
  }
  // The quad: a fan over the whole view, its texture the right way up, in the quad colour.
  GFXVertexBuffer* vb = gfx->getVertexBuffer();
  ASSERT_NE(vb, nullptr);
  ASSERT_EQ(vb->getNumVerts(), 4u);
  const auto* v = reinterpret_cast<const GFXVertexPCT*>(vb->getData());
  // Columns are x, y, z, u, v. Clip space has y pointing up and the texture has v pointing down,
  // so v is the reverse of y: the top left corner (-1, 1) reads texel corner (0, 0) and the bottom
  // left (-1, -1) reads (0, 1).
  const F32 expectedVerts[4][5] = {{-1, -1, 0, 0, 1}, {-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(v[i].point, Point3F(expectedVerts[i][0], expectedVerts[i][1], expectedVerts[i][2])) << i;
    EXPECT_EQ(v[i].texCoord.x, expectedVerts[i][3]) << i;
    EXPECT_EQ(v[i].texCoord.y, expectedVerts[i][4]) << i;
    EXPECT_EQ(v[i].color, ColorI(255, 255, 255, 255));
  }
  probe->deleteObject();

  // A "reflectiveSet" that is not a set is no set to walk.
  Sim::getReflectiveSet()->assignName("");
  // The name now leads to an object that is not a SimSet. The mirror's count stays at 1 from the
  // first render, which shows that the walk was skipped.
  eval("new SimObject(reflectiveSet);");
  drawWorld(RectI(0, 0, 800, 600));
  EXPECT_EQ(mirror->updates, 1u);
  EXPECT_FALSE(logOf(GFXLogOp::SetShader).empty()) << "the pass goes on";
}

// The renders cover a repeated mode, a plain frame between two effects, a change of mode and a
// resize. None of them may create a second texture or target.
TEST_F(GameTSCtrlTest, TheTextureAndTargetAreMadeOnceAndKeptUntilTheViewGoes) {
  defineShaders();
  eval("PlayGui.initShaders(0);");
  const U32 texturesBefore = gfx->getTextureCount();
  view->mEffectMode = 19;
  drawWorld();
  // Plain pointers, so the test holds no reference of its own. A counted one would keep the
  // texture alive after the view is deleted and upset the last count.
  GFXTextureObject* tex = view->mEffectTexture;
  GFXTextureTarget* target = view->mTextureTarget;
  ASSERT_NE(tex, nullptr);
  drawWorld();
  view->mEffectMode = 0;
  drawWorld();
  view->mEffectMode = 3;
  view->resize(Point2I(0, 0), Point2I(1024, 768));
  drawWorld(RectI(0, 0, 1024, 768));
  EXPECT_EQ(view->mEffectTexture.getPointer(), tex) << "the first size is kept across resizes";
  EXPECT_EQ(view->mTextureTarget.getPointer(), target);
  EXPECT_EQ(tex->getSize(), Point2I(800, 600));
  EXPECT_EQ(gfx->getTextureCount(), texturesBefore + 1);
  view->deleteObject();
  gfx->resetState();   // the device lets go of what it had bound
  EXPECT_EQ(gfx->getTextureCount(), texturesBefore);
}

TEST_F(GameTSCtrlTest, AFrameWhoseTextureCannotBeMadeDrawsPlainlyAndTheNextTriesAgain) {
  defineShaders();
  eval("PlayGui.initShaders(0);");
  view->mEffectMode = 1;
  struct Case {
    const char* what;
    GFXCreateKind kind;
  } cases[] = {{"texture", GFXCreateKind::Texture}, {"target", GFXCreateKind::Target}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both handles are emptied so that the frame has to create both again, which gives the
    // injected failure something to hit in either case.
    view->mEffectTexture = nullptr;
    view->mTextureTarget = nullptr;
    gfx->injectCreationFailure(c.kind);
    clearLines();
    drawWorld();
    EXPECT_TRUE(logOf(GFXLogOp::SetShader).empty());
    EXPECT_EQ(logOf(GFXLogOp::SetClipRect).size(), 1u) << "the plain view";
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);
    // The injected failure was used up by the frame before. This frame gets its texture only
    // because the failed one left nothing behind that counts as made.
    drawWorld();
    EXPECT_FALSE(logOf(GFXLogOp::SetShader).empty()) << "the next frame has its texture";
  }
  // A view of no size has nothing to draw into, and says nothing about it.
  view->mEffectTexture = nullptr;
  view->resize(Point2I(0, 0), Point2I(0, 0));
  clearLines();
  gClientSceneGraph->setDisplayTargetResolution(Point2I(0, 0));
  gfx->clearLog();
  view->renderWorld(RectI(0, 0, 0, 0));
  EXPECT_TRUE(logOf(GFXLogOp::SetShader).empty());
  EXPECT_TRUE(lines().empty());
}

TEST_F(GameTSCtrlTest, TheScreenFlashFollowsOnlyAViewThatHadACamera) {
  startGame();
  client->setDamageFlash(0.5f);
  const RectI update(0, 0, 800, 600);
  // The counter is global and may already have been moved by earlier tests, so the checks are
  // relative to its value now.
  const S32 frames = Con::getIntVariable("$TSControl::frameCount");
  renderView(view);
  EXPECT_EQ(Con::getIntVariable("$TSControl::frameCount"), frames + 1);
  auto fills = logOf(GFXLogOp::DrawRectFill);
  ASSERT_EQ(fills.size(), 1u);
  // The flash of 0.5 becomes the alpha of a red fill: 0.5 * 255 = 127.5, rounded to 128.
  EXPECT_EQ(fills[0].color, ColorI(255, 0, 0, 128));
  EXPECT_EQ(fills[0].rect, update);
  EXPECT_EQ(gfx->getViewport(), update);

  // Without a control object there is no camera: no view, no flash.
  server->setControlObject(nullptr);
  // The client learns of the lost control object through the connection, so the packet has to be
  // sent before the client side is checked or rendered.
  server->sendPacket();
  ASSERT_EQ(client->getControlObject(), nullptr);
  renderView(view);
  EXPECT_TRUE(logOf(GFXLogOp::DrawRectFill).empty());
  // Still one above the start: the second renderView did not count as a frame.
  EXPECT_EQ(Con::getIntVariable("$TSControl::frameCount"), frames + 1);
}

TEST_F(GameTSCtrlTest, TheMouseLineTestRunsFromTheCameraUnlessFrozen) {
  startGame();
  renderView(view);   // saves the matrices the unprojection uses
  GuiEvent event;
  // The middle of the 800x600 view, so the line runs straight ahead from the camera: from the
  // origin along +y for 1000 units. The end point comes from an unprojection and is compared with
  // a tolerance.
  event.mousePoint.set(400, 300);
  view->onMouseMove(event);
  const GameTSCtrl::Globals& g = GameTSCtrl::globals();
  EXPECT_EQ(g.lineTestStart, Point3F(0.0f, 0.0f, 0.0f));
  EXPECT_NEAR(g.lineTestEnd.x, 0.0f, 1e-3f);
  EXPECT_NEAR(g.lineTestEnd.y, 1000.0f, 1e-3f);
  EXPECT_NEAR(g.lineTestEnd.z, 0.0f, 1e-3f);

  eval("snapToggle();");
  EXPECT_TRUE(g.freezeMouseRay);
  // With the camera at x = 5 a test that still ran would start at (5, 0, 0), so an unchanged start
  // proves that the freeze holds.
  CameraTestObject::camera().setPosition(Point3F(5.0f, 0.0f, 0.0f));
  view->onMouseMove(event);
  EXPECT_EQ(g.lineTestStart, Point3F(0.0f, 0.0f, 0.0f)) << "frozen";
  eval("snapToggle();");
  EXPECT_FALSE(g.freezeMouseRay);

  server->setControlObject(nullptr);
  server->sendPacket();
  // The ray is no longer frozen and the camera still stands at x = 5, so the start stays at the
  // origin here purely because there is no control object to take a transform from.
  view->onMouseMove(event);
  EXPECT_EQ(g.lineTestStart, Point3F(0.0f, 0.0f, 0.0f)) << "no camera transform";
  clearLines();
  eval("snapToggle(1);");
  EXPECT_FALSE(g.freezeMouseRay) << "snapToggle takes no argument";
}

}  // namespace
