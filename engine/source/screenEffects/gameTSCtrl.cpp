/*
 * Draws the game's 3-D view, either directly or through a texture and a chosen shader, and
 * registers the script commands that pick between the two. The shader slots stay null until
 * initShaders binds named script objects to them and returns to mode 0; the other mode commands
 * just read or change mEffectMode. At each draw renderWorld looks that mode up, tries
 * renderEffectPass and falls back to the plain world, and onRender adds the screen flash on top.
 * The mouse segment lives in sGlobals, outside any single view.
 */
#include "screenEffects/gameTSCtrl.h"

#include <cmath>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/gameFunctions.h"
#include "gfx/frameAllocator.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"

IMPLEMENT_CONOBJECT(GameTSCtrl);

namespace {
GameTSCtrl::Globals sGlobals;

// Ties a script object's name to the mode it serves. The mode doubles as a slot number (mode - 1)
// in mEffectShaders, so it must stay within 1..EffectModeCount and be unique, or a later row would
// replace an earlier one.
struct EffectShaderEntry {
  const char* name;
  S32 mode;
  const char* foundLine;   // null: nothing printed when found
  const char* missingLine;
};

// In lookup order, which is not the mode order.
const EffectShaderEntry sEffectShaders[GameTSCtrl::EffectModeCount] = {
    {"nightVision", 4, "Night Effect Vision LOADED!!", "*** Night Effect Vision Shader ERROR - Shader Data not found!!"},
    {"heatVision", 3, "Heat Effect Vision LOADED!!", "Heat Effect Vision Shader ERROR - no shader data!!"},
    {"playerDamage", 1, "PLAYER DAMAGE Vision LOADED!!",
     "*** Player Damage Vision Shader ERROR - Shader Data not found!!"},
    {"greyScale", 2, "Grey Scale Vision LOADED!!", "*** Shader ERROR - Shader Data not found!!"},
    {"DownSample4x4Shader", 5, "bloom shader LOADED!!", "*** Shader ERROR - Shader Data not found!!"},
    {"Embossed", 6, "bloom shader LOADED!!", "*** Shader ERROR - Shader Data not found!!"},
    {"Waves", 7, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"ScreenTiling", 8, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"midnight", 9, nullptr, "***  Shader ERROR - Shader Data not found!!"},
    {"screenblur", 10, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"Laplace", 11, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"RadialBlur", 12, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"blackandwhite", 13, nullptr, "***  Shader ERROR - Shader Data not found!!"},
    {"halfscreen", 14, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"SharpenWorld", 15, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"Invert", 16, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"posterize", 17, nullptr, "*** Shader ERROR - Shader Data not found!!"},
    {"Sincity", 18, nullptr, "***  Shader ERROR - Shader Data not found!!"},
    {"Bloomblur", 19, "bloom shader LOADED!!", "*** Shader ERROR - Shader Data not found!!"},
};

GameTSCtrl* asView(SimObject* obj) { return static_cast<GameTSCtrl*>(obj); }

// Steps through the modes and wraps: 0 gives 1, 18 gives 19, 19 gives 0. A negative mode also
// climbs by one, showing the plain view until it reaches 1.
void toggleEffectModeCmd(SimObject* obj, S32, const char**) {
  S32& mode = asView(obj)->mEffectMode;
  mode = mode >= GameTSCtrl::EffectModeCount ? 0 : mode + 1;
}
// The number is stored without a range check; getEffectShader turns one outside the modes into the
// plain view.
void setEffectModeCmd(SimObject* obj, S32, const char** argv) {
  asView(obj)->mEffectMode = GameTSCtrl::effectModeFromText(argv[2]);
}
void resetEffectModeCmd(SimObject* obj, S32, const char**) { asView(obj)->mEffectMode = 0; }
S32 getEffectModeCmd(SimObject* obj, S32, const char**) { return asView(obj)->mEffectMode; }
void initShadersCmd(SimObject* obj, S32, const char**) { asView(obj)->initShaders(); }

}  // namespace

GameTSCtrl::Globals& GameTSCtrl::globals() { return sGlobals; }
void GameTSCtrl::resetGlobals() { sGlobals = Globals(); }

GameTSCtrl::GameTSCtrl() = default;

GameTSCtrl::~GameTSCtrl() {
  mTextureTarget = nullptr;
  mEffectTexture = nullptr;
}

// The counts include the command name and the object, so each command takes exactly one script
// argument. Only setEffectMode reads it, as argv[2].
void GameTSCtrl::consoleInit() {
  Con::addCommand("GameTSCtrl", "toggleEffectMode", toggleEffectModeCmd, "GameTSCtrl.setEffectMode(value)", 3, 3);
  Con::addCommand("GameTSCtrl", "setEffectMode", setEffectModeCmd, "GameTSCtrl.setEffectMode(value)", 3, 3);
  Con::addCommand("GameTSCtrl", "resetEffectMode", resetEffectModeCmd, "GameTSCtrl.resetEffectMode(value)", 3, 3);
  Con::addCommand("GameTSCtrl", "getEffectMode", getEffectModeCmd, "GameTSCtrl.getEffectMode(value)", 3, 3);
  Con::addCommand("GameTSCtrl", "initShaders", initShadersCmd, "GameTSCtrl.initShaders(value)", 3, 3);
}

// Needs no view object, since the flag is shared: while it is set, onMouseMove leaves the last
// segment in place.
ConsoleFunction(snapToggle, void, 1, 1, "()") { sGlobals.freezeMouseRay = !sGlobals.freezeMouseRay; }

// ---- effect modes --------------------------------------------------------------------------------

S32 GameTSCtrl::effectModeFromText(const char* text) {
  const F32 value = dAtof(text);
  // NaN fails both range comparisons below, so it has to be caught before the cast.
  if (std::isnan(value))
    return 0;
  // Casting a float outside the S32 range is undefined, hence the clamps. The bound is 2^31
  // because F32 cannot hold 2147483647 exactly; in-range text such as "2.9" becomes 2.
  if (value >= 2147483648.0f)
    return S32_MAX;
  if (value <= -2147483648.0f)
    return S32_MIN;
  return S32(value);
}

// Mode 1 reads slot 0 and mode 19 reads slot 18; the range test comes first so that no other mode
// indexes the array.
ShaderData* GameTSCtrl::getEffectShader(S32 mode) const {
  return mode >= 1 && mode <= EffectModeCount ? mEffectShaders[mode - 1].getObject() : nullptr;
}

void GameTSCtrl::initShaders() {
  for (F32& c : mQuadColor)
    c = 1.0f;
  // Emptying the slots first keeps a second run from holding on to a shader whose name is no
  // longer found.
  for (auto& ref : mEffectShaders)
    ref = nullptr;
  mEffectMode = 0;
  for (const EffectShaderEntry& entry : sEffectShaders) {
    // Only a ShaderData counts as found; an object of another class of that name is missing.
    ShaderData* shader = nullptr;
    if (!Sim::findObject(entry.name, shader)) {
      Con::errorf("%s", entry.missingLine);
      continue;
    }
    // The row's own mode picks the slot, not its place in the table: nightVision comes first but
    // has mode 4, so it goes to slot 3.
    mEffectShaders[entry.mode - 1] = shader;
    shader->initShader();
    if (entry.foundLine)
      Con::errorf("%s", entry.foundLine);
  }
}

// ---- rendering -------------------------------------------------------------------------------------

bool GameTSCtrl::processCameraQuery(CameraQuery* query) { return GuiControl::processCameraQuery(query); }

void GameTSCtrl::renderWorld(const RectI& updateRect) {
  // A mode without its shader (or without the shader's object) draws the plain view.
  ShaderData* data = getEffectShader(mEffectMode);
  GFXShader* shader = data ? data->getShader() : nullptr;
  // A false result means the pass stopped before drawing, so the plain world below is not drawn
  // over a half-finished effect.
  if (shader && renderEffectPass(updateRect, shader))
    return;
  GameRenderWorld();
  GFX->setClipRect(updateRect);
}

bool GameTSCtrl::renderEffectPass(const RectI& updateRect, GFXShader* shader) {
  GFXDevice* gfx = GFX;
  // Rewinds the frame allocator to its start, here and again at the end, so temporary frame memory
  // taken before this call must not be used after it.
  FrameAllocator::setWaterMark(0);
  if (!mTextureTarget)
    mTextureTarget = gfx->allocRenderToTextureTarget();
  // Made once at the first effect frame's size and kept across resizes.
  const Point2I size = gClientSceneGraph->getDisplayTargetResolution();
  // The size test matters because a negative size cast to U32 would ask for a huge texture.
  if (!mEffectTexture && size.x > 0 && size.y > 0)
    mEffectTexture.set(U32(size.x), U32(size.y), GFXFormatR8G8B8X8, &GFXDefaultRenderTargetProfile, 1);
  // Leaves before any render state or target is changed, so the caller can draw the plain view
  // with nothing to undo.
  if (!mTextureTarget || !mEffectTexture)
    return false;

  gfx->setRenderState(GFXRSZEnable, 1);
  gfx->setRenderState(GFXRSZFunc, GFXCmpLessEqual);
  // Reflective objects bring their reflections up to date before the scene goes into the texture.
  SimSet* reflective = nullptr;
  if (Sim::findObject("reflectiveSet", reflective))
    SceneObject::updateReflections(reflective);
  gfx->setRenderState(GFXRSCullMode, GFXCullNone);
  gfx->setRenderState(GFXRSFillMode, GFXFillSolid);

  // Saves the current target so the pop below can bring it back; no return may be added between
  // the two.
  gfx->pushActiveRenderTarget();
  mTextureTarget->attachTexture(GFXTextureTarget::Color0, mEffectTexture, 0);
  mTextureTarget->attachTexture(GFXTextureTarget::DepthStencil, GFXTextureTarget::sDefaultDepthStencil, 0);
  gfx->setActiveRenderTarget(mTextureTarget);
  gClientSceneGraph->renderScene(0xFFFFFFFFu);
  gfx->setRenderState(GFXRSFillMode, GFXFillSolid);
  // The texture is detached before the quad samples it, because a texture cannot be read while it
  // is also the render target.
  mTextureTarget->attachTexture(GFXTextureTarget::Color0, nullptr, 0);
  mTextureTarget->attachTexture(GFXTextureTarget::DepthStencil, nullptr, 0);
  gfx->popActiveRenderTarget();
  // Set after the pop, so that it applies to the restored target and not to the texture.
  gfx->setClipRect(updateRect);

  // With the depth test off, depth left in the restored target cannot hide the quad.
  gfx->setRenderState(GFXRSZEnable, 0);
  gfx->setRenderState(GFXRSZFunc, GFXCmpLessEqual);
  const MatrixF identity;
  gfx->setProjectionMatrix(identity);
  gfx->pushWorldMatrix();
  gfx->setWorldMatrix(identity);
  // The quad's corners are already in clip space, so a vertex shader that multiplies by the matrix
  // in constants 0 to 3 must find the identity there.
  gfx->setVertexShaderConstF(0, identity.m, 4);

  PrimBuild::color4f(mQuadColor[0], mQuadColor[1], mQuadColor[2], mQuadColor[3]);
  PrimBuild::begin(GFXTriangleFan, 4);
  // Texture rows run downward while clip space y runs upward, so the bottom left corner (-1, -1)
  // takes (0, 1) and the top left (-1, 1) takes (0, 0). Swapping them would turn the picture
  // upside down.
  PrimBuild::texCoord2f(0.0f, 1.0f);
  PrimBuild::vertex3f(-1.0f, -1.0f, 0.0f);
  PrimBuild::texCoord2f(0.0f, 0.0f);
  PrimBuild::vertex3f(-1.0f, 1.0f, 0.0f);
  PrimBuild::texCoord2f(1.0f, 0.0f);
  PrimBuild::vertex3f(1.0f, 1.0f, 0.0f);
  PrimBuild::texCoord2f(1.0f, 1.0f);
  PrimBuild::vertex3f(1.0f, -1.0f, 0.0f);
  U32 prims = 0;
  GFXVertexBufferRef quad(PrimBuild::endToBuffer(prims));

  shader->process();
  gfx->setTexture(0, mEffectTexture);
  gfx->setVertexBuffer(quad);
  // Without a buffer the draw is skipped, but the state below is still put back. Four fan vertices
  // make the two triangles.
  if (quad)
    gfx->drawPrimitive(GFXTriangleFan, 0, 2);

  gfx->disableShaders();
  gfx->setupGenericState();
  gfx->popWorldMatrix();
  FrameAllocator::setWaterMark(0);
  return true;
}

void GameTSCtrl::onRender(Point2I offset, const RectI& updateRect) {
  Parent::onRender(offset, updateRect);
  GFX->setViewport(updateRect);
  // Works on a copy, so filling in the query leaves the stored mLastCameraQuery as it was.
  CameraQuery query = mLastCameraQuery;
  if (GameFillCameraQuery(&query))
    GameRenderScreenFlash(query);
}

void GameTSCtrl::onMouseMove(const GuiEvent& event) {
  MatrixF camera;
  Point3F velocity;
  // When frozen, or without a camera, the previous segment stays as it is.
  if (sGlobals.freezeMouseRay || !GameGetCameraTransform(&camera, &velocity))
    return;
  const Point3F screen(F32(event.mousePoint.x), F32(event.mousePoint.y), -1.0f);
  Point3F world;
  if (!unproject(screen, &world))
    return;
  const Point3F pos = camera.getPosition();
  // The unprojected point gives only the direction; the segment then runs 1000 units from the
  // camera. From (0, 0, 0) through (0, 2, 0) it ends at (0, 1000, 0).
  Point3F dir = world - pos;
  dir.normalizeSafe();
  sGlobals.lineTestStart = pos;
  sGlobals.lineTestEnd = pos + dir * 1000.0f;
}
