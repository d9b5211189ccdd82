#pragma once
// Shapes for the shape base tests: synthetic shapes made with the shape builder and served by
// the resource manager under "shapes/<name>.sbt", plus helpers for datablocks and objects, and a
// shape object that records which mask bits each of its updates was packed with.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/sim/sim.h"
#include "console/sim/simSet.h"
#include "game/gameTestObjects.h"
#include "game/shapeBase.h"

class Debris;
class TSShape;
class TSShapeBuilder;

// Debris pieces are registered in no group: every live one, found by id, in id order.
std::vector<Debris*> allDebris();

// A ShapeBase that keeps the mask of every update it packs.
class ShapeBaseProbe : public ShapeBase {
  typedef ShapeBase Parent;

 public:
  DECLARE_CONOBJECT(ShapeBaseProbe);
  U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
  // Subclasses place themselves in the scene with their own type bits; tests do it here.
  void placeInScene(U32 typeBits) {
    mTypeMask |= typeBits;
    addToScene();
  }
  std::vector<U32> packedMasks;

  // Each draw queued, with the detail error in force while it was prepared.
  struct PreparedDraw {
    S32 imageSlot;
    F32 screenError;
  };
  void prepShapeRender(SceneState* state, S32 imageSlot) override;
  std::vector<PreparedDraw> preparedDraws;
};

class ShapeBaseTest : public LoopbackTest {
 public:
  using BuildFn = std::function<void(TSShapeBuilder&)>;
  using AdjustFn = std::function<void(TSShape&)>;
  struct ShapeMaker {
    BuildFn build;
    AdjustFn adjust;
  };
  // The shapes the resource manager serves in this test.
  static std::map<std::string, ShapeMaker>& shapes();

 protected:

  void SetUp() override;
  void TearDown() override;

  // Serves shapes/<name>.sbt: the builder function runs when the file is first loaded.
  // `adjust` runs on the finished shape (to give it bounds the builder would not).
  static void addShape(const std::string& name, BuildFn build, AdjustFn adjust = nullptr);
  // A box shape: node "root", detail "detail0" with a box of the given extents.
  static void addBoxShape(const std::string& name, const Box3F& box);

  // Evaluates `datablock ShapeBaseData(name) { body };` and returns it (null when refused).
  ShapeBaseData* makeShapeData(const char* name, const char* body);
  // A registered server ShapeBaseProbe on that datablock; null when refused.
  ShapeBaseProbe* makeShape(ShapeBaseData* data, const char* name = nullptr);
  // Registers obj on the datablock in the root group, as script objects are, so shutdown deletes
  // it before the datablocks; null (obj deleted) when refused.
  template <class T>
  static T* registerInRoot(T* obj, GameBaseData* data, const char* name) {
    obj->setDataBlock(data);
    if (!obj->registerObject(name)) {
      delete obj;
      return nullptr;
    }
    Sim::getRootGroup()->addObject(obj);
    return obj;
  }
  ShapeBaseProbe* ghostOfShape(ShapeBase* obj) const;
  // Sends one server packet and returns the masks the object was packed with in it.
  std::vector<U32> sendAndCollect(ShapeBaseProbe* obj);

};
