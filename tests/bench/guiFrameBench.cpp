// One canvas frame with a thousand controls, every one drawn with its render hooks, with the
// device's log on and off.

#include <benchmark/benchmark.h>

#include "console/console.h"
#include "console/sim/sim.h"
#include "gfx/gfxDevice.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiGroup.h"
#include "platform/platformClocks.h"
#include "platform/platformWindow.h"

namespace {

struct GuiScene {
  GuiCanvas* canvas = nullptr;
  GuiScene() {
    Platform::resetClocks();
    Con::init();
    Sim::init();
    PlatformWindow::reset();
    GFXDevice::resetState();
    auto* prof = new GuiControlProfile;
    // The profile is registered before any control exists, so a lookup by its name can already
    // succeed.
    prof->mOpaque = true;
    prof->mBorder = 1;
    prof->registerObject("GuiDefaultProfile");
    Sim::getRootGroup()->addObject(prof);
    canvas = new GuiCanvas;
    canvas->registerObject("Canvas");
    Sim::getRootGroup()->addObject(canvas);
    auto* content = new GuiControl;
    content->registerObject();
    content->mBounds = RectI(0, 0, 800, 600);
    // 100 panels of 9 children each: 1,000 controls under the content.
    for (S32 p = 0; p < 100; ++p) {
      auto* panel = new GuiControl;
      panel->registerObject();
      // Cells of 80 x 60 fill the content ten by ten without overlap: panel 37 lands at (560,
      // 180).
      panel->mBounds = RectI((p % 10) * 80, (p / 10) * 60, 78, 58);
      content->addObject(panel);
      for (S32 c = 0; c < 9; ++c) {
        auto* child = new GuiControl;
        child->registerObject();
        // The last column ends at 2 * 26 + 24 = 76 and the last row at 2 * 19 + 17 = 55, so the
        // children stay inside the 78 x 58 panel.
        child->mBounds = RectI((c % 3) * 26, (c / 3) * 19, 24, 17);
        panel->addObject(child);
      }
    }
    canvas->setContentControl(content);
  }
  ~GuiScene() {
    // Simulation objects go first, while the console they were created under is still up.
    Sim::shutdown();
    Con::shutdown();
    GuiGroupState::reset();
  }
};

void BM_CanvasFrame(benchmark::State& state) {
  GuiScene scene;
  // Has to follow the scene, whose constructor resets the device state; building the scene also
  // stays outside the timed loop.
  GFX->setLogEnabled(state.range(0) != 0);
  for (auto _ : state)
    scene.canvas->renderFrame(false);
  state.SetLabel(state.range(0) ? "log on" : "log off");
}
BENCHMARK(BM_CanvasFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
