/*
 * Stands one hero among static shapes, runs his interaction search and records the script
 * callbacks it makes. A test adds a shape, makes its datablock and places it, then calls stand and
 * search in that order. stand clears the recorded calls, so callNames and sectionCalls report what
 * came after it, while search leaves its results in run, jump and normal.
 */
#include "game/player/sceneryFixture.h"

#include <cmath>

#include "console/console.h"
#include "ts/tsShapeBuilder.h"

IMPLEMENT_CONOBJECT(CountingPlayer);

void SceneryTest::SetUp() {
  PlayerTest::SetUp();
  addFullShape("hero");
  data = makePlayerData("DorunData", "shapeFile = \"shapes/hero.sbt\";");
  ASSERT_NE(data, nullptr);
  for (const char* fn : {"interactiveobj", "platformobj", "noplatform", "touseplatform", "resetplayercontrols",
                         "climbcontrols", "blockforward", "plankcontrols", "ledgecontrols", "ropecontrols", "blockmoves",
                         "Ropeunmount", "PlayerFalling", "PlayeronPipe", "PlayeronLedge", "PlayeronPlank"})
    scripts.define(nullptr, fn);
  for (const char* cb : {"onStartClimb", "onEndClimb"})
    scripts.define("DorunData", cb);
  hero = registerInRoot(new CountingPlayer, data, "Hero");
  ASSERT_NE(hero, nullptr);
  // place and ghostOfScenery use the server and client connections, so these must be up before any
  // scenery is placed.
  startConnections();
}

void SceneryTest::addSceneryShape(const std::string& name, const Box3F& body, const Box3F& hull, bool nodes,
                                  const Point3F& node1, const Point3F& node2) {
  addShape(name, [=](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    if (nodes) {
      b.addNode("node1", root, node1);
      b.addNode("node2", root, node2);
    }
    b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), body);
    b.addBoxMesh(b.addObject("hull", root), b.addDetail("Collision-1", -1), hull);
  });
}

StaticShapeData* SceneryTest::makeSceneryData(const char* name, const char* shape, const char* objectType,
                                              const char* category) {
  const std::string script = std::string("datablock StaticShapeData(") + name + ") { shapeFile = \"shapes/" + shape +
                             ".sbt\"; objectType = \"" + objectType + "\"; category = \"" + category + "\"; };";
  Con::evaluate(script.c_str());
  StaticShapeData* made = nullptr;
  Sim::findObject(name, made);
  return made;
}

StaticShape* SceneryTest::place(StaticShapeData* shapeData, const Point3F& pos, F32 yaw) {
  StaticShape* obj = registerInRoot(new StaticShape, shapeData, nullptr);
  if (!obj)
    return nullptr;
  obj->setTransform(MatrixF(EulerF(0, 0, yaw), pos));
  // Stops as soon as the ghost exists and gives up after three packets. The object is returned
  // either way, so a test that needs the ghost should check ghostOfScenery.
  for (S32 i = 0; i < 3 && !ghostOfScenery(obj); i++)
    server->sendPacket();
  return obj;
}

StaticShape* SceneryTest::ghostOfScenery(StaticShape* obj) const {
  // A negative index means the object isn't ghosted on this connection.
  const S32 index = server->getGhostIndex(obj);
  return index < 0 ? nullptr : dynamic_cast<StaticShape*>(client->resolveGhost(index));
}

void SceneryTest::stand(const Point3F& pos, F32 yaw) {
  // Far away first, so that the next search builds the working list afresh with whatever the
  // test has placed since the last one.
  hero->setTransform(MatrixF(EulerF(0, 0, 0), pos + Point3F(0, 0, 1000)));
  hero->updateWorkingCollisionSet();
  hero->setTransform(MatrixF(EulerF(0, 0, yaw), pos));
  hero->setRenderTransform(hero->getTransform());
  // Both setTransform calls above were counted, so the reset comes after them and later counts
  // show only what the search did.
  hero->placements = 0;
  scripts.clear();
}

void SceneryTest::search(Player* who) {
  Player* p = who ? who : hero;
  p->updateWorkingCollisionSet();
  run = jump = false;
  // No unit normal has this value, so a test can tell whether the search wrote one.
  normal.set(9, 9, 9);
  p->findInteraction(&run, &jump, &normal);
}

std::vector<std::string> SceneryTest::callNames() const {
  std::vector<std::string> out;
  for (const ScriptRecorder::Call& c : scripts.calls())
    out.push_back(c.name);
  return out;
}

std::vector<std::string> SceneryTest::sectionCalls() const {
  std::vector<std::string> out;
  for (const std::string& name : callNames())
    if (name != "interactiveobj" && name != "platformobj" && name != "noplatform" && name != "touseplatform")
      out.push_back(name);
  return out;
}

F32 SceneryTest::yawOf(const Player* p) const {
  const Point3F f = p->getTransform().getForwardVector();
  // Turning from +y towards +x counts as positive: a forward vector of (1, 0) gives -atan2(-1, 0),
  // which is pi/2, and (0, 1) gives 0.
  return -std::atan2(-f.x, f.y);
}
