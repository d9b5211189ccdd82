// The process lists: when ticks fall, the tick order with processAfter, objects driven by
// another, and the client's frame.

#include <gtest/gtest.h>

#include "game/gameTestObjects.h"
#include "game/processList.h"

namespace {
using Names = std::vector<std::string>;

class ProcessListTest : public GameTest {
protected:
  void SetUp() override {
    GameTest::SetUp();
    data = makeData("TestData");
    a = makeObject("A", data);
    b = makeObject("B", data);
    c = makeObject("C", data);
    ASSERT_TRUE(a && b && c);
  }
  Names tickOnce() {
    TickLog::get().entries.clear();
    gServerProcessList.advanceServerTime(ProcessList::TickMs);
    return TickLog::ticks();
  }

  GameBaseData* data = nullptr;
  TestGameObject* a = nullptr;
  TestGameObject* b = nullptr;
  TestGameObject* c = nullptr;
};

TEST_F(ProcessListTest, ServerObjectsJoinTheServerListInOrder) {
  EXPECT_EQ(a->getProcessList(), &gServerProcessList);
  EXPECT_EQ(gServerProcessList.size(), 3u);
  EXPECT_EQ(gClientProcessList.size(), 0u);
  EXPECT_EQ(tickOnce(), (Names{"A", "B", "C"}));
}

TEST_F(ProcessListTest, ServerTicksFallOnWholeTicks) {
  struct Step {
    SimTime delta;
    size_t ticks;
    bool ticked;
  };
  const Step steps[] = {{31, 0, false}, {1, 1, true}, {16, 0, false}, {80, 3, true}, {0, 0, false}, {1024, 32, true}};
  for (const Step& s : steps) {
    TickLog::get().entries.clear();
    EXPECT_EQ(gServerProcessList.advanceServerTime(s.delta), s.ticked) << s.delta;
    EXPECT_EQ(TickLog::ticks().size(), s.ticks * 3) << s.delta;
  }
  EXPECT_EQ(gServerProcessList.getTotalTicks(), 36u);
}

TEST_F(ProcessListTest, ProcessAfterOrdersAndKeepsTheLastLink) {
  a->processAfter(c);
  EXPECT_EQ(tickOnce(), (Names{"C", "A", "B"}));
  a->processAfter(b);   // replaces the link to C
  EXPECT_EQ(a->getProcessAfter(), b);
  EXPECT_EQ(tickOnce(), (Names{"B", "A", "C"}));
  a->clearProcessAfter();
  EXPECT_EQ(tickOnce(), (Names{"A", "B", "C"}));
}

TEST_F(ProcessListTest, SelfLinkClearsTheLink) {
  b->processAfter(c);
  b->processAfter(b);
  EXPECT_EQ(b->getProcessAfter(), nullptr);
  EXPECT_EQ(tickOnce(), (Names{"A", "B", "C"}));
}

TEST_F(ProcessListTest, LinkClosingALoopDropsTheLinkLeadingBack) {
  // A after B after C; then C after A would close the loop: the newest link wins and B's link,
  // the one leading back to C, goes.
  a->processAfter(b);
  b->processAfter(c);
  c->processAfter(a);
  EXPECT_EQ(c->getProcessAfter(), a);
  EXPECT_EQ(a->getProcessAfter(), b);
  EXPECT_EQ(b->getProcessAfter(), nullptr);
  EXPECT_EQ(tickOnce(), (Names{"B", "A", "C"}));
}

TEST_F(ProcessListTest, TwoObjectLoopEachTicksOnce) {
  a->processAfter(b);
  b->processAfter(a);
  EXPECT_EQ(a->getProcessAfter(), nullptr);
  EXPECT_EQ(tickOnce(), (Names{"A", "B", "C"}));
}

TEST_F(ProcessListTest, DeletedTargetReleasesItsFollower) {
  a->processAfter(c);
  c->deleteObject();
  EXPECT_EQ(a->getProcessAfter(), nullptr);
  EXPECT_EQ(tickOnce(), (Names{"A", "B"}));
}

TEST_F(ProcessListTest, ControlledObjectTicksOncePerTickThroughItsController) {
  // C drives A: A leaves the list's own ticking and C ticks it, after C, with C's move.
  c->driven = a;
  a->setControllingObject(c);
  EXPECT_FALSE(a->isProcessingTick());
  EXPECT_EQ(tickOnce(), (Names{"C", "A", "B"}));
  EXPECT_EQ(tickOnce(), (Names{"C", "A", "B"}));
  // Released, it ticks on its own again and no longer waits for C.
  c->driven = nullptr;
  a->setControllingObject(nullptr);
  EXPECT_EQ(a->getProcessAfter(), nullptr);
  EXPECT_EQ(tickOnce(), (Names{"A", "B", "C"}));
}

TEST_F(ProcessListTest, ControlledObjectWithoutControllerTickDoesNotTick) {
  b->setControllingObject(a);
  EXPECT_EQ(tickOnce(), (Names{"A", "C"}));
}

TEST_F(ProcessListTest, ObjectDeletedDuringATickIsSkipped) {
  a->onTick = [this] {
    b->deleteObject();
    b = nullptr;
  };
  EXPECT_EQ(tickOnce(), (Names{"A", "C"}));
  EXPECT_EQ(gServerProcessList.size(), 2u);
}

TEST_F(ProcessListTest, ObjectAddedDuringATickTicksFromTheNextTick) {
  TestGameObject* d = nullptr;
  a->onTick = [&] {
    if (!d)
      d = makeObject("D", data);
  };
  EXPECT_EQ(tickOnce(), (Names{"A", "B", "C"}));
  EXPECT_EQ(tickOnce(), (Names{"A", "B", "C", "D"}));
}

TEST_F(ProcessListTest, ClientListTicksRoundedUpThenInterpolatesAndAdvances) {
  // Objects on the client list without a connection to the server tick without a move.
  for (TestGameObject* obj : {a, b, c})
    gClientProcessList.addObject(obj);
  EXPECT_EQ(gServerProcessList.size(), 0u);

  struct Step {
    SimTime delta;
    size_t ticks;
    F32 interpolation;
  };
  // 16 ms rounds up to the first tick and lies half a tick before it; 32 more reaches 48, half a
  // tick before 64; 16 more lands on the tick.
  const Step steps[] = {{16, 1, 0.5f}, {32, 1, 0.5f}, {16, 0, 0.0f}, {40, 2, 0.75f}};
  for (const Step& s : steps) {
    TickLog::get().entries.clear();
    EXPECT_EQ(gClientProcessList.advanceClientTime(s.delta), s.ticks > 0) << s.delta;
    const auto& log = TickLog::get().entries;
    ASSERT_EQ(log.size(), s.ticks * 3 + 6) << s.delta;
    for (size_t i = 0; i < s.ticks * 3; ++i) {
      EXPECT_EQ(log[i].what, "tick");
      EXPECT_FALSE(log[i].hasMove);
    }
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(log[s.ticks * 3 + i].what, "interpolate");
      EXPECT_FLOAT_EQ(log[s.ticks * 3 + i].value, s.interpolation) << s.delta;
      EXPECT_EQ(log[s.ticks * 3 + 3 + i].what, "advance");
      EXPECT_FLOAT_EQ(log[s.ticks * 3 + 3 + i].value, F32(s.delta) / 1000.0f);
    }
  }
}

TEST_F(ProcessListTest, RemovingFromTheListStopsTicks) {
  gServerProcessList.removeObject(b);
  EXPECT_EQ(b->getProcessList(), nullptr);
  EXPECT_EQ(tickOnce(), (Names{"A", "C"}));
  gClientProcessList.addObject(c);   // moves it
  EXPECT_EQ(tickOnce(), (Names{"A"}));
}
}  // namespace
