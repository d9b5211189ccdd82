// Threads: positions under time scales, cyclic wrap and non-cyclic clamp, trigger keys crossed
// either way, and transitions between sequences.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "fixtures/consoleTestFixture.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

// Drives the animation threads of a shape instance and checks where they end up. The fixture
// builds a two-node shape with four sequences in memory; the tests put sequences on a thread, move
// it by time or by position, and read back its position, its trigger states or the arm's
// transform. Positions are fractions of a sequence from 0 to 1 while advances are in seconds, so
// one step moves a longer sequence by a smaller fraction. The arm's transform is read only after
// animate() has brought it up to date with the thread.
class TSThreadTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    TSShapeBuilder b;
    S32 root = b.addNode("root", -1);
    mArm = b.addNode("arm", root, Point3F(0, 0, 1));
    b.addDetail("detail0", 0);
    mCycle = b.addSequence("cycle", 2.0f, true);
    // Key places are fractions too: 0.25 of this 2 s sequence is reached after 0.5 s at normal
    // speed.
    b.addTrigger(mCycle, 0.25f, 1);
    b.addTrigger(mCycle, 0.75f, 2);
    mOnce = b.addSequence("once", 1.0f, false);
    // Unlike the two keys above, this one passes the extra flags that make it switch state 3 on
    // going forward and off going backward.
    b.addTrigger(mOnce, 0.5f, 3, true, true);
    // The arm slides from x 0 to x 2 in "slide" and sits at y 5 in "hold".
    mSlide = b.addSequence("slide", 1.0f, false);
    b.addNodeTrack(mSlide, mArm, {}, {Point3F(0, 0, 1), Point3F(2, 0, 1)});
    mHold = b.addSequence("hold", 1.0f, false);
    // A single key gives the same pose at every position, so any movement seen while this sequence
    // is on comes from a blend.
    b.addNodeTrack(mHold, mArm, {}, {Point3F(0, 5, 1)});
    std::string error;
    mShape.reset(b.finish(&error));
    // A fatal failure in SetUp keeps the test body from running, so the tests may use the shape
    // and the thread without checking them again.
    ASSERT_TRUE(mShape) << error;
    mInst = std::make_unique<TSShapeInstance>(mShape.get(), false);
    mThread = mInst->addThread();
    ASSERT_NE(mThread, nullptr);
  }
  void TearDown() override {
    // The instance was built on a raw pointer to the shape, so it has to go first.
    mInst.reset();
    mShape.reset();
    ConsoleTest::TearDown();
  }
  // Gives the pose of the last animate() call, not that of the thread's current position.
  Point3F armPos() const { return mInst->mNodeTransforms[mArm].getPosition(); }

  std::unique_ptr<TSShape> mShape;
  std::unique_ptr<TSShapeInstance> mInst;
  TSThread* mThread = nullptr;
  S32 mArm = -1, mCycle = -1, mOnce = -1, mSlide = -1, mHold = -1;
};

TEST_F(TSThreadTest, PositionFollowsTimeScaleWrapsCyclicAndClampsOthers) {
  struct Case {
    const char* what;
    bool cyclic;
    F32 start, scale, dt, expected;
  };
  // "cycle" lasts 2 s, "once" 1 s.
  const Case cases[] = {
      {"cyclic forward", true, 0.0f, 1.0f, 0.5f, 0.25f},
      {"cyclic wraps past the end", true, 0.75f, 1.0f, 1.0f, 0.25f},
      {"cyclic wraps several loops", true, 0.0f, 1.0f, 5.0f, 0.5f},
      {"cyclic backward wraps below 0", true, 0.1f, -1.0f, 0.4f, 0.9f},
      {"cyclic double speed", true, 0.0f, 2.0f, 0.5f, 0.5f},
      {"cyclic scale 0 stands", true, 0.3f, 0.0f, 1.0f, 0.3f},
      {"once forward", false, 0.0f, 1.0f, 0.25f, 0.25f},
      {"once clamps at 1", false, 0.5f, 1.0f, 3.0f, 1.0f},
      {"once backward clamps at 0", false, 0.5f, -1.0f, 3.0f, 0.0f},
      {"once half speed", false, 0.0f, 0.5f, 1.0f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The thread is shared by all cases, so sequence, start and scale are set anew each time and
    // no case leans on the one before.
    mInst->setSequence(mThread, c.cyclic ? mCycle : mOnce, c.start);
    mInst->setTimeScale(mThread, c.scale);
    mInst->advanceTime(c.dt, mThread);
    EXPECT_NEAR(mInst->getPos(mThread), c.expected, 1e-5f);
    EXPECT_NEAR(mThread->getPos(), c.expected, 1e-5f);
  }
}

TEST_F(TSThreadTest, DurationScaleAndSequenceAccessors) {
  mInst->setSequence(mThread, mCycle, 0.0f);
  mThread->setTimeScale(-0.5f);
  EXPECT_EQ(mInst->getSequence(mThread), mCycle);
  EXPECT_FLOAT_EQ(mThread->getDuration(), 2.0f);
  EXPECT_FLOAT_EQ(mInst->getTimeScale(mThread), -0.5f);
  // The scaled duration is 2 / 0.5 = 4 s: it stays positive although the scale is negative.
  EXPECT_FLOAT_EQ(mThread->getScaledDuration(), 4.0f);
  // A position outside 0..1 is kept inside.
  mInst->setPos(mThread, 1.5f);
  // Setting a position clamps even on a cyclic sequence; wrapping 1.5 would have given 0.5.
  EXPECT_FLOAT_EQ(mInst->getPos(mThread), 1.0f);
  // An unknown sequence leaves the thread as it was.
  mInst->setSequence(mThread, 99, 0.0f);
  EXPECT_EQ(mInst->getSequence(mThread), mCycle);
}

TEST_F(TSThreadTest, TriggerKeysCrossedForwardSetTheirStatesAndReadingClears) {
  mInst->setSequence(mThread, mCycle, 0.0f);
  mInst->advanceTime(0.4f, mThread);  // 0 -> 0.2: nothing crossed
  // Passing false reads without clearing, whereas the default read clears what it returns.
  EXPECT_EQ(mInst->getTriggerStateMask(false), 0u);
  mInst->advanceTime(0.2f, mThread);  // 0.2 -> 0.3 crosses 0.25
  EXPECT_TRUE(mInst->getTriggerState(1, false));
  EXPECT_TRUE(mInst->getTriggerState(1));
  EXPECT_FALSE(mInst->getTriggerState(1));  // the read cleared it
  EXPECT_FALSE(mInst->getTriggerState(2));

  // A wrap from 0.9 to 0.3 crosses 0.25 but not 0.75.
  mInst->setPos(mThread, 0.9f);
  mInst->advanceTime(0.8f, mThread);
  // State n is bit n - 1 of the mask. The jump from 0.3 to 0.9 by setPos() passed 0.75, yet state
  // 2 is not set: only advancing in time crosses keys.
  EXPECT_EQ(mInst->getTriggerStateMask(), 0x1u);
  EXPECT_EQ(mInst->getTriggerStateMask(), 0u);

  // More than a whole loop crosses every key.
  mInst->advanceTime(4.5f, mThread);
  // 4.5 s are 2.25 loops, from 0.3 round to 0.55, so both keys are passed.
  EXPECT_EQ(mInst->getTriggerStateMask(), 0x3u);
}

TEST_F(TSThreadTest, TriggerKeysCrossedBackward) {
  mInst->setSequence(mThread, mCycle, 0.5f);
  mInst->setTimeScale(mThread, -1.0f);
  mInst->advanceTime(0.6f, mThread);  // 0.5 -> 0.2 crosses 0.25 going back
  // Without the invert flag a key sets its state in either direction.
  EXPECT_EQ(mInst->getTriggerStateMask(), 0x1u);
  mInst->advanceTime(1.0f, mThread);  // 0.2 -> 0.7 wraps and crosses 0.75
  EXPECT_EQ(mInst->getTriggerStateMask(), 0x2u);

  // A key marked invert-on-reverse switches its state off when played backward.
  mInst->setSequence(mThread, mOnce, 0.0f);
  mInst->setTimeScale(mThread, 1.0f);
  mInst->advanceTime(0.75f, mThread);
  // Read without clearing, so that the state is still on below and only the backward crossing can
  // switch it off.
  EXPECT_TRUE(mInst->getTriggerState(3, false));
  mInst->setTimeScale(mThread, -1.0f);
  mInst->advanceTime(0.5f, mThread);
  EXPECT_FALSE(mInst->getTriggerState(3, false));
}

TEST_F(TSThreadTest, NoKeyFiresAtTheStartPositionOrOutOfRangeStates) {
  mInst->setSequence(mThread, mCycle, 0.25f);
  mInst->advanceTime(0.2f, mThread);  // 0.25 -> 0.35: the key it starts on is not crossed
  EXPECT_EQ(mInst->getTriggerStateMask(), 0u);
  // States are counted from 1 and the mask has 32 bits, so 0 and 33 lie just outside at either end
  // and must be ignored.
  mInst->setTriggerState(0, true);
  mInst->setTriggerState(33, true);
  EXPECT_EQ(mInst->getTriggerStateMask(), 0u);
  EXPECT_FALSE(mInst->getTriggerState(0));
}

TEST_F(TSThreadTest, TransitionBlendsFromTheOldPoseOverItsDuration) {
  mInst->setSequence(mThread, mSlide, 1.0f);  // arm at x 2
  mInst->animate();
  EXPECT_NEAR(armPos().x, 2.0f, 1e-5f);

  // The blend takes 0.5 s and the new sequence starts at 0. The thread reports the new sequence at
  // once, even while the pose is still the old one.
  mInst->transitionToSequence(mThread, mHold, 0.0f, 0.5f, true);
  EXPECT_TRUE(mThread->isInTransition());
  EXPECT_EQ(mInst->getSequence(mThread), mHold);
  mInst->animate();
  EXPECT_NEAR(armPos().x, 2.0f, 1e-5f);  // blend at 0: the old pose
  EXPECT_NEAR(armPos().y, 0.0f, 1e-5f);

  mInst->advanceTime(0.25f, mThread);  // half way
  mInst->animate();
  // Half of the way from (2, 0) to (0, 5) is (1, 2.5).
  EXPECT_NEAR(armPos().x, 1.0f, 1e-5f);
  EXPECT_NEAR(armPos().y, 2.5f, 1e-5f);
  EXPECT_NEAR(mInst->getPos(mThread), 0.25f, 1e-5f);  // continuePlay: the new sequence moved

  mInst->advanceTime(0.25f, mThread);
  EXPECT_FALSE(mThread->isInTransition());
  mInst->animate();
  EXPECT_NEAR(armPos().x, 0.0f, 1e-5f);
  EXPECT_NEAR(armPos().y, 5.0f, 1e-5f);
}

TEST_F(TSThreadTest, TransitionWithoutContinuePlayHoldsThePosition) {
  mInst->setSequence(mThread, mCycle, 0.0f);
  // With continuePlay false the thread waits at 0.5 until the 1 s blend is over.
  mInst->transitionToSequence(mThread, mSlide, 0.5f, 1.0f, false);
  mInst->advanceTime(0.5f, mThread);
  EXPECT_FLOAT_EQ(mInst->getPos(mThread), 0.5f);
  EXPECT_TRUE(mThread->isInTransition());
  mInst->advanceTime(0.5f, mThread);  // the blend ends; the sequence plays from the next advance
  EXPECT_FALSE(mThread->isInTransition());
  mInst->advanceTime(0.25f, mThread);
  // "slide" lasts 1 s, so 0.25 s take it from 0.5 to 0.75; none of the blend's time is added
  // afterwards.
  EXPECT_NEAR(mInst->getPos(mThread), 0.75f, 1e-5f);
  // Setting a sequence directly cancels a blend.
  mInst->transitionToSequence(mThread, mHold, 0.0f, 1.0f, true);
  mInst->setSequence(mThread, mSlide, 0.0f);
  EXPECT_FALSE(mThread->isInTransition());
}

TEST_F(TSThreadTest, AdvanceWithoutThreadMovesEveryThread) {
  TSThread* second = mInst->addThread();
  ASSERT_NE(second, nullptr);
  mInst->setSequence(mThread, mCycle, 0.0f);
  mInst->setSequence(second, mOnce, 0.0f);
  // With no thread given, one step of 0.5 s moves each thread by its own duration: 0.5 / 2 = 0.25
  // and 0.5 / 1 = 0.5.
  mInst->advanceTime(0.5f);
  EXPECT_NEAR(mInst->getPos(mThread), 0.25f, 1e-5f);
  EXPECT_NEAR(mInst->getPos(second), 0.5f, 1e-5f);
  mInst->destroyThread(second);
  EXPECT_EQ(mInst->threadCount(), 1u);
}

}  // namespace
