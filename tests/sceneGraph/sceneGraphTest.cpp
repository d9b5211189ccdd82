/*
 * Checks the scene graph's frame, from asking objects for render instances to drawing them in
 * bins, along with fog, network scoping, the light manager's record and the full reset. Test
 * objects queue a scripted list of instances when prepared and log the calls made back to them, so
 * order can be read from the logs. Drawing tests add objects to the client scene by hand, while
 * scoping tests fill the server scene and read the ghosts on a local connection. The scene graphs,
 * render manager and light manager are global, and resetAll brings the scene and the light record
 * back to their starting state.
 */
#include "math/mMathFn.h"
#include "sceneGraph/renderInst.h"
#include "sceneGraph/sceneState.h"
#include "sceneGraph/sgLightManager.h"
#include "sceneTestFixture.h"
#include "sim/netConnection.h"

namespace {
constexpr U32 Solid = BIT(0);
constexpr U32 Player = BIT(15);

// Ghosts the objects this object's camera sees through the server scene's zone scoping.
class ScopingCamera : public TestSceneObject {
 public:
  // Runs while the connection gathers what to send. The camera puts itself in scope first, then
  // the server scene adds the objects within the visible distance of its position.
  void onCameraScopeQuery(NetConnection* conn, CameraScopeQuery* query) override {
    query->camera = this;
    query->pos = getPosition();
    query->visibleDistance = gServerSceneGraph->getVisibleDistance();
    conn->objectInScope(this);
    gServerSceneGraph->scopeScene(query->pos, query->visibleDistance, conn);
  }
};
}  // namespace

TEST_F(SceneTest, RenderSceneDrawsBinsInTypeOrderAndTranslucentFarToNear) {
  gClientSceneGraph->setCameraTransform(at(Point3F(0, 0, 0)));
  TestSceneObject* a = new TestSceneObject;
  TestSceneObject* b = new TestSceneObject;
  TestSceneObject* c = new TestSceneObject;
  for (TestSceneObject* o : {a, b, c}) {
    // The client scene is wanted here, so the object is kept from joining a scene by itself on
    // registration and is added by hand below.
    o->joinScene = false;
    o->setType(Solid);
    ASSERT_TRUE(o->registerObject());
    ASSERT_TRUE(gClientSceneGraph->addObjectToScene(o));
  }
  // The points lie 5, 20 and 10 units from the camera at the origin. Those distances, not the
  // order of queueing, decide the order in the translucent object bin.
  a->toQueue = {{RenderInst::Translucent, false, {}}, {RenderInst::ObjectTranslucent, true, Point3F(0, 5, 0)}};
  b->toQueue = {{RenderInst::ObjectTranslucent, true, Point3F(0, 20, 0)}, {RenderInst::Shadow, false, {}}};
  c->toQueue = {{RenderInst::Object, false, {}}, {RenderInst::ObjectTranslucent, true, Point3F(0, 10, 0)},
                {RenderInst::NumTypes, false, {}}};   // outside the bins: dropped
  gClientSceneGraph->renderScene(0xFFFFFFFF);

  struct Drawn {
    U32 type;
    SimObjectId id;
    F32 dist;
  } expected[] = {
      {RenderInst::Shadow, b->getId(), 0},
      {RenderInst::Object, c->getId(), 0},
      {RenderInst::ObjectTranslucent, b->getId(), 20},
      {RenderInst::ObjectTranslucent, c->getId(), 10},
      {RenderInst::ObjectTranslucent, a->getId(), 5},
      {RenderInst::Translucent, a->getId(), 0},
  };
  const auto& log = gRenderInstManager.getRenderLog();
  // Seven instances are queued and six are logged, the one of type NumTypes being dropped. The
  // assert also guards the indexing into expected below.
  ASSERT_EQ(log.size(), std::size(expected));
  for (size_t i = 0; i < log.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(log[i].type, expected[i].type);
    EXPECT_EQ(log[i].objectId, expected[i].id);
    EXPECT_FLOAT_EQ(log[i].sortDistance, expected[i].dist);
  }
  // Shadows are only recorded; the rest call the object back in the same order.
  const auto& calls = TestSceneObject::renderCalls();
  // Six instances drawn less the one shadow leaves five calls to objects.
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0].id, c->getId());
  EXPECT_EQ(calls[0].type, U32(RenderInst::Object));
  EXPECT_EQ(calls[4].type, U32(RenderInst::Translucent));
  EXPECT_TRUE(gRenderInstManager.getQueue().empty());
  EXPECT_EQ(gClientSceneGraph->getCurrentFrame(), 1u);
}

TEST_F(SceneTest, RenderSceneAsksTheObjectsOfTheMaskWithinSight) {
  gClientSceneGraph->setVisibleDistance(100.0f);
  std::vector<TestSceneObject*> objs;
  // With boxes reaching 1 unit from the centre, the object at 100.5 begins at 99.5, within the
  // distance of 100, and the one at 102 begins at 101, beyond it. The last is near but of another
  // type.
  struct Place {
    Point3F pos;
    U32 type;
  } places[] = {{{0, 50, 0}, Solid}, {{0, 100.5f, 0}, Solid}, {{0, 102, 0}, Solid}, {{0, 10, 0}, Player}};
  for (const Place& p : places) {
    auto* o = new TestSceneObject;
    o->joinScene = false;
    o->setType(p.type);
    o->setTransform(at(p.pos));
    o->toQueue = {{RenderInst::Object, false, {}}};
    ASSERT_TRUE(o->registerObject());
    gClientSceneGraph->addObjectToScene(o);
    objs.push_back(o);
  }
  gClientSceneGraph->renderScene(Solid);
  // The mask alone chooses who is asked. The object at 102 is asked too, and distance drops it
  // only afterwards.
  EXPECT_EQ(gClientSceneGraph->getLastPrepared(),
            (std::vector<SimObjectId>{objs[0]->getId(), objs[1]->getId(), objs[2]->getId()}));
  // The one whose box reaches within 100 is drawn; the one beyond is not.
  const auto& calls = TestSceneObject::renderCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].id, objs[0]->getId());
  EXPECT_EQ(calls[1].id, objs[1]->getId());
  // A new frame is a new state key: prepared again.
  gClientSceneGraph->renderScene(Player);
  // The log is held by reference and not cleared between frames, so this is two calls from the
  // first frame plus one from the second.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[2].id, objs[3]->getId());
  EXPECT_EQ(gClientSceneGraph->getCurrentFrame(), 2u);
}

TEST_F(SceneTest, SceneStateFogRisesFromFogDistanceToVisibleDistance) {
  SceneState state(gClientSceneGraph, Point3F(1, 2, 3), 200.0f, 100.0f, ColorF(0.5f, 0.5f, 0.5f));
  EXPECT_EQ(state.getCameraPosition(), Point3F(1, 2, 3));
  EXPECT_EQ(state.getVisibleDistance(), 200.0f);
  struct Case {
    F32 dist, fog;
  } cases[] = {{0, 0}, {100, 0}, {150, 0.5f}, {199, 0.99f}, {200, 1}, {5000, 1}};
  // Fog is (distance - 100) / (200 - 100), held between 0 and 1: 150 gives 0.5 and 5000 gives 1.
  for (const Case& c : cases)
    EXPECT_NEAR(state.getHazeAndFog(c.dist, 10.0f), c.fog, 1e-5f) << c.dist;
  // Fog starting at or past the visible distance: everything beyond it is hidden.
  SceneState flat(gClientSceneGraph, Point3F(), 100.0f, 100.0f, ColorF());
  // With both distances equal the ramp has no width, and the formula would divide by zero, so fog
  // steps from 0 at the limit to 1 just past it.
  EXPECT_EQ(flat.getHazeAndFog(100.0f, 0), 0.0f);
  EXPECT_EQ(flat.getHazeAndFog(100.5f, 0), 1.0f);
}

TEST_F(SceneTest, ScopeSceneGhostsWhatTheCameraCanSee) {
  auto* server = new NetConnection;
  auto* client = new NetConnection;
  ASSERT_TRUE(server->registerObject());
  ASSERT_TRUE(client->registerObject());
  ASSERT_TRUE(NetConnection::connectLocal(server, client));
  server->activateGhosting();
  gServerSceneGraph->setVisibleDistance(50.0f);

  auto* camera = new ScopingCamera;
  ASSERT_TRUE(camera->registerObject());
  TestSceneObject* nearObj = makeBox(Point3F(0, 30, 0));
  TestSceneObject* farObj = makeBox(Point3F(0, 80, 0));
  TestSceneObject* edge = makeBox(Point3F(0, 51, 0));   // its box reaches 50
  server->setScopeObject(camera);
  // Sending is what runs the camera's scope query, so the scoped list and ghost indices are
  // current only after it.
  server->sendPacket();
  // Reach is measured to the box: the edge object spans y 50 to 52 and just touches the limit of
  // 50, while the far one begins at 79.
  EXPECT_EQ(gServerSceneGraph->getLastScoped(),
            (std::vector<SimObjectId>{camera->getId(), nearObj->getId(), edge->getId()}));
  EXPECT_GE(server->getGhostIndex(nearObj), 0);
  EXPECT_GE(server->getGhostIndex(edge), 0);
  // An index of -1 means that the object has no ghost on this connection.
  EXPECT_EQ(server->getGhostIndex(farObj), -1);
  EXPECT_EQ(gClientContainer.getObjectCount(), 3u);

  // The camera moves on: the far object comes into scope, the near one's ghost goes.
  camera->setTransform(at(Point3F(0, 100, 0)));
  server->sendPacket();
  // From y = 100 the camera reaches down to y = 50. The near box ends at 31 and drops out, and the
  // far one, from 79 to 81, is inside.
  EXPECT_EQ(server->getGhostIndex(nearObj), -1);
  EXPECT_GE(server->getGhostIndex(farObj), 0);
}

TEST_F(SceneTest, LightManagerRecordsViewSetUpAndCleanUp) {
  EXPECT_FALSE(sgLightManager::isViewSetUp());
  sgLightManager::sgSetupView(Point2I(10, 20), Point2I(640, 480));
  EXPECT_TRUE(sgLightManager::isViewSetUp());
  sgLightManager::sgCleanupView();
  sgLightManager::sgSetupView(Point2I(0, 0), Point2I(800, 600));
  const auto& r = sgLightManager::getRecord();
  EXPECT_EQ(r.setupCount, 2u);
  EXPECT_EQ(r.cleanupCount, 1u);
  EXPECT_EQ(r.lastExtent, Point2I(800, 600));
  // Two set-ups against one clean-up leave the second view open, which gives the reset below
  // something to close.
  EXPECT_TRUE(sgLightManager::isViewSetUp());
  SceneGraph::resetAll();
  EXPECT_EQ(sgLightManager::getRecord().setupCount, 0u);
  EXPECT_FALSE(sgLightManager::isViewSetUp());
}

TEST_F(SceneTest, ResetAllRestoresTheStartUpScene) {
  gClientSceneGraph->setDisplayTargetResolution(Point2I(1024, 768));
  gClientSceneGraph->setVisibleDistance(42.0f);
  gClientSceneGraph->setDebugRender(true);
  // Rendering moves the frame counter off 0, so the check after the reset is a real one.
  gClientSceneGraph->renderScene(0xFFFFFFFF);
  TestSceneObject* obj = makeBox(Point3F(0, 0, 0));
  EXPECT_EQ(gClientSceneGraph->getDisplayTargetResolution(), Point2I(1024, 768));
  SceneGraph::resetAll();
  EXPECT_EQ(gClientSceneGraph->getDisplayTargetResolution(), Point2I(0, 0));
  EXPECT_EQ(gClientSceneGraph->getVisibleDistance(), 500.0f);
  EXPECT_FALSE(gClientSceneGraph->isDebugRender());
  EXPECT_EQ(gClientSceneGraph->getCurrentFrame(), 0u);
  EXPECT_EQ(gServerContainer.getObjectCount(), 0u);
  // The reset takes the object out of the scene without deleting it, so the pointer stays usable
  // and the link to its scene is cleared.
  EXPECT_EQ(obj->getSceneManager(), nullptr);
  // It may join again.
  EXPECT_TRUE(obj->addToScene());
  // Arrival numbers start again at 1 after a reset, so the first object to join is first in the
  // order once more.
  EXPECT_EQ(obj->getContainerSequence(), 1u);
}
