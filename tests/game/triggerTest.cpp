// Trigger volumes: which objects count as inside, the order of "onEnterTrigger", "onTickTrigger"
// and "onLeaveTrigger", callbacks that delete occupants or the trigger itself, the tick on the
// server only, ghosting of the volume, and TriggerData's calls to the trigger's group.

#include <gtest/gtest.h>

#include <string>

#include "collision/abstractPolyList.h"
#include "console/console.h"
#include "console/sim/simSet.h"
#include "game/gameTestObjects.h"
#include "game/processList.h"
#include "game/trigger.h"

// A body whose geometry is its object box, as a player's is for triggers.
class TriggerTestBody : public GameBase {
  typedef GameBase Parent;

 public:
  DECLARE_CONOBJECT(TriggerTestBody);
  bool buildPolyList(AbstractPolyList* list, const Box3F&, const SphereF&) override {
    list->setTransform(&getTransform(), getScale());
    list->setObject(this);
    list->addBox(getObjBox());
    return true;
  }
  void moveTo(const Point3F& p) {
    MatrixF mat = getTransform();
    mat.setPosition(p);
    setTransform(mat);
  }
};
IMPLEMENT_CONOBJECT(TriggerTestBody);

namespace {
class TriggerTest : public LoopbackTest {
 protected:
  void SetUp() override {
    LoopbackTest::SetUp();
    Con::evaluate(
        "datablock TriggerData(ZoneData) {};"
        "datablock GameBaseData(BodyData) {};"
        "new SimGroup(Level) {"
        "  new Trigger(Zone) { dataBlock = ZoneData; polyhedron = \"0 0 0 4 0 0 0 4 0 0 0 4\";"
        "                      position = \"10 0 0\"; };"
        "};");
    Trigger* found = nullptr;
    ASSERT_TRUE(Sim::findObject("Zone", found));
    zone = found;
    for (const char* method : {"onEnterTrigger", "onLeaveTrigger", "onTickTrigger"})
      scripts.define("ZoneData", method, [this](SimObject*, const ScriptRecorder::Call& call) {
        events.push_back(call.name + " " + nameOf(call.args[1]) +
                         (call.args.size() > 2 ? " " + nameOf(call.args[2]) : "") + " (" +
                         std::to_string(zone ? zone->getNumTriggeringObjects() : 0) + " inside)");
        if (call.name == "onLeaveTrigger" && onLeave) onLeave();
        if (call.name == "onTickTrigger" && onTick) onTick();
        return std::string();
      });
  }
  // The name of the object an id text names ("?" when none; a deleted one is still named while
  // its deletion is being told).
  static std::string nameOf(const std::string& id) {
    SimObject* obj = Sim::findObject(id.c_str());
    return obj && obj->getName() ? obj->getName() : "?";
  }
  TriggerTestBody* makeBody(const char* name, const Point3F& at) {
    TriggerTestBody* body = new TriggerTestBody;
    body->setDataBlock(static_cast<GameBaseData*>(Sim::findObject("BodyData")));
    body->setObjBox(Box3F(-0.5f, -0.5f, 0.0f, 0.5f, 0.5f, 2.0f));
    if (!body->registerObject(name)) {
      delete body;
      return nullptr;
    }
    body->moveTo(at);
    return body;
  }
  static void tick() { gServerProcessList.advanceServerTime(ProcessList::TickMs); }

  SimObjectPtr<Trigger> zone;
  std::vector<std::string> events;
  std::function<void()> onLeave;
  std::function<void()> onTick;
};

TEST_F(TriggerTest, TestObjectFollowsTheVolumeThroughTransformAndScale) {
  TriggerTestBody* body = makeBody("Body", Point3F(0, 0, 0));
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(zone->getTypeMask() & 0x20u, 0x20u);
  struct Case {
    const char* what;
    Point3F at;
    bool inside;
  } cases[] = {
      {"in the middle", {12, 2, 1}, true},
      {"box just overlapping the low x face", {9.6f, 2, 1}, true},
      {"box just clear of the low x face", {9.4f, 2, 1}, false},
      {"above the top", {12, 2, 4.5f}, false},
      {"feet just under the top", {12, 2, 3.9f}, true},
      {"beyond y", {12, 4.6f, 1}, false},
  };
  for (const Case& c : cases) {
    body->moveTo(c.at);
    EXPECT_EQ(zone->testObject(body), c.inside) << c.what;
  }
  // Turned a quarter about z around its position (10, 0, 0): object x runs along world -y, object
  // y along world x, so the volume covers x 10..14, y -4..0.
  MatrixF turned(EulerF(0, 0, M_PI_F / 2));
  turned.setPosition(Point3F(10, 0, 0));
  zone->setTransform(turned);
  body->moveTo(Point3F(12, -2, 1));
  EXPECT_TRUE(zone->testObject(body));
  body->moveTo(Point3F(12, 2, 1));
  EXPECT_FALSE(zone->testObject(body));
  // Scaled by 2 along object x: y -8..0.
  body->moveTo(Point3F(12, -7, 1));
  EXPECT_FALSE(zone->testObject(body));
  zone->setScale(Point3F(2, 1, 1));
  EXPECT_TRUE(zone->testObject(body));
  EXPECT_FALSE(zone->testObject(nullptr));
}

TEST_F(TriggerTest, EnterTickAndLeaveComeInOrderWithTheLeaverAlreadyGone) {
  TriggerTestBody* a = makeBody("A", Point3F(12, 2, 0));
  TriggerTestBody* b = makeBody("B", Point3F(30, 0, 0));
  zone->potentialEnterObject(a);
  zone->potentialEnterObject(a);  // already inside: nothing
  zone->potentialEnterObject(b);  // not touching the volume: nothing
  tick();
  tick();
  a->moveTo(Point3F(30, 2, 0));
  tick();
  tick();  // nobody inside: no tick callback
  const std::vector<std::string> expected = {"onEnterTrigger Zone A (1 inside)",
                                             "onTickTrigger Zone (1 inside)", "onTickTrigger Zone (1 inside)",
                                             "onLeaveTrigger Zone A (0 inside)"};
  EXPECT_EQ(events, expected);
  // Leaving also ended the delete notification: deleting A now raises nothing.
  a->deleteObject();
  EXPECT_EQ(events.size(), expected.size());
}

TEST_F(TriggerTest, DeletedOccupantLeavesOnceEvenWhenALeaveCallbackDeletesIt) {
  TriggerTestBody* a = makeBody("A", Point3F(11, 1, 0));
  TriggerTestBody* b = makeBody("B", Point3F(12, 2, 0));
  TriggerTestBody* c = makeBody("C", Point3F(13, 3, 0));
  for (TriggerTestBody* body : {a, b, c}) zone->potentialEnterObject(body);
  events.clear();
  c->deleteObject();  // deleted while inside: taken off, then told
  EXPECT_EQ(events, std::vector<std::string>{"onLeaveTrigger Zone C (2 inside)"});
  events.clear();
  // Both walk out; the leave callback for A deletes B, which leaves through its deletion only.
  a->moveTo(Point3F(30, 0, 0));
  b->moveTo(Point3F(31, 0, 0));
  SimObjectPtr<TriggerTestBody> bPtr = b;
  onLeave = [&] {
    onLeave = nullptr;
    bPtr->deleteObject();
  };
  tick();
  EXPECT_EQ(events, (std::vector<std::string>{"onLeaveTrigger Zone A (1 inside)",
                                              "onLeaveTrigger Zone B (0 inside)"}));
  EXPECT_TRUE(bPtr.isNull());
  EXPECT_EQ(zone->getNumTriggeringObjects(), 0u);
}

TEST_F(TriggerTest, CallbackThatDeletesTheTriggerEndsItsTick) {
  TriggerTestBody* a = makeBody("A", Point3F(11, 1, 0));
  TriggerTestBody* b = makeBody("B", Point3F(12, 2, 0));
  zone->potentialEnterObject(a);
  zone->potentialEnterObject(b);
  a->moveTo(Point3F(30, 0, 0));
  b->moveTo(Point3F(31, 0, 0));
  events.clear();
  onLeave = [&] { zone->deleteObject(); };
  tick();
  EXPECT_TRUE(zone.isNull());
  EXPECT_EQ(events, std::vector<std::string>{"onLeaveTrigger Zone A (1 inside)"});
  // The occupants live on and no longer notify a trigger that is gone.
  a->deleteObject();
  b->deleteObject();
  EXPECT_EQ(events.size(), 1u);

  // The same from the tick callback.
  Con::evaluate("new Trigger(Zone2) { dataBlock = ZoneData; polyhedron = \"0 0 0 4 0 0 0 4 0 0 0 4\"; };");
  Trigger* second = nullptr;
  ASSERT_TRUE(Sim::findObject("Zone2", second));
  zone = second;
  TriggerTestBody* c = makeBody("C", Point3F(1, 1, 0));
  zone->potentialEnterObject(c);
  onTick = [&] { zone->deleteObject(); };
  tick();
  EXPECT_TRUE(zone.isNull());
  tick();
}

TEST_F(TriggerTest, OnlyTheServerTriggerTicksAndTheGhostKeepsItsVolume) {
  startConnections();
  server->sendPacket();
  S32 index = server->getGhostIndex(zone);
  ASSERT_GE(index, 0);
  Trigger* ghost = dynamic_cast<Trigger*>(client->resolveGhost(index));
  ASSERT_NE(ghost, nullptr);
  EXPECT_EQ(ghost->getTriggerPolyhedron(), zone->getTriggerPolyhedron());
  EXPECT_EQ(ghost->getPosition(), Point3F(10, 0, 0));
  EXPECT_EQ(ghost->getWorldBox().maxExtents, zone->getWorldBox().maxExtents);

  TriggerTestBody* a = makeBody("A", Point3F(12, 2, 0));
  ghost->potentialEnterObject(a);  // as the client's interaction search would
  EXPECT_EQ(ghost->getNumTriggeringObjects(), 1u);
  a->moveTo(Point3F(30, 0, 0));
  events.clear();
  for (int i = 0; i < 3; ++i) gClientProcessList.advanceClientTime(ProcessList::TickMs);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(ghost->getNumTriggeringObjects(), 1u);  // stays until the object is deleted

  // A moved volume reaches the ghost.
  TriggerPolyhedron wide;
  wide.origin.set(0, 0, 0);
  wide.edge[0].set(8, 0, 0);
  wide.edge[1].set(0, 8, 0);
  wide.edge[2].set(0, 0, 8);
  zone->setTriggerPolyhedron(wide);
  server->sendPacket();
  EXPECT_EQ(ghost->getTriggerPolyhedron(), wide);
  EXPECT_FLOAT_EQ(ghost->getWorldBox().maxExtents.x, 18.0f);
}

TEST_F(TriggerTest, PolyhedronFieldReadsBackAsText) {
  EXPECT_STREQ(Con::evaluate("return Zone.polyhedron;"), "0 0 0 4 0 0 0 4 0 0 0 4");
  Con::evaluate("Zone.polyhedron = \"1 2 3\";");  // missing numbers read as 0
  EXPECT_STREQ(Con::evaluate("return Zone.polyhedron;"), "1 2 3 0 0 0 0 0 0 0 0 0");
  Trigger fresh;
  EXPECT_EQ(fresh.getTriggerPolyhedron(), TriggerPolyhedron());
}

class TriggerDataMethodsTest : public TriggerTest {
 protected:
  void SetUp() override {
    TriggerTest::SetUp();
    // Two more members of the trigger's group, which TriggerData's methods call.
    Con::evaluate(
        "new SimObject(WatcherA);"
        "new SimObject(WatcherB);"
        "Level.add(WatcherA); Level.add(WatcherB);");
    for (const char* ns : {"WatcherA", "WatcherB"}) {
      scripts.define(ns, "onTrigger");
      scripts.define(ns, "onTriggerTick");
    }
  }
};

TEST_F(TriggerDataMethodsTest, EnterLeaveAndTickCallEveryObjectOfTheTriggersGroup) {
  const std::string id = zone->getIdString();
  struct Case {
    const char* method;
    S32 inside;          // occupants when the method runs
    const char* called;  // what each group member gets, "" for nothing
    const char* flag;
  } cases[] = {
      {"onEnterTrigger", 1, "onTrigger", "1"},
      {"onLeaveTrigger", 1, "", nullptr},  // someone is still inside
      {"onLeaveTrigger", 0, "onTrigger", "0"},
      {"onTickTrigger", 1, "onTriggerTick", nullptr},
  };
  TriggerTestBody* a = makeBody("A", Point3F(12, 2, 0));
  for (const Case& c : cases) {
    scripts.clear();
    clearLines();
    if (c.inside && zone->getNumTriggeringObjects() == 0) zone->potentialEnterObject(a);
    if (!c.inside && zone->getNumTriggeringObjects() != 0) {
      a->moveTo(Point3F(40, 0, 0));
      tick();
    }
    scripts.clear();
    // Call TriggerData's methods directly (ZoneData's namespace has script stand-ins).
    std::string call = std::string("TriggerData::") + c.method + "(ZoneData, Zone" +
                       (std::string(c.method) == "onTickTrigger" ? "" : ", A") + ");";
    Con::evaluate(call.c_str());
    if (!*c.called) {
      EXPECT_TRUE(scripts.calls().empty()) << c.method;
      continue;
    }
    ASSERT_EQ(scripts.calls().size(), 2u) << c.method << " " << c.inside;
    EXPECT_EQ(scripts.calls()[0].ns, "WatcherA");
    EXPECT_EQ(scripts.calls()[1].ns, "WatcherB");
    for (const auto& rec : scripts.calls()) {
      EXPECT_EQ(rec.name, c.called);
      std::vector<std::string> args = {rec.args[0], id};
      if (c.flag) args.push_back(c.flag);
      EXPECT_EQ(rec.args, args) << c.method;
    }
    // The trigger itself is a member too; it has no such method and is passed over quietly.
    EXPECT_EQ(countLines(ConsoleLogEntry::Warning, std::string("Zone::") + c.called + ": Unknown command."),
              0u)
        << c.method;
  }
  // A trigger argument naming no trigger does nothing.
  scripts.clear();
  Con::evaluate("TriggerData::onTickTrigger(ZoneData, WatcherA);");
  EXPECT_TRUE(scripts.calls().empty());
}
}  // namespace
