// One frame of "PlayGui" in effect mode 19 with a motion blur running and twenty lens flares of
// fifteen layers each, whose occlusion rays cross a client scene of a thousand objects; the
// device's log off.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "benchSupport.h"
#include "console/console.h"
#include "console/sim/sim.h"
#include "core/resManager.h"
#include "game/gameConnection.h"
#include "game/processList.h"
#include "gfx/gfxDevice.h"
#include "platform/platformClocks.h"
#include "platform/platformWindow.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneGraph.h"
#include "screenEffects/fxLensFlare.h"
#include "screenEffects/gameTSCtrl.h"
#include "screenEffects/screenEffectManager.h"
#include "sim/netState.h"

// Scenery the flares' rays must test: a small box the rays pass beside.
class BenchScenery : public SceneObject {
  typedef SceneObject Parent;

public:
  DECLARE_CONOBJECT(BenchScenery);
  // The ghost flag is set by hand because these objects are made directly on the client side and
  // never come over the connection. The type bit makes them count as interiors.
  BenchScenery() {
    mNetFlags.set(IsGhost);
    mTypeMask |= InteriorObjectType;
  }
  // Registration in the base class comes first; if it fails, the object never enters the scene, so
  // there is nothing to undo.
  bool onAdd() override {
    if (!Parent::onAdd())
      return false;
    addToScene();
    return true;
  }
  // The reverse of onAdd: the object leaves the scene while the base class still has it
  // registered.
  void onRemove() override {
    removeFromScene();
    Parent::onRemove();
  }
  // Never reports a hit, so a ray that gets here costs a call but cannot hide a flare.
  bool castRay(const Point3F&, const Point3F&, RayInfo*) override { return false; }
};
IMPLEMENT_CONOBJECT(BenchScenery);

namespace {

void BM_PlayGuiFrame(benchmark::State& state) {
  // Held by pointer so that the world can be torn down before the managers at the end of the
  // function.
  auto world = std::make_unique<bench::GameWorld>(nullptr, "IMG 4 4\n");   // every texture a small image
  PlatformWindow::reset();
  GFXDevice::resetState();
  SceneGraph::resetAll();
  ScreenEffectManager::startup();

  std::string layers;
  // Layer i sits at offset i * 0.15, and every third layer, starting with layer 0, has Glow3D on.
  // Layer 4, for example, gets offset 0.6 and Glow3D 0.
  for (int i = 0; i < fxLensFlareData::MaxLayers; i++) {
    const std::string n = std::to_string(i);
    layers += "GlowTexture[" + n + "] = \"flare" + n + "\"; GlowSize[" + n + "] = 0.1; GlowOffset[" + n +
              "] = " + std::to_string(i * 0.15f) + "; Glow3D[" + n + "] = " + (i % 3 == 0 ? "1" : "0") +
              "; ZAffectToIntensity[" + n + "] = 1; BorderAffectToInScale[" + n + "] = 1;";
  }
  Con::evaluate(("datablock fxLensFlareData(BenchFlare) { ApplyWhiteout = 1; " + layers + " };").c_str());
  Con::evaluate("datablock GameBaseData(BenchCamera) {};");
  Con::evaluate("new ShaderData(Bloomblur) { DXVertexShaderFile = \"bloomV.hlsl\"; DXPixelShaderFile = \"bloomP.hlsl\"; };");
  world->connect();
  Con::evaluate("new GameBase(BenchEye) { dataBlock = BenchCamera; };");
  GameBase* eye = nullptr;
  Sim::findObject("BenchEye", eye);
  world->server->setControlObject(eye);
  for (int i = 0; i < 20; i++) {
    // A grid five wide that recedes as it fills: flare 7 stands at x = 2 * 40 - 80 = 0, y = 270, z
    // = 1 * 20 - 30 = -10.
    const std::string pos = std::to_string((i % 5) * 40 - 80) + " " + std::to_string(200 + i * 10) + " " +
                            std::to_string((i / 5) * 20 - 30);
    Con::evaluate(("new fxLensFlare() { dataBlock = BenchFlare; position = \"" + pos + "\"; };").c_str());
  }
  world->exchange();
  world->exchange();
  for (int i = 0; i < 1000; i++) {
    auto* scenery = new BenchScenery;
    MatrixF at;
    // Forty to a row: x runs from -200 to 190 and y from 0 to 480. The transform is set before
    // registering, so onAdd enters the object into the scene at its final place.
    at.setPosition(Point3F(F32(i % 40) * 10.0f - 200.0f, F32(i / 40) * 20.0f, -5.0f));
    scenery->setTransform(at);
    scenery->registerObject();
  }

  Con::evaluate("new GameTSCtrl(PlayGui) { position = \"0 0\"; extent = \"800 600\"; UpdateScreenEffects = 1; };"
                "PlayGui.initShaders(0); PlayGui.setEffectMode(19);");
  GameTSCtrl* view = nullptr;
  Sim::findObject("PlayGui", view);
  // The 21 ghosts are the eye and the twenty flares. The scenery was made on this side and is not
  // among the objects sent.
  if (!view || !world->client->getControlObject() || world->client->getGhostCount() < 21) {
    state.SkipWithError("the scene did not come up");
    return;
  }
  const RectI rect(0, 0, 800, 600);
  for (int i = 0; i < 4; i++) view->onRender(Point2I(0, 0), rect);   // the manager's frame texture
  Con::evaluate("testMotionBlur(0.5, 1000000);");
  GFXDevice* gfx = GFX;
  gfx->setLogEnabled(false);

  for (auto _ : state) {
    // Each frame moves the clock on by 32, so whatever follows the tick count advances by the same
    // step however long the frame took.
    Platform::setTickCount(Platform::getTickCount() + 32);
    gfx->beginScene();
    view->onRender(Point2I(0, 0), rect);
    gfx->endScene();
  }
  // The blur has to outlast the whole timed loop; had it ended early, later frames would have been
  // timed without it.
  if (gScreenEffectManager->getEffectCount() != 1)
    state.SkipWithError("the blur did not run");
  // Twenty flares in two passes give 40 entries. The number does not grow with the iterations, so
  // the log must cover the last frame alone.
  if (gRenderInstManager.getRenderLog().size() != 40)
    state.SkipWithError("not every flare was drawn in both passes");

  // As the program ends: the objects, then the manager; the device last.
  world.reset();
  ScreenEffectManager::shutdown();
  SceneGraph::resetAll();
  GFXDevice::resetState();
}
BENCHMARK(BM_PlayGuiFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
