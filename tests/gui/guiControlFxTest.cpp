// Control effects: the grid built for the canvas size, the shader constants from the simulation
// clock, the start and stop paths with their warnings, the device state around the draw-back,
// and the capture of a control's drawing into its texture.

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/gfxDevice.h"
#include "guiTestFixture.h"
#include "materials/shaderData.h"
#include "platform/platformClocks.h"
#include "platform/platformWindow.h"

namespace {

// Runs control effects against the test device and reads the results from its log, states and
// shader registers. The fixture puts a 100 by 100 control on an 800 by 600 canvas, since an effect
// cannot start without one. Starting an effect sets up its grid, texture and render target; while
// it runs, the pre-render hook turns drawing into that texture, and the post-render hook restores
// the target and draws the texture back over the grid. Many tests clear the log just before the
// step they measure, so earlier entries do not count.
class GuiControlFxTest : public GuiTest {
protected:
  void SetUp() override {
    GuiTest::SetUp();
    canvas = makeCanvas();
    content = make<GuiControl>("Content", nullptr, RectI(0, 0, 800, 600));
    canvas->setContentControl(content);
    fx = make<GuiControl>("FxCtrl", content, RectI(10, 10, 100, 100));
  }
  // Returns a registered ShaderData that the root group then holds, or null when registration
  // fails. On that path nothing else holds the object yet, so it is deleted here.
  ShaderData* makeShader(const char* name) {
    auto* data = new ShaderData;
    if (!data->registerObject(name)) {
      delete data;
      return nullptr;
    }
    Sim::getRootGroup()->addObject(data);
    return data;
  }
  // The result points into the device's log, so use it before the log is cleared or grows.
  std::vector<const GFXLogEntry*> entries(GFXLogOp op) {
    std::vector<const GFXLogEntry*> out;
    for (const GFXLogEntry& e : GFX->getLog())
      if (e.op == op)
        out.push_back(&e);
    return out;
  }
  void setTime(U32 ms) { Platform::clocks().simTime = ms; }
  static void expectConst(const Point4F& got, F32 x, F32 y, F32 z, F32 w) {
    EXPECT_FLOAT_EQ(got.x, x);
    EXPECT_FLOAT_EQ(got.y, y);
    EXPECT_FLOAT_EQ(got.z, z);
    EXPECT_FLOAT_EQ(got.w, w);
  }
  GuiCanvas* canvas = nullptr;
  GuiControl* content = nullptr;
  GuiControl* fx = nullptr;
};

// The grid is one triangle strip of n columns by n rows. Column 0 takes 2(n + 1) vertices and each
// later column 2n + 1, because it goes on from the seam: for n = 10, 22 + 9 * 21 = 211. A strip
// has two triangles fewer than vertices, here 209.
TEST_F(GuiControlFxTest, GridSnakesThroughTheCanvasWithOffsetPositions) {
  struct Case {
    S32 w, h, n;
    F32 offset;
  };
  const Case cases[] = {{800, 600, 1, 0.5f}, {800, 600, 10, 0.5f}, {800, 600, 10, 0.0f}, {640, 480, 3, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " N" + std::to_string(c.n) + " o" +
                 std::to_string(c.offset));
    // Size, offset and step go in before the start, which builds the grid from them. From the
    // second row on the effect is already running, and starting it again rebuilds the grid.
    PlatformWindow::get().setClientExtent(Point2I(c.w, c.h));
    GFX->setFillConventionOffset(c.offset);
    fx->mGridStep = c.n;
    fx->setFxActive(true);
    ASSERT_TRUE(fx->mFxActive);
    const U32 n = U32(c.n);
    ASSERT_EQ(fx->mFxGrid.getNumVerts(), n * (2 * n + 1) + 1);
    const GFXVertexPT* v = fx->mFxGrid.getVertices();
    const F32 cellW = F32(c.w) / F32(n);
    // Positions are the texture coordinates scaled back, less the device's offset.
    for (U32 i = 0; i < fx->mFxGrid.getNumVerts(); ++i) {
      EXPECT_FLOAT_EQ(v[i].point.x, v[i].texCoord.x * F32(c.w) - c.offset) << i;
      EXPECT_FLOAT_EQ(v[i].point.y, v[i].texCoord.y * F32(c.h) - c.offset) << i;
      EXPECT_EQ(v[i].point.z, 0.0f);
    }
    // Column 0 runs down from the top, the last column ends at the far edge.
    EXPECT_FLOAT_EQ(v[0].texCoord.x * F32(c.w), 0.0f);
    // The far edges stop at the last pixel, not at the full size. With n = 1 the cell is 800 wide
    // and this vertex is held at 799; with n = 10 it is a plain 80.
    EXPECT_FLOAT_EQ(v[1].texCoord.x * F32(c.w), getMin(cellW, F32(c.w - 1)));
    EXPECT_FLOAT_EQ(v[0].texCoord.y, 0.0f);
    EXPECT_FLOAT_EQ(v[2 * n].texCoord.y * F32(c.h), F32(c.h - 1));
    const GFXVertexPT& lastV = v[fx->mFxGrid.getNumVerts() - 1];
    EXPECT_FLOAT_EQ(lastV.texCoord.x * F32(c.w), F32(c.w - 1));
    // Each column after the first starts on the previous column's last right vertex.
    for (U32 j = 1; j < n; ++j) {
      // Index of the last right-hand vertex of column j - 1: for n = 10 it is 21 when j = 1 and 42
      // when j = 2. The vertex after it has the same y, so the strip turns at the edge and runs
      // back the other way.
      const U32 seam = 2 * (n + 1) + (j - 1) * (2 * n + 1) - 1;
      EXPECT_FLOAT_EQ(v[seam].texCoord.x * F32(c.w), getMin(F32(j) * cellW, F32(c.w - 1))) << j;
      EXPECT_FLOAT_EQ(v[seam + 1].texCoord.y, v[seam].texCoord.y) << j;
    }
    GFX->clearLog();
    fx->renderFx();
    const auto draws = entries(GFXLogOp::DrawPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->count, n * (2 * n + 1) - 1);
    EXPECT_EQ(draws[0]->state, GFXTriangleStrip);
  }
}

// Pins the grid to plain numbers. The half-pixel offset moves positions alone: the last vertex
// sits at 799 - 0.5 = 798.5 while its texture coordinate stays 799 / 800.
TEST_F(GuiControlFxTest, TheDefaultGridOnAnOrdinaryCanvas) {
  fx->setFxActive(true);
  const GFXVertexPT* v = fx->mFxGrid.getVertices();
  ASSERT_EQ(fx->mFxGrid.getNumVerts(), 211u);
  // Column 0 from x 0 to 80; the first row at y 0, the last at 599; the last column 720 to 799.
  EXPECT_FLOAT_EQ(v[0].point.x, -0.5f);
  EXPECT_FLOAT_EQ(v[1].point.x, 79.5f);
  EXPECT_FLOAT_EQ(v[20].point.y, 598.5f);
  EXPECT_FLOAT_EQ(v[209].point.x, 719.5f);
  EXPECT_FLOAT_EQ(v[210].point.x, 798.5f);
  EXPECT_FLOAT_EQ(v[210].texCoord.x, 799.0f / 800.0f);
}

// The effect starts at 1000 and is drawn at 2500, so the running time is 1500. The generator's
// period of 1000 leaves 500 ms, which between 0 and 1 gives the value 0.5. In the second register
// the middle sine and cosine take the time in seconds, 1.5, and the last cosine takes the
// generated 0.5.
TEST_F(GuiControlFxTest, ConstantsFollowTheSimulationClock) {
  ShaderData* shader = makeShader("WaveShader");
  setTime(1000);
  eval("FxCtrl.setFx(WaveShader); FxCtrl.setFxGen(0, 1, 1000); FxCtrl.setFxVars(\"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 "
       "16\"); FxCtrl.startFx();");
  canvas->setCursorPos(Point2I(200, 300));
  setTime(2500);
  GFX->clearLog();
  fx->renderFx();
  EXPECT_EQ(GFX->getShader(), nullptr);   // switched off again afterwards
  EXPECT_EQ(entries(GFXLogOp::SetShader).size(), 1u);
  const F32 t = 1500.0f;
  expectConst(GFX->getVertexShaderConstF(8), t, std::cos(t), std::sin(t), 500.0f);
  expectConst(GFX->getPixelShaderConstF(4), t, std::cos(t), std::sin(t), 500.0f);
  expectConst(GFX->getVertexShaderConstF(9), 0.5f, std::cos(1.5f), std::sin(1.5f), std::cos(0.5f));
  expectConst(GFX->getPixelShaderConstF(5), 0.5f, std::cos(1.5f), std::sin(1.5f), std::cos(0.5f));
  // Vertex shaders get the cursor in pixels, pixel shaders as a share of the canvas: 200 / 800 =
  // 0.25 and 300 / 600 = 0.5.
  EXPECT_FLOAT_EQ(GFX->getVertexShaderConstF(10).x, 200.0f);
  EXPECT_FLOAT_EQ(GFX->getVertexShaderConstF(10).y, 300.0f);
  EXPECT_FLOAT_EQ(GFX->getPixelShaderConstF(6).x, 0.25f);
  EXPECT_FLOAT_EQ(GFX->getPixelShaderConstF(6).y, 0.5f);
  // Variable k sits in vertex register 4 + k/4 and pixel register k/4, component k mod 4.
  for (S32 k = 0; k < 16; ++k) {
    const Point4F vr = GFX->getVertexShaderConstF(U32(4 + k / 4));
    const Point4F pr = GFX->getPixelShaderConstF(U32(k / 4));
    const F32 comps[2][4] = {{vr.x, vr.y, vr.z, vr.w}, {pr.x, pr.y, pr.z, pr.w}};
    EXPECT_FLOAT_EQ(comps[0][k % 4], F32(k + 1)) << k;
    EXPECT_FLOAT_EQ(comps[1][k % 4], F32(k + 1)) << k;
  }
  // The generator wrapped and restarted its clock.
  EXPECT_EQ(fx->mFxGenClockStart, 2500u);
  // The next frame counts from the restart, 2600 - 2500 = 100; the 500 ms left over from the old
  // period are not carried on.
  setTime(2600);
  fx->renderFx();
  EXPECT_FLOAT_EQ(GFX->getVertexShaderConstF(8).w, 100.0f);
  (void)shader;
}

// An unknown style is reported when it is set and does not keep the effect from starting. The
// draw-back then sends no shader and no constants.
TEST_F(GuiControlFxTest, WithoutShaderDataTheTextureIsStillDrawnBack) {
  eval("FxCtrl.setFx(NoSuchShader);");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "[Fx] Cannot find ShaderData 'NoSuchShader'"));
  eval("FxCtrl.startFx();");
  ASSERT_TRUE(fx->mFxActive);
  GFX->clearLog();
  fx->renderFx();
  EXPECT_TRUE(entries(GFXLogOp::SetShader).empty());
  EXPECT_TRUE(entries(GFXLogOp::SetVertexShaderConst).empty());
  EXPECT_TRUE(entries(GFXLogOp::SetPixelShaderConst).empty());
  EXPECT_EQ(entries(GFXLogOp::DrawPrimitive).size(), 1u);
}

TEST_F(GuiControlFxTest, StateAroundTheDrawBack) {
  fx->setFxActive(true);
  GFX->clearLog();
  fx->renderFx();
  std::vector<S32> blend;
  for (const GFXLogEntry* e : entries(GFXLogOp::SetRenderState))
    if (e->state == GFXRSAlphaBlendEnable)
      blend.push_back(e->value);
  // Blending goes on for the draw and off after it. Together with the checks below this shows that
  // the draw-back leaves no texture, shader or narrowed clip rect behind to affect whatever is
  // drawn next.
  EXPECT_EQ(blend, (std::vector<S32>{1, 0}));
  EXPECT_EQ(GFX->getTexture(0), nullptr);
  EXPECT_EQ(GFX->getShader(), nullptr);
  EXPECT_EQ(GFX->getRenderState(GFXRSAlphaBlendEnable), 0);
  EXPECT_EQ(GFX->getClipRect(), RectI(0, 0, 800, 600));
  const auto textures = entries(GFXLogOp::SetTexture);
  ASSERT_FALSE(textures.empty());
  EXPECT_EQ(textures.front()->objectId, fx->mFxTexture->getId());
}

TEST_F(GuiControlFxTest, StartNeedsACanvasAndATexture) {
  GuiControl* loose = make<GuiControl>("Loose");
  eval("Loose.startFx();");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "[Fx] Canvas size is invalid or no canvas"));
  EXPECT_FALSE(loose->mFxActive);

  PlatformWindow::get().setClientExtent(Point2I(0, 600));
  // The loose control logged the same text; without this the check below would pass on that old
  // line.
  clearLines();
  eval("FxCtrl.startFx();");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "[Fx] Canvas size is invalid or no canvas"));
  PlatformWindow::get().setClientExtent(Point2I(800, 600));

  // The injected failure is used up by one creation, so the start after it succeeds without a
  // reset.
  GFX->injectCreationFailure(GFXCreateKind::Texture);
  eval("FxCtrl.startFx();");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "[Fx] Cannot set offscreen texture"));
  EXPECT_FALSE(fx->mFxActive);

  eval("FxCtrl.startFx();");
  ASSERT_TRUE(fx->mFxActive);
  GFXTextureObject* texture = fx->mFxTexture;
  const U32 grid = fx->mFxGrid->getId();
  EXPECT_EQ(texture->getSize(), Point2I(800, 600));
  EXPECT_EQ(texture->getProfile(), &GFXDefaultRenderTargetZBufferProfile);
  EXPECT_TRUE(fx->mFxTarget->usesDefaultDepthStencil());
  eval("FxCtrl.stopFx();");
  EXPECT_FALSE(fx->mFxActive);
  EXPECT_EQ(fx->mFxTexture.getPointer(), texture);
  // A second start at the same size keeps the texture and rebuilds the grid.
  eval("FxCtrl.startFx();");
  EXPECT_EQ(fx->mFxTexture.getPointer(), texture);
  EXPECT_NE(fx->mFxGrid->getId(), grid);
  // After the window changed size the next start makes a new texture.
  PlatformWindow::get().setClientExtent(Point2I(1024, 768));
  // The effect was not stopped first: a start on a running effect also picks up the new size.
  eval("FxCtrl.startFx();");
  EXPECT_EQ(fx->mFxTexture.getSize(), Point2I(1024, 768));
}

TEST_F(GuiControlFxTest, ScriptInputs) {
  // The -1 filler shows which slots setFxVars leaves unwritten.
  for (S32 i = 0; i < 16; ++i)
    fx->mFxVars[i] = -1.0f;
  eval("FxCtrl.setFxVars(\"1 2 3\");");
  EXPECT_EQ(fx->mFxVars[0], 1.0f);
  EXPECT_EQ(fx->mFxVars[2], 3.0f);
  EXPECT_EQ(fx->mFxVars[3], -1.0f);
  EXPECT_EQ(fx->mFxVars[15], -1.0f);
  // Reading stops at the first word that is not a number. 7 is stored, the next two slots keep 2
  // and 3 from the call before, and the 9 is not used.
  eval("FxCtrl.setFxVars(\"7 x 9\");");
  EXPECT_EQ(fx->mFxVars[0], 7.0f);
  EXPECT_EQ(fx->mFxVars[1], 2.0f);
  EXPECT_EQ(fx->mFxVars[2], 3.0f);

  ShaderData* shader = makeShader("Glow");
  // The name is found in spite of its different case. Deleting the shader data below clears the
  // control's reference instead of leaving it dangling.
  eval("FxCtrl.setFx(glow);");
  EXPECT_EQ(fx->mFxShaderData.getObject(), shader);
  shader->deleteObject();
  EXPECT_TRUE(fx->mFxShaderData.isNull());

  // Maps that do not load leave their stages alone.
  eval("FxCtrl.setFxMaps(\"missing1\", \"missing2\");");
  EXPECT_TRUE(fx->mFxMap1.isNull());
  EXPECT_TRUE(fx->mFxMap2.isNull());
  // Glow is gone, so a valid style is set again; the draw then has shader data while both maps are
  // null.
  makeShader("Plain");
  eval("FxCtrl.setFx(Plain); FxCtrl.startFx();");
  GFX->clearLog();
  fx->renderFx();
  EXPECT_TRUE(entries(GFXLogOp::SetSamplerState).empty());
}

// The step is held between 1 and 256, and the corrected value is written back to mGridStep with a
// warning. The limits themselves pass silently. At 256 the grid has 256 * 513 + 1 = 131329
// vertices.
TEST_F(GuiControlFxTest, GridStepIsKeptInRange) {
  struct Case {
    S32 step;
    S32 used;
    bool warns;
  };
  const Case cases[] = {{0, 1, true}, {-5, 1, true}, {1, 1, false}, {256, 256, false}, {100000, 256, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    clearLines();
    fx->mGridStep = c.step;
    fx->setFxActive(true);
    EXPECT_EQ(fx->mGridStep, c.used);
    EXPECT_EQ(fx->mFxGrid.getNumVerts(), U32(c.used * (2 * c.used + 1) + 1));
    EXPECT_EQ(!linesAt(ConsoleLogEntry::Warning).empty(), c.warns);
  }
}

// The strip drawn is the grid built: a GridStep that scripts change while the effect runs is
// kept in range (with one warning) and the grid is rebuilt before the next draw-back.
TEST_F(GuiControlFxTest, GridStepChangedWhileRunningRebuildsTheGridBeforeTheDraw) {
  struct Case {
    const char* step;
    U32 used;
    bool warns;
  };
  const Case cases[] = {{"5", 5, false}, {"0", 1, true}, {"1000", 256, true}, {"10", 10, false}};
  eval("FxCtrl.startFx();");
  ASSERT_TRUE(fx->mFxActive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    eval(std::string("FxCtrl.GridStep = ") + c.step + ";");
    // Cleared after the assignment, so a warning counted below comes from drawing. The first frame
    // corrects the step, and the second must find nothing left to correct.
    clearLines();
    for (int frame = 0; frame < 2; ++frame) {
      SCOPED_TRACE(frame);
      canvas->renderFrame(false);
      const auto draws = entries(GFXLogOp::DrawPrimitive);
      ASSERT_EQ(draws.size(), 1u);
      // A step of 5 gives 5 * 11 - 1 = 54 triangles from 56 vertices. The id check makes sure the
      // draw uses the rebuilt grid.
      EXPECT_EQ(draws[0]->count, c.used * (2 * c.used + 1) - 1);
      EXPECT_EQ(draws[0]->objectId, fx->mFxGrid->getId());
      EXPECT_EQ(fx->mFxGrid.getNumVerts(), c.used * (2 * c.used + 1) + 1);
    }
    EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());
    // The warning comes once, on the frame that rebuilt the grid.
    EXPECT_EQ(linesAt(ConsoleLogEntry::Warning).size(), c.warns ? 1u : 0u);
    EXPECT_STREQ(eval("return FxCtrl.GridStep;").c_str(), std::to_string(c.used).c_str());
  }
}

TEST_F(GuiControlFxTest, AnActiveEffectCapturesTheControlAndNestedEffectsStack) {
  GuiControlProfile* solid = makeProfile("SolidProfile");
  // An opaque profile makes a control fill its rectangle, which gives both controls a draw to find
  // in the log.
  solid->mOpaque = true;
  GuiControl* inner = make<GuiControl>("Inner", fx, RectI(5, 5, 20, 20));
  inner->setControlProfile(solid);
  fx->setControlProfile(solid);
  fx->setFxActive(true);
  inner->setFxActive(true);
  const U32 outerTex = fx->mFxTexture->getId();
  const U32 innerTex = inner->mFxTexture->getId();
  canvas->paint();
  std::vector<std::pair<GFXLogOp, U32>> draws;
  for (const GFXLogEntry& e : GFX->getLog())
    if (e.isDraw())
      draws.emplace_back(e.op, e.target);
  // The outer fill into its texture, the inner fill into its own, the inner draw-back into the
  // outer texture, and the outer draw-back to the window.
  EXPECT_EQ(draws, (std::vector<std::pair<GFXLogOp, U32>>{{GFXLogOp::DrawRectFill, outerTex},
                                                          {GFXLogOp::DrawRectFill, innerTex},
                                                          {GFXLogOp::DrawPrimitive, outerTex},
                                                          {GFXLogOp::DrawPrimitive, 0}}));
  EXPECT_EQ(GFX->getRenderTargetStackDepth(), 0u);
}

}  // namespace

namespace {
// Follows three nested effects through one frame. A capture pushes its texture, clears it, and is
// popped before its own draw-back, so the picture lands one level down: child into layer, layer
// into canvas, canvas into window. The canvas gets no opaque profile, hence a clear for it but no
// fill.
TEST_F(GuiControlFxTest, AFrameCapturesCanvasLayerAndChildInNestedOrder) {
  GuiControlProfile* solid = makeProfile("SolidProfile");
  solid->mOpaque = true;
  content->setControlProfile(solid);
  fx->setControlProfile(solid);
  canvas->setFxActive(true);
  content->setFxActive(true);
  fx->setFxActive(true);
  const U32 canvasTex = canvas->mFxTexture->getId();
  const U32 layerTex = content->mFxTexture->getId();
  const U32 childTex = fx->mFxTexture->getId();
  canvas->paint();
  std::vector<std::string> seen;
  for (const GFXLogEntry& e : GFX->getLog()) {
    const std::string into = e.target == canvasTex ? "canvas" : e.target == layerTex ? "layer"
                             : e.target == childTex ? "child" : "window";
    switch (e.op) {
      case GFXLogOp::PushActiveTarget: seen.push_back("push"); break;
      case GFXLogOp::PopActiveTarget: seen.push_back("pop"); break;
      case GFXLogOp::Clear: seen.push_back("clear " + into); break;
      case GFXLogOp::DrawRectFill: seen.push_back("fill " + into); break;
      case GFXLogOp::DrawPrimitive: seen.push_back("drawBack " + into); break;
      default: break;
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"push", "clear canvas", "push", "fill layer", "push", "fill child", "pop",
                                            "drawBack layer", "pop", "drawBack canvas", "pop", "drawBack window"}));
}

// Calls the hooks directly so that the effect can change state between them. The post hook has to
// go by what the pre hook did, not by the current flag: after a stop it still pops and draws once.
// Otherwise the target stack would stay one too deep, or be popped when empty.
TEST_F(GuiControlFxTest, ThePostHookPopsWhatThePreHookPushed) {
  fx->setFxActive(true);
  const RectI screen(0, 0, 800, 600);
  fx->preRenderEffects(Point2I(10, 10), screen);
  EXPECT_EQ(GFX->getRenderTargetStackDepth(), 1u);
  fx->setFxActive(false);
  GFX->clearLog();
  fx->postRenderEffects(Point2I(10, 10), screen);
  EXPECT_EQ(GFX->getRenderTargetStackDepth(), 0u);
  EXPECT_EQ(entries(GFXLogOp::DrawPrimitive).size(), 1u);

  // Started between the hooks: nothing was pushed, so nothing is popped.
  fx->preRenderEffects(Point2I(10, 10), screen);
  fx->setFxActive(true);
  clearLines();
  fx->postRenderEffects(Point2I(10, 10), screen);
  EXPECT_EQ(GFX->getRenderTargetStackDepth(), 0u);
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());
}

TEST_F(GuiControlFxTest, AShaderDataWithoutAShaderObjectDrawsBackUnshaded) {
  makeShader("Wave");
  // The shader data itself is found here, but with this adapter type it yields no shader object,
  // so the constants are skipped along with the shader.
  GFX->setAdapterType(OpenGL);
  eval("FxCtrl.setFx(Wave); FxCtrl.startFx();");
  GFX->clearLog();
  fx->renderFx();
  EXPECT_TRUE(entries(GFXLogOp::SetShader).empty());
  EXPECT_TRUE(entries(GFXLogOp::SetVertexShaderConst).empty());
  EXPECT_EQ(entries(GFXLogOp::DrawPrimitive).size(), 1u);
}

// The 3000-letter name has to be cut: the stored style stays under 1024 characters, which leaves
// room for a terminator. The rfind from position 0 works as a starts-with test.
TEST_F(GuiControlFxTest, ALongStyleNameStaysWithinItsBuffer) {
  const std::string name(3000, 'q');
  eval("FxCtrl.setFx(\"" + name + "\");");
  ASSERT_EQ(linesAt(ConsoleLogEntry::Warning).size(), 1u);
  const std::string line = linesAt(ConsoleLogEntry::Warning)[0];
  EXPECT_EQ(line.rfind("[Fx] Cannot find ShaderData 'qqq", 0), 0u);
  EXPECT_LT(std::string(fx->mFxStyle).size(), 1024u);
}
}  // namespace
