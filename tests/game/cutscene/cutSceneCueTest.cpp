// The animation cues of camera nodes: played at once, handed to the scripts or not played, the
// two lines of each, and playanimation cycling the last node's cues on the current actor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/cutscene/camCutScene.h"
#include "game/cutscene/csCharacter.h"
#include "game/cutscene/cutSceneFixture.h"

namespace {

using Lines = std::vector<std::string>;

class CutSceneCueTest : public CutSceneTest {
 protected:
  void SetUp() override {
    CutSceneTest::SetUp();
    first = makeActor("First");
    second = makeActor("Second");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
  }
  // The two lines a cue with an actor prints.
  static Lines cueLines(const std::string& name, S32 delay) {
    return {"animation name is - " + name, "delay time for playing anim info is - " + std::to_string(delay)};
  }
  static bool playing(const ShapeBase* obj) { return obj->getThread(0)->state == ShapeBase::Thread::Play; }
  CSCharacter* first = nullptr;
  CSCharacter* second = nullptr;
};

TEST_F(CutSceneCueTest, ACuePlaysAtOnceGoesToTheScriptsOrPlaysNothing) {
  struct Row {
    S32 delay;
    const char* name;
    const char* played;     // First's thread 0 afterwards
    const char* delayTime;  // at "delayanimate", "" when it is not called
  };
  const Row rows[] = {
      {0, "WAVE", "wave", ""},
      {0, "jump", "", ""},  // a name the shape lacks: the lines, nothing played
      {3, "wave", "", "300"},
      {30000000, "bow", "", "2147483647"},
      {-1, "wave", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.delay) + " " + r.name);
    eval("First.stop(); $delayTime = 0; Scene.NumberOfNodes = 3;");
    eval(std::string("datablock cutanimobject(Cue) { animationobject = First; animationname = \"") + r.name +
         "\"; delay = " + std::to_string(r.delay) + "; };"
         "Node1.animationcount = 1; Node1.AnimObject1 = Cue;");
    CutSceneState::reset();
    scripts.clear();
    delayAtDelayAnimate.clear();
    clearLines();
    play();
    if (r.played[0]) {
      EXPECT_EQ(threadSequence(first), r.played);
    }
    EXPECT_EQ(playing(first), r.played[0] != 0);
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error), cueLines(r.name, r.delay));
    if (r.delayTime[0]) {
      EXPECT_EQ(delayAtDelayAnimate, Lines{r.delayTime});
      // Handed over before the node is reported.
      EXPECT_EQ(scriptCalls(), (Lines{"delayanimate", "checkpointreach"}));
    } else {
      EXPECT_EQ(scriptCalls(), Lines{"checkpointreach"});
      EXPECT_STREQ(eval("return $delayTime;"), "0");
    }
    eval("Cue.delete();");
  }
}

TEST_F(CutSceneCueTest, CuesWithoutAnActorOfTheirClassAreSkippedSilently) {
  eval("datablock cutanimobject(Good) { animationobject = Second; animationname = \"bow\"; delay = -1; };"
       "datablock cutanimobject(Odd) { animationname = \"wave\"; };"
       "new AIPlayer(Enemy) { dataBlock = ActorData; };"
       "Node1.animationcount = 2; Node1.AnimObject1 = Good;");
  struct Row {
    const char* second;  // what the node's second cue slot holds
    bool keepsSecond;    // whether Second stays the current actor
  };
  const Row rows[] = {
      {"Node1.AnimObject2 = \"\";", true},
      {"Node1.AnimObject2 = Node2;", true},
      {"Node1.AnimObject2 = Odd; Odd.animationobject = \"\";", false},
      {"Node1.AnimObject2 = Odd; Odd.animationobject = Spot1;", false},
      {"Node1.AnimObject2 = Odd; Odd.animationobject = Enemy;", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.second);
    eval(std::string("Second.stop(); Scene.NumberOfNodes = 3;") + r.second);
    CutSceneState::reset();
    clearLines();
    play();
    // Only the good cue speaks; the odd one plays nothing.
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error), cueLines("bow", -1));
    EXPECT_EQ(threadSequence(first), "");
    EXPECT_EQ(scene->getCurrentAnimated(), r.keepsSecond ? second : nullptr);
    // The node's first cue plays on whoever is current.
    eval("Scene.playanimation();");
    EXPECT_EQ(playing(second), r.keepsSecond);
  }
}

TEST_F(CutSceneCueTest, ACueCountAboveTenCountsAsTen) {
  std::string cues = "Node1.animationcount = 15;";
  for (S32 i = 1; i <= 10; ++i) {
    const std::string n = std::to_string(i);
    cues += "datablock cutanimobject(Cue" + n + ") { animationobject = First; animationname = \"c" + n +
            "\"; delay = -1; }; Node1.AnimObject" + n + " = Cue" + n + ";";
  }
  eval(cues);
  clearLines();
  play();
  const Lines lines = linesAt(ConsoleLogEntry::Error);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[18], "animation name is - c10");
  // Cycling through them: ten steps come back to the first cue.
  for (S32 i = 0; i < 10; ++i) eval("Scene.playanimation();");
  EXPECT_EQ(CutSceneState::get().cueIndex, 0);
  eval("Scene.playanimation();");
  EXPECT_EQ(CutSceneState::get().cueIndex, 1);
}

TEST_F(CutSceneCueTest, PlayAnimationCyclesTheLastNodesCuesOnTheCurrentActor) {
  eval("datablock cutanimobject(Wave) { animationobject = First; animationname = \"wave\"; delay = -1; };"
       "datablock cutanimobject(Bow) { animationobject = Second; animationname = \"bow\"; delay = -1; };"
       "datablock cutanimobject(Run) { animationobject = Second; animationname = \"run\"; delay = -1; };"
       "Node1.animationcount = 3; Node1.AnimObject1 = Wave; Node1.AnimObject2 = Bow; Node1.AnimObject3 = Run;"
       "datablock camcutscene(Other : Scene) {};");
  // Before any node: nothing, and the cue index stays.
  eval("Scene.playanimation();");
  EXPECT_EQ(CutSceneState::get().cueIndex, 0);
  EXPECT_EQ(threadSequence(second), "");

  play();
  EXPECT_EQ(scene->getCurrentAnimated(), second);
  // Every cue plays on the last cue's actor, Second, even the one written for First.
  const char* const expected[] = {"wave", "bow", "run", "wave"};
  for (const char* name : expected) {
    SCOPED_TRACE(name);
    eval("Scene.playanimation();");
    EXPECT_EQ(threadSequence(second), name);
  }
  EXPECT_EQ(threadSequence(first), "");
  EXPECT_EQ(CutSceneState::get().cueIndex, 1);

  // A later node keeps the cue index; another cut scene shares it, with no actor of its own.
  play();
  EXPECT_EQ(CutSceneState::get().cueIndex, 1);
  eval("Node2.animationcount = 2; Node2.AnimObject2 = Bow; Scene.playanimation();");
  EXPECT_EQ(threadSequence(second), "bow");
  EXPECT_EQ(CutSceneState::get().cueIndex, 0);
  eval("Other.playanimation();");
  EXPECT_EQ(CutSceneState::get().cueIndex, 1);
  camcutscene* other = nullptr;
  ASSERT_TRUE(Sim::findObject("Other", other));
  EXPECT_EQ(other->getCurrentAnimated(), nullptr);
  // After the end nothing plays.
  play("Scene", 2);
  EXPECT_EQ(CutSceneState::get().nodeIndex, 0);
  eval("Scene.playanimation();");
  EXPECT_EQ(CutSceneState::get().cueIndex, 1);
}

}  // namespace
