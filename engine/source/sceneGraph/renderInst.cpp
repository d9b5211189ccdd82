/*
 * Collects one frame's draw requests and draws them in ascending type. Objects allocate a request
 * from the pool, fill it in and add it, which queues a pointer into the pool. Rendering walks the
 * queue once per type, logs each request before its call-back, then empties queue and pool.
 */
#include "sceneGraph/renderInst.h"

#include <algorithm>

#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

RenderInstManager gRenderInstManager;

RenderInst* RenderInstManager::allocRenderInstance() {
  // A deque never moves its elements when it grows at the end, so pointers handed out earlier stay
  // valid.
  mPool.emplace_back();
  return &mPool.back();
}

void RenderInstManager::addInst(RenderInst* inst) {
  if (inst && inst->type < RenderInst::NumTypes)
    mQueue.push_back(inst);
}

void RenderInstManager::render(SceneState* state) {
  mLog.clear();
  const Point3F cam = state ? state->getCameraPosition() : Point3F(0.0f, 0.0f, 0.0f);
  std::vector<std::pair<F32, RenderInst*>> translucent;
  for (U32 type = 0; type < RenderInst::NumTypes; ++type) {
    translucent.clear();
    auto draw = [&](RenderInst* ri, F32 dist) {
      mLog.push_back({ri->type, ri->obj ? ri->obj->getId() : 0, ri->translucent, dist});
      // Meshes and shadows drew themselves into the device's record when they were queued.
      if (ri->obj && ri->type != RenderInst::Mesh && ri->type != RenderInst::Shadow)
        ri->obj->renderObject(state, ri);
    };
    for (RenderInst* ri : mQueue) {
      if (ri->type != type)
        continue;
      if (ri->translucent)
        translucent.emplace_back((ri->sortPoint - cam).len(), ri);
      else
        draw(ri, 0.0f);
    }
    // Far to near; equal distances keep their queue order.
    std::stable_sort(translucent.begin(), translucent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& [dist, ri] : translucent)
      draw(ri, dist);
  }
  clear();
}

void RenderInstManager::clear() {
  // The queue points into the pool, so the two are emptied together.
  mQueue.clear();
  mPool.clear();
}

void RenderInstManager::reset() {
  clear();
  mLog.clear();
}
