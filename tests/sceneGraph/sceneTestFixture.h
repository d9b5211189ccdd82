#pragma once
// A fresh console, simulation and scene per test, with helpers that place test objects in the
// server scene.

#include "fixtures/consoleTestFixture.h"
#include "sceneGraph/container.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneTestObjects.h"

class SceneTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    SceneGraph::resetAll();
    TestSceneObject::resetCalls();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    SceneGraph::resetAll();
    TestSceneObject::resetCalls();
  }

  static MatrixF at(const Point3F& pos) {
    MatrixF m;
    m.setPosition(pos);
    return m;
  }

  // A registered server object with the box (object space) at pos, in the server scene.
  TestSceneObject* makeBox(const Point3F& pos, U32 type = BIT(0),
                           const Box3F& box = Box3F(-1, -1, -1, 1, 1, 1)) {
    auto* obj = new TestSceneObject;
    obj->setType(type);
    obj->setObjBox(box);
    obj->setTransform(at(pos));
    EXPECT_TRUE(obj->registerObject());
    return obj;
  }
};
