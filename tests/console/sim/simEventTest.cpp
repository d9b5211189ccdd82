// Simulation time and scheduled events: firing at the right time in the right order, cancelling,
// and events of deleted objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/sim/simEvent.h"
#include "console/sim/simSet.h"
#include "fixtures/consoleTestFixture.h"
#include "platform/platformClocks.h"

namespace {

struct RecordingEvent : SimEvent {
  std::vector<std::string>* log;
  std::string tag;
  RecordingEvent(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  void process(SimObject*) override { log->push_back(tag + "@" + std::to_string(Sim::getCurrentTime())); }
};

class SimEventTest : public ConsoleTest {
protected:
  SimObject* make(const char* name = nullptr) {
    auto* obj = new SimObject;
    EXPECT_TRUE(obj->registerObject(name));
    return obj;
  }
  std::vector<std::string> log;
};

TEST_F(SimEventTest, EventsFireInTimeOrderTiesInPostOrder) {
  SimObject* obj = make();
  Sim::postEvent(obj, new RecordingEvent(&log, "c"), 300);
  Sim::postEvent(obj, new RecordingEvent(&log, "a"), 100);
  Sim::postEvent(obj, new RecordingEvent(&log, "b1"), 200);
  Sim::postEvent(obj, new RecordingEvent(&log, "b2"), 200);
  Sim::advanceToTime(250);
  EXPECT_EQ(log, (std::vector<std::string>{"a@100", "b1@200", "b2@200"}));
  EXPECT_EQ(Sim::getCurrentTime(), 250u);
  EXPECT_EQ(Platform::clocks().simTime, 250u);
  Sim::advanceTime(50);
  EXPECT_EQ(log.back(), "c@300");
  // A time in the past fires at the next advance, at the current time.
  Sim::postEvent(obj, new RecordingEvent(&log, "late"), 10);
  Sim::advanceTime(0);
  EXPECT_EQ(log.back(), "late@300");
}

TEST_F(SimEventTest, CancelPendingAndTimeLeft) {
  SimObject* obj = make();
  const U32 a = Sim::postEvent(obj, new RecordingEvent(&log, "a"), 100);
  const U32 b = Sim::postEvent(obj, new RecordingEvent(&log, "b"), 100);
  EXPECT_NE(a, b);
  EXPECT_TRUE(Sim::isEventPending(a));
  EXPECT_EQ(Sim::getEventTimeLeft(a), 100u);
  Sim::advanceTime(40);
  EXPECT_EQ(Sim::getEventTimeLeft(a), 60u);
  Sim::cancelEvent(a);
  Sim::cancelEvent(a);   // twice is harmless
  EXPECT_FALSE(Sim::isEventPending(a));
  EXPECT_EQ(Sim::getEventTimeLeft(a), 0u);
  Sim::advanceTime(60);
  EXPECT_EQ(log, (std::vector<std::string>{"b@100"}));
  EXPECT_FALSE(Sim::isEventPending(b));
  // Ids are never reused.
  EXPECT_GT(Sim::postEvent(obj, new RecordingEvent(&log, "c"), 200), b);
  // Unregistered objects take no events.
  SimObject loose;
  EXPECT_EQ(Sim::postEvent(&loose, new RecordingEvent(&log, "x"), 0), 0u);
}

TEST_F(SimEventTest, EventsOfADeletedObjectAreDropped) {
  SimObject* doomed = make();
  SimObject* other = make();
  const U32 id = Sim::postEvent(doomed, new RecordingEvent(&log, "doomed"), 50);
  Sim::postEvent(other, new RecordingEvent(&log, "other"), 50);
  doomed->deleteObject();
  EXPECT_FALSE(Sim::isEventPending(id));
  Sim::advanceTime(100);
  EXPECT_EQ(log, (std::vector<std::string>{"other@50"}));
}

TEST_F(SimEventTest, ScheduleCallsScriptsAtTheRightSimulationTime) {
  SimObject* obj = make("Ticker");
  std::vector<std::string> times;
  scripts.define("", "onTimer", [&](SimObject*, const ScriptRecorder::Call&) {
    times.push_back(std::to_string(Sim::getCurrentTime()));
    return std::string();
  });
  scripts.define("Ticker", "onTick", [&](SimObject*, const ScriptRecorder::Call&) {
    times.push_back("tick@" + std::to_string(Sim::getCurrentTime()));
    return std::string();
  });
  Sim::advanceTime(1000);
  const std::string globalId = Con::executef(5, "schedule", "250", "0", "onTimer", "arg");
  const std::string methodId = Con::executef(obj, 5, "schedule", "100", "onTick", "x", "y");
  EXPECT_NE(globalId, "0");
  EXPECT_NE(methodId, "0");
  EXPECT_STREQ(Con::executef(2, "isEventPending", globalId.c_str()), "1");
  EXPECT_STREQ(Con::executef(2, "getEventTimeLeft", globalId.c_str()), "250");
  Sim::advanceTime(99);
  EXPECT_TRUE(times.empty());
  Sim::advanceTime(1);
  EXPECT_EQ(times, (std::vector<std::string>{"tick@1100"}));
  Sim::advanceTime(200);
  EXPECT_EQ(times, (std::vector<std::string>{"tick@1100", "1250"}));
  EXPECT_STREQ(Con::executef(1, "getSimTime"), "1300");
  ASSERT_EQ(scripts.calls().size(), 2u);
  EXPECT_EQ(scripts.calls()[0].args, (std::vector<std::string>{obj->getIdString(), "x", "y"}));
  EXPECT_EQ(scripts.calls()[1].args, (std::vector<std::string>{"arg"}));

  // cancel, and a reference object that does not exist schedules nothing.
  const std::string cancelled = Con::executef(4, "schedule", "10", "Ticker", "onTimer");
  Con::executef(2, "cancel", cancelled.c_str());
  EXPECT_STREQ(Con::executef(4, "schedule", "10", "NoSuchObject", "onTimer"), "0");
  Sim::advanceTime(50);
  EXPECT_EQ(times.size(), 2u);
  EXPECT_TRUE(lines().empty());
}

TEST_F(SimEventTest, AnEventMayDeleteItsObjectAndPostMore) {
  SimObject* obj = make("Chain");
  scripts.define("Chain", "step", [&](SimObject* self, const ScriptRecorder::Call& call) {
    if (call.args.size() > 1 && call.args[1] == "last") {
      self->deleteObject();
    } else {
      Con::executef(self, 3, "schedule", "10", "step");
      Con::executef(self, 4, "schedule", "20", "step", "last");
    }
    return std::string();
  });
  Con::executef(obj, 3, "schedule", "5", "step");
  Con::executef(obj, 3, "schedule", "100", "step");   // dropped when the object goes
  // What an event posts waits for the next advance, as main-loop steps make them.
  for (S32 i = 0; i < 20; i++)
    Sim::advanceTime(10);
  EXPECT_EQ(Sim::findObject("Chain"), nullptr);
  // 5: first step; 15: second step (posts two more); 25: "last" deletes; the rest are dropped.
  EXPECT_EQ(scripts.countOf("step"), 3u);
  EXPECT_TRUE(lines().empty());
}

}  // namespace

namespace {

// An event posted while events run waits for the next advance of time: a zero-delay schedule
// that re-arms itself runs once per advance, every advance ends, and what is due later still runs.
TEST_F(SimEventTest, AZeroDelayScheduleThatReArmsItselfRunsOncePerAdvance) {
  Con::evaluate("function loop() { $loops++; schedule(0, 0, \"loop\"); }"
                "function later() { $later = getSimTime(); }"
                "schedule(0, 0, \"loop\"); schedule(100, 0, \"later\");",
                false, "test.cs");
  for (S32 step = 1; step <= 5; step++) {
    Sim::advanceTime(32);
    EXPECT_EQ(Con::getIntVariable("loops"), step);
  }
  EXPECT_EQ(Con::getIntVariable("later"), 100);
  // Nor does one advance to the same time run it again.
  Sim::advanceTime(0);
  EXPECT_EQ(Con::getIntVariable("loops"), 5);
  EXPECT_TRUE(lines().empty());
}

}  // namespace
