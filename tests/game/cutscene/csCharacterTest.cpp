// The cut-scene actor: an enemy that plays a named sequence on its thread 0, and whose class
// registration binds the player's console variables to the player's own storage.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/cms.h"
#include "game/cutscene/csCharacter.h"
#include "game/cutscene/cutSceneFixture.h"
#include "sceneGraph/objectTypes.h"
#include "ts/tsShapeInstance.h"

namespace {

class CSCharacterTest : public CutSceneTest {
 protected:
  void SetUp() override {
    CutSceneTest::SetUp();
    actor = makeActor("Actor");
    ASSERT_NE(actor, nullptr);
  }
  // Thread 0's sequence, whether it plays, and its position.
  std::string sequence() const { return threadSequence(actor); }
  bool playing() const { return actor->getThread(0)->state == ShapeBase::Thread::Play; }
  F32 position() const { return actor->getShapeInstance()->getPos(actor->getThread(0)->thread); }
  CSCharacter* actor = nullptr;
};

TEST_F(CSCharacterTest, AnActorIsAnEnemyWithTheEnemysFields) {
  EXPECT_STREQ(eval("return Actor.isMemberOfClass(\"AIPlayer\") SPC Actor.walkSpeed;"), "1 0.8");
  EXPECT_NE(actor->getTypeMask() & AIObjectType, 0u);
}

TEST_F(CSCharacterTest, PlayFindsTheNameInAnyCaseAndKeepsARunningSequence) {
  // Stop on an empty thread: nothing at all.
  clearLines();
  eval("Actor.stop();");
  EXPECT_EQ(sequence(), "");
  EXPECT_FALSE(playing());

  eval("Actor.play(\"RUN\");");
  EXPECT_EQ(sequence(), "run");
  EXPECT_TRUE(playing());
  actor->advanceThreads(0.25f);
  struct Step {
    const char* script;
    const char* sequence;
    bool playing;
    F32 position;
  };
  const Step steps[] = {
      {"Actor.play(\"jump\");", "run", true, 0.25f},  // a name the shape lacks
      {"Actor.play(\"Run\");", "run", true, 0.25f},   // already playing: no restart
      {"Actor.stop();", "run", false, 0.0f},
      {"Actor.play(\"run\");", "run", true, 0.0f},    // after a stop, from the start
      {"Actor.play(\"wave\");", "wave", true, 0.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.script);
    eval(s.script);
    EXPECT_EQ(sequence(), s.sequence);
    EXPECT_EQ(playing(), s.playing);
    EXPECT_NEAR(position(), s.position, 1e-6f);
  }
  EXPECT_TRUE(lines().empty()) << lastLine();
}

TEST_F(CSCharacterTest, DestroyingAnActorTakesTheAIModuleOffTheBus) {
  eval("new NavGraph(Graph) { new NavMarker(Start) { position = \"0 0 0\"; }; };"
       "Actor.assignNavGraph(Graph, 0);");
  auto hears = [this]() {
    eval("postEvent(\"ai_touched_player\", \"AI_Module\");");
    clearLines();
    CMS::dispatchEvents();
    return hasLine(ConsoleLogEntry::Error, "AI: Recv from CMS");
  };
  EXPECT_TRUE(hears());
  eval("Actor.delete();");
  EXPECT_FALSE(hears());
}

TEST_F(CSCharacterTest, ThePlayerVariablesStayThePlayersOwnThroughTheActorsRegistration) {
  Player::Variables& v = Player::variables();
  v.rotate = 7;
  // Bound once more, as every console start binds it, the variable keeps the player's storage.
  CSCharacter::consoleInit();
  EXPECT_STREQ(eval("return $Rotate;"), "7");
  eval("$Rotate = 4; $specialmoves = true; $Forwardspeed = 2.5;");
  EXPECT_EQ(v.rotate, 4);
  EXPECT_TRUE(v.specialMoves);
  EXPECT_EQ(v.forwardSpeed, 2.5f);
}

}  // namespace
