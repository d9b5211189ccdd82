/*
 * Checks how particle scenes receive messages from the CMS and what they print to the console. The
 * fixture resets the CMS and registers the HUD receiver around each test; a test then creates
 * scenes, posts an event through the script function, dispatches it and compares the console
 * lines. The receiver table is shared state with one slot for the particle module, which
 * constructing a scene fills and destroying one empties, so the order of creation, deletion and
 * delivery matters.
 */
#include <gtest/gtest.h>

#include "fixtures/consoleTestFixture.h"
#include "game/cms.h"
#include "game/particleScene.h"

namespace {

constexpr const char* kNoReceiver = "No receiver for this event! Discarding!!";

class ParticleSceneTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The reset comes before the registration, which it would otherwise wipe out.
    CMS::reset();
    registerHudCmsReceiver();
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    // The CMS state outlives the fixture, so it is put back to holding just the HUD receiver for
    // whatever test runs next.
    CMS::reset();
    registerHudCmsReceiver();
  }
  // Posts and delivers at once, as the next Player tick would.
  void deliver(const char* message, const char* modules) {
    Con::executef(3, "postEvent", message, modules);
    // Drops what posting printed, leaving the tests with the lines of the dispatch alone.
    clearLines();
    CMS::dispatchEvents();
  }
  const CMS::ReceiverSlot& particleSlot() const {
    return CMS::state().receivers[CMS::ModuleTable::indexOf(CMS::Particle_Module)];
  }
};

TEST_F(ParticleSceneTest, ReceiverLines) {
  Con::evaluate("$scene = new particleScene();");
  struct Case {
    const char* message;
    std::vector<std::string> lines;
  };
  // Messages match whole and by case: "particle" prints a line, while "Particle" and "particles"
  // print none.
  const Case cases[] = {
      {"ai_touched_player", {"Particle: Recv from CMS"}},
      {"particle", {"CMS: Particle"}},
      {"Particle", {}},
      {"particles", {}},
      {"HUD", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    deliver(c.message, "Particle_Module");
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error), c.lines);
    // The total is compared too, so an extra line at another level also fails.
    EXPECT_EQ(lines().size(), c.lines.size());
  }
}

TEST_F(ParticleSceneTest, TouchedPlayerReachesHudThenParticle) {
  Con::evaluate("new particleScene();");
  // The list names the particle module first, yet the HUD line is expected first: delivery does
  // not follow the order of the list.
  deliver("ai_touched_player", "Particle_Module HUD_Module");
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error),
            (std::vector<std::string>{"HUD: Recv from CMS", "Particle: Recv from CMS"}));
}

TEST_F(ParticleSceneTest, MakeScenePrintsAtErrorLevel) {
  Con::evaluate("$scene = new particleScene(); $scene.makeScene();");
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), (std::vector<std::string>{"particle started"}));
  clearLines();
  // One surplus argument makes the call fail with a warning, and the scene is not started.
  Con::evaluate("$scene.makeScene(1);");
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "particleScene::makeScene: wrong number of arguments."));
}

TEST_F(ParticleSceneTest, DeletingAnySceneEmptiesTheSlotForAll) {
  // Both orders are tried: deleting either scene empties the slot although the other scene still
  // exists.
  for (const char* which : {"$a", "$b"}) {
    SCOPED_TRACE(which);
    Con::evaluate("$a = new particleScene(); $b = new particleScene();");
    EXPECT_EQ(particleSlot().moduleId, CMS::Particle_Module);
    Con::evaluate((std::string(which) + ".delete();").c_str());
    EXPECT_EQ(particleSlot().moduleId, 0);
    deliver("particle", "Particle_Module");
    EXPECT_EQ(linesAt(ConsoleLogEntry::Error), (std::vector<std::string>{kNoReceiver}));
    // Removes the survivor so that the next round starts without scenes.
    Con::evaluate("if (isObject($a)) $a.delete(); if (isObject($b)) $b.delete();");
  }
}

TEST_F(ParticleSceneTest, TheConstructorRegistersAndTheDestructorUnregisters) {
  {
    particleScene scene;  // never added to the simulation
    EXPECT_EQ(particleSlot().moduleId, CMS::Particle_Module);
    EXPECT_EQ(particleSlot().handler, &particleScene::onCmsMessage);
  }
  EXPECT_EQ(particleSlot().moduleId, 0);
  EXPECT_EQ(particleSlot().handler, nullptr);
}

}  // namespace
