/*
 * Exercises the event bus that carries a text message to one or more modules: events are posted
 * through the console command or directly, wait in a queue, and reach the receivers at a later
 * dispatchEvents. Most receivers here are recorders that append module name and message to one
 * shared log, which is compared with the expected sequence. The bus is global state, so each
 * fixture test starts from a reset one and has to register receivers before a dispatch delivers
 * anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/consoleTestFixture.h"
#include "game/cms.h"

namespace {

constexpr const char* kNoReceiver = "No receiver for this event! Discarding!!";

std::vector<std::string>& received() {
  static std::vector<std::string> log;
  return log;
}

// One recording handler per module (handlers are plain functions of the message).
template <int Index>
void recorder(const char* message) {
  // A handler gets only the message, so the template argument supplies the module; the log shows
  // which recorder ran, not the slot it was registered for.
  received().push_back(std::string(CMS::ModuleTable::entries[Index].name) + ":" + message);
}
// Kept in the order of ModuleTable::entries with one recorder per module, since registerAll pairs
// the two by index up to Count.
constexpr CMS::ReceiverFn kRecorders[] = {recorder<0>, recorder<1>, recorder<2>, recorder<3>, recorder<4>};

// A bus as at start-up but without the HUD: tests choose their receivers. Afterwards the bus is
// put back as the program has it (the HUD registered).
class CmsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    CMS::reset();
    received().clear();
  }
  void TearDown() override {
    CMS::reset();
    registerHudCmsReceiver();
    ConsoleTest::TearDown();
  }

  static void registerAll() {
    for (S32 i = 0; i < CMS::ModuleTable::Count; ++i)
      CMS::registerReceiver(CMS::ModuleTable::entries[i].id, kRecorders[i]);
  }
  static void post(const char* message, const char* modules) {
    Con::executef(3, "postEvent", message, modules);
  }
  static U32 pendingCount() { return CMS::state().pending ? U32(CMS::state().pending->size()) : 0; }
};

TEST_F(CmsTest, ModulesAreServedInIndexOrderNotListOrder) {
  registerAll();
  struct Case {
    const char* modules;
    std::vector<std::string> expected;
  };
  // Index order is AI, HUD, Audio, Particle, Camera, which is not the order of the mask bits
  // either: Audio has bit 2 and HUD bit 4, yet HUD is served first in the last case.
  const Case cases[] = {
      {"HUD_Module AI_Module", {"AI_Module:m", "HUD_Module:m"}},
      {"AI_Module HUD_Module", {"AI_Module:m", "HUD_Module:m"}},
      {"Camera_Module Particle_Module Audio_Module HUD_Module AI_Module",
       {"AI_Module:m", "HUD_Module:m", "Audio_Module:m", "Particle_Module:m", "Camera_Module:m"}},
      {"Audio_Module HUD_Module", {"HUD_Module:m", "Audio_Module:m"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modules);
    received().clear();
    post("m", c.modules);
    EXPECT_TRUE(received().empty());  // nothing before the tick
    CMS::dispatchEvents();
    EXPECT_EQ(received(), c.expected);
  }
}

TEST_F(CmsTest, EventsOfOneTickArriveNewestFirstAndOnlyOnce) {
  registerAll();
  post("first", "AI_Module HUD_Module");
  post("second", "AI_Module");
  post("third", "HUD_Module");
  CMS::dispatchEvents();
  // The newest event comes first, but within one event the modules keep index order: "first" is
  // delivered last, to AI and then to HUD.
  EXPECT_EQ(received(), (std::vector<std::string>{"HUD_Module:third", "AI_Module:second", "AI_Module:first",
                                                  "HUD_Module:first"}));
  EXPECT_EQ(pendingCount(), 0u);
  received().clear();
  CMS::dispatchEvents();
  EXPECT_TRUE(received().empty());
}

TEST_F(CmsTest, ModuleMaskFromTheModuleList) {
  struct Case {
    const char* list;
    U32 mask;
  };
  // Each known name sets its bit once, so repeats change nothing, and unknown words are skipped.
  // Names are case-sensitive; spaces, tabs and newlines separate them but a comma does not, which
  // makes the comma case one unknown word. The mixed-separator case gives 1 + 4 + 16 = 21.
  const Case cases[] = {
      {"AI_Module", 1},
      {"Audio_Module", 2},
      {"HUD_Module", 4},
      {"Particle_Module", 8},
      {"Camera_Module", 16},
      {"AI_Module HUD_Module Audio_Module Particle_Module Camera_Module", 31},
      {"hud_module", 0},
      {"HUD_MODULE Ai_Module", 0},
      {"HUD_Module HUD_Module HUD_Module", 4},
      {"Sound_Module HUD_Module bogus", 4},
      {"AI_Module\tHUD_Module\nCamera_Module", 21},
      {"  AI_Module  ", 1},
      {"AI_Module,HUD_Module", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.list << "]");
    EXPECT_EQ(CMS::buildModuleMask(c.list), c.mask);
    CMS::reset();
    post("x", c.list);
    ASSERT_EQ(pendingCount(), 1u);
    EXPECT_EQ(CMS::state().pending->front().mask, c.mask);
  }
}

TEST_F(CmsTest, MaskZeroEventReachesNobodyAndPrintsNothing) {
  registerAll();
  post("HUD", "hud_module");
  EXPECT_EQ(pendingCount(), 1u);  // queued all the same
  clearLines();
  CMS::dispatchEvents();
  EXPECT_TRUE(received().empty());
  // No module was addressed, so none is missing a receiver and the discard line stays away.
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(pendingCount(), 0u);
}

TEST_F(CmsTest, MissingReceiverIsReportedOncePerModuleAndOthersAreServed) {
  CMS::registerReceiver(CMS::AI_Module, kRecorders[0]);
  CMS::registerReceiver(CMS::Camera_Module, kRecorders[4]);
  post("hit", "Particle_Module AI_Module");
  clearLines();
  CMS::dispatchEvents();
  EXPECT_EQ(received(), (std::vector<std::string>{"AI_Module:hit"}));
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, kNoReceiver), 1u);
  EXPECT_EQ(lines().size(), 1u);

  // Two unserved modules: one line each, around the served one.
  received().clear();
  clearLines();
  post("hit", "HUD_Module Camera_Module Audio_Module");
  CMS::dispatchEvents();
  EXPECT_EQ(received(), (std::vector<std::string>{"Camera_Module:hit"}));
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, kNoReceiver), 2u);
}

TEST_F(CmsTest, EventsWaitUntilTheFirstRegistration) {
  post("early", "AI_Module");
  // With no receiver table yet, dispatching keeps the event and stays silent. Once a table exists,
  // an event for an empty slot is discarded with a line instead.
  CMS::dispatchEvents();
  EXPECT_EQ(pendingCount(), 1u);
  EXPECT_TRUE(lines().empty());
  CMS::registerReceiver(CMS::AI_Module, kRecorders[0]);
  CMS::dispatchEvents();
  EXPECT_EQ(received(), (std::vector<std::string>{"AI_Module:early"}));
}

TEST_F(CmsTest, TheEventKeepsItsOwnCopyOfTheMessage) {
  registerAll();
  char buffer[32];
  std::strcpy(buffer, "ai_touched_player");
  CMS::postEvent(buffer, CMS::AI_Module);
  std::strcpy(buffer, "overwritten");
  // Through the console too: the script's argument storage is reused by later calls.
  Con::evaluate("%m = \"from script\"; postEvent(%m, \"HUD_Module\"); %m = \"changed\"; echo(%m @ %m @ %m);");
  CMS::dispatchEvents();
  EXPECT_EQ(received(), (std::vector<std::string>{"HUD_Module:from script", "AI_Module:ai_touched_player"}));
}

TEST_F(CmsTest, RegistrationReplacesAndUnregistrationEmptiesTheSlot) {
  CMS::unregisterReceiver(CMS::AI_Module);  // before any registration: no table made
  EXPECT_EQ(CMS::state().receivers, nullptr);

  // 3 combines the bits of AI and Audio and is not the id of one module. A moduleId of 0 marks a
  // slot as empty.
  CMS::registerReceiver(3, kRecorders[0]);  // not a module: the table exists, every slot empty
  ASSERT_NE(CMS::state().receivers, nullptr);
  for (S32 i = 0; i < CMS::ModuleTable::Count; ++i) EXPECT_EQ(CMS::state().receivers[i].moduleId, 0);

  CMS::registerReceiver(CMS::HUD_Module, kRecorders[0]);
  // recorder<1> logs HUD_Module while recorder<0> would log AI_Module, so the entry received below
  // tells which of them holds the slot.
  CMS::registerReceiver(CMS::HUD_Module, kRecorders[1]);          // replaces
  for (S32 id : {0, 3, 32, -1, 31}) CMS::unregisterReceiver(id);  // harmless
  CMS::unregisterReceiver(CMS::Audio_Module);                     // never registered: harmless
  post("m", "HUD_Module");
  CMS::dispatchEvents();
  EXPECT_EQ(received(), (std::vector<std::string>{"HUD_Module:m"}));

  CMS::unregisterReceiver(CMS::HUD_Module);
  clearLines();
  post("m", "HUD_Module");
  CMS::dispatchEvents();
  // The log was not cleared since the last delivery, so a size of 1 means that nothing was added.
  EXPECT_EQ(received().size(), 1u);
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, kNoReceiver), 1u);
}

TEST_F(CmsTest, PostEventTakesExactlyTwoArguments) {
  // The counts include the command name: this call passes one argument, the next one three.
  Con::executef(2, "postEvent", "only a message");
  Con::executef(4, "postEvent", "m", "AI_Module", "extra");
  EXPECT_EQ(pendingCount(), 0u);
  EXPECT_EQ(countLines(ConsoleLogEntry::Warning, "postEvent: wrong number of arguments."), 2u);
}

TEST_F(CmsTest, HudReceiverLines) {
  registerHudCmsReceiver();
  struct Case {
    const char* message;
    const char* line;  // nullptr: prints nothing
  };
  // The whole text is compared, case and trailing space included, and two different messages give
  // the same line.
  const Case cases[] = {
      {"ai_touched_player", "HUD: Recv from CMS"},
      {"HUD", "CMS: HUD Manager"},
      {"AIAlert", "CMS: HUD Manager"},
      {"hud", nullptr},
      {"aialert", nullptr},
      {"AI_TOUCHED_PLAYER", nullptr},
      {"HUD ", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    clearLines();
    post(c.message, "HUD_Module");
    CMS::dispatchEvents();
    if (c.line) {
      ASSERT_EQ(lines().size(), 1u);
      EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
      EXPECT_EQ(lines()[0].text, c.line);
    } else {
      EXPECT_TRUE(lines().empty());
    }
  }
  unregisterHudCmsReceiver();
  clearLines();
  post("HUD", "HUD_Module");
  CMS::dispatchEvents();
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), (std::vector<std::string>{kNoReceiver}));
}

// Not a fixture test: the program's own start-up registration, untouched.
TEST(CmsStartup, HudReceiverIsOnTheBusFromStartUp) {
  // Needs the HUD's registration in place whenever it runs, since a reset bus has no table at all;
  // CmsTest's TearDown puts it back.
  const CMS::ReceiverSlot* slots = CMS::state().receivers;
  ASSERT_NE(slots, nullptr);
  EXPECT_EQ(slots[CMS::ModuleTable::indexOf(CMS::HUD_Module)].moduleId, CMS::HUD_Module);
  EXPECT_EQ(slots[CMS::ModuleTable::indexOf(CMS::HUD_Module)].handler, &hudOnCmsMessage);
}

}  // namespace
