// Sound scenes: the numbered fields of SFXScene and SFXScenes as scripts set them, nothing of them
// on the wire, and the scene's receiver for the audio module on the message bus: what it answers at
// the next delivery, and that every scene fills the one audio slot and every deleted scene empties it.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "fixtures/consoleTestFixture.h"
#include "game/cms.h"
#include "game/sfxScene.h"

namespace {
constexpr const char* kNoReceiver = "No receiver for this event! Discarding!!";

class SFXSceneTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // The bus as the program has it: only the HUD's receiver.
    CMS::reset();
    registerHudCmsReceiver();
    Con::evaluate(
        "datablock SFXProfile(Splash) { filename = \"sound/splash.wav\"; };"
        "datablock SFXProfile(Bubbles) { filename = \"sound/bubbles.wav\"; };");
    ASSERT_TRUE(Sim::findObject("Splash", splash));
    ASSERT_TRUE(Sim::findObject("Bubbles", bubbles));
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    CMS::reset();
    registerHudCmsReceiver();
  }
  // Posts a message to the audio module and runs the next delivery.
  void deliverToAudio(const char* message) {
    Con::evaluate((std::string("postEvent(\"") + message + "\", \"Audio_Module\");").c_str());
    CMS::dispatchEvents();
  }

  template <class T>
  T* makeScene(const char* script, const char* name) {
    Con::evaluate(script);
    T* scene = nullptr;
    EXPECT_TRUE(Sim::findObject(name, scene)) << script;
    return scene;
  }
  // The class's own field names (after its parents'), in registration order.
  static std::vector<std::string> ownFieldNames(AbstractClassRep* rep) {
    std::vector<std::string> names;
    const size_t inherited = rep->getParentClass()->getFieldList().size();
    const AbstractClassRep::FieldList& fields = rep->getFieldList();
    for (size_t i = inherited; i < fields.size(); ++i) names.push_back(fields[i].pFieldname);
    return names;
  }
  static std::vector<std::string> numbered(const char* format, S32 count) {
    std::vector<std::string> names;
    for (S32 i = 1; i <= count; ++i) {
      char name[32];
      std::snprintf(name, sizeof(name), format, i);
      names.push_back(name);
    }
    return names;
  }

  SFXProfile* splash = nullptr;
  SFXProfile* bubbles = nullptr;
};

TEST_F(SFXSceneTest, FieldsAreNumberedFromOneInOrderAfterTheParentsFields) {
  EXPECT_EQ(ownFieldNames(SFXScene::getStaticClassRep()), numbered("ProfileId%d", 25));
  EXPECT_EQ(ownFieldNames(SFXScenes::getStaticClassRep()), numbered("SceneName%d", 5));
  EXPECT_EQ(SFXScene::getStaticClassRep()->getParentClass(), SimDataBlock::getStaticClassRep());
  EXPECT_EQ(SFXScenes::getStaticClassRep()->getParentClass(), SimDataBlock::getStaticClassRep());
}

TEST_F(SFXSceneTest, ProfileFieldNIsProfileNMinusOne) {
  SFXScene* scene = makeScene<SFXScene>(
      "datablock SFXScene(Forest) { ProfileId1 = Splash; ProfileId13 = Bubbles; ProfileId25 = Splash; };",
      "Forest");
  ASSERT_NE(scene, nullptr);
  for (S32 i = 0; i < SFXScene::ProfileCount; ++i) {
    SFXProfile* expected = i == 0 || i == 24 ? splash : (i == 12 ? bubbles : nullptr);
    EXPECT_EQ(scene->mProfiles[i], expected) << "element " << i;
  }
  EXPECT_STREQ(Con::evaluate("return Forest.ProfileId13;"), "Bubbles");
  EXPECT_STREQ(Con::evaluate("return Forest.profileid25;"), "Splash");  // field names ignore case
  EXPECT_STREQ(Con::evaluate("return Forest.ProfileId2;"), "");
  // By id as well as by name.
  Con::evaluate((std::string("Forest.ProfileId2 = ") + std::to_string(bubbles->getId()) + ";").c_str());
  EXPECT_EQ(scene->mProfiles[1], bubbles);
  EXPECT_EQ(scene->getDynamicFieldCount(), 0u);
}

TEST_F(SFXSceneTest, NumbersPastTheLastFieldMakeDynamicFieldsOnly) {
  SFXScene* scene =
      makeScene<SFXScene>("datablock SFXScene(Cave) { ProfileId26 = Splash; ProfileId0 = Bubbles; };", "Cave");
  ASSERT_NE(scene, nullptr);
  for (SFXProfile* profile : scene->mProfiles) EXPECT_EQ(profile, nullptr);
  EXPECT_EQ(scene->getDynamicFieldCount(), 2u);
  EXPECT_STREQ(Con::evaluate("return Cave.ProfileId26;"), "Splash");

  SFXScenes* scenes = makeScene<SFXScenes>(
      "datablock SFXScenes(Level) { SceneName1 = 4; SceneName3 = \"0x10\"; SceneName5 = -2; SceneName6 = 9; };",
      "Level");
  ASSERT_NE(scenes, nullptr);
  const S32 expected[SFXScenes::SceneCount] = {4, 0, 16, 0, -2};
  for (S32 i = 0; i < SFXScenes::SceneCount; ++i) EXPECT_EQ(scenes->mSceneNames[i], expected[i]) << i;
  EXPECT_EQ(scenes->getDynamicFieldCount(), 1u);
  EXPECT_STREQ(Con::evaluate("return Level.SceneName3;"), "16");
}

TEST_F(SFXSceneTest, NothingOfEitherIsSentToClients) {
  SFXScene* scene = makeScene<SFXScene>("datablock SFXScene(Forest) { ProfileId1 = Splash; };", "Forest");
  SFXScenes* scenes = makeScene<SFXScenes>("datablock SFXScenes(Level) { SceneName1 = 7; };", "Level");
  ASSERT_TRUE(scene && scenes);
  U8 buffer[64] = {};
  BitStream stream(buffer, sizeof(buffer));
  scene->packData(&stream);
  scenes->packData(&stream);
  EXPECT_EQ(stream.getBitPosition(), 0);
}

TEST_F(SFXSceneTest, ReceiverAnswersTwoExactMessages) {
  ASSERT_NE(makeScene<SFXScene>("datablock SFXScene(Forest) {};", "Forest"), nullptr);
  struct Case {
    const char* message;
    const char* line;  // the error line printed, nullptr for none
  } cases[] = {
      {"ai_touched_player", "Audio: Recv from CMS"},
      {"audio", "CMS: Audio"},
      {"Audio", nullptr},
      {"AUDIO", nullptr},
      {"AI_TOUCHED_PLAYER", nullptr},
      {"audio ", nullptr},
      {"ai_touched_player2", nullptr},
      {"aud", nullptr},
      {"", nullptr},
      {"HUD", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.message + "\"");
    clearLines();
    deliverToAudio(c.message);
    if (c.line) {
      ASSERT_EQ(lines().size(), 1u);
      EXPECT_EQ(lines()[0].level, U32(ConsoleLogEntry::Error));
      EXPECT_EQ(lines()[0].text, c.line);
    } else {
      EXPECT_TRUE(lines().empty());
    }
  }
}

TEST_F(SFXSceneTest, EveryScenePutsTheReceiverInTheAudioSlotAndEveryDeletionEmptiesIt) {
  deliverToAudio("audio");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, kNoReceiver));  // no scene yet

  SFXScene* forest = makeScene<SFXScene>("datablock SFXScene(Forest) {};", "Forest");
  ASSERT_NE(makeScene<SFXScene>("datablock SFXScene(Cave) {};", "Cave"), nullptr);
  ASSERT_NE(forest, nullptr);
  clearLines();
  deliverToAudio("audio");
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "CMS: Audio"), 1u);

  // One of two scenes goes: the audio module has no receiver although the other remains.
  forest->deleteObject();
  clearLines();
  deliverToAudio("audio");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, kNoReceiver));
  EXPECT_FALSE(hasLine(ConsoleLogEntry::Error, "CMS: Audio"));

  ASSERT_NE(makeScene<SFXScene>("datablock SFXScene(Beach) {};", "Beach"), nullptr);
  clearLines();
  deliverToAudio("audio");
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "CMS: Audio"), 1u);

  // A scene list is no receiver: deleting one leaves the slot as it is.
  makeScene<SFXScenes>("datablock SFXScenes(Level) {};", "Level")->deleteObject();
  clearLines();
  deliverToAudio("audio");
  EXPECT_EQ(countLines(ConsoleLogEntry::Error, "CMS: Audio"), 1u);
}
}  // namespace
