#pragma once
// The render instance queue of a frame: objects' prepRenderImage allocate requests, fill them in
// and add them; SceneGraph::renderScene then draws them bin by bin (ascending type), translucent
// requests of a bin far to near by their sort point, and records what it drew.

#include <deque>
#include <vector>

#include "console/sim/sim.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class SceneObject;
class SceneState;

struct RenderInst {
  // The numbers are the game's: it queues type 6 (translucent, among the 3-D objects) and type 11
  // (drawn after every 3-D bin).
  enum Type : U32 {
    Mesh = 2,                // a shape's meshes; recorded only
    Shadow = 3,              // a shape's shadow; recorded only
    Object = 5,              // calls back the object's renderObject (debug boxes, self drawing)
    ObjectTranslucent = 6,   // calls back renderObject, among translucent objects
    Translucent = 11,        // calls back renderObject, after every 3-D bin
    NumTypes = 12,
  };

  U32 type = Object;
  SceneObject* obj = nullptr;
  bool translucent = false;
  Point3F sortPoint;         // translucent requests draw far to near by this point
  MatrixF objectToWorld;
};

// What renderScene drew, one entry per render instance, in drawing order.
struct RenderRecord {
  U32 type = 0;
  SimObjectId objectId = 0;
  bool translucent = false;
  F32 sortDistance = 0.0f;   // from the camera to the sort point (translucent), else 0
};

class RenderInstManager {
 public:
  // A fresh request, valid until the frame's queue is cleared.
  RenderInst* allocRenderInstance();
  // Queues a request for this frame. A type outside the bins is dropped.
  void addInst(RenderInst* inst);

  // Draws the queue for the state (renderObject call-backs) and empties it.
  void render(SceneState* state);
  void clear();

  const std::vector<RenderInst*>& getQueue() const { return mQueue; }
  // The last render's record (replaced by every render, so a long run does not grow).
  const std::vector<RenderRecord>& getRenderLog() const { return mLog; }
  void reset();

 private:
  std::deque<RenderInst> mPool;
  std::vector<RenderInst*> mQueue;
  std::vector<RenderRecord> mLog;
};

extern RenderInstManager gRenderInstManager;
