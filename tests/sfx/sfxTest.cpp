// Sound profiles and descriptions as datablocks, and the record the sound system keeps of the
// sources it made: creation (and refusal), play, stop, moves and deletion.

#include <gtest/gtest.h>

#include <memory>

#include "console/console.h"
#include "core/bitStream.h"
#include "fixtures/consoleTestFixture.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

namespace {
// Each test begins with an empty sound system and five datablocks made by script. Splash plays
// once and asks for preload, Bubbles loops in 3D, and Mute has no description, which makes it the
// profile that creation refuses.
class SFXTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    SFXSystem::reset();
    // The descriptions are declared before the profiles that use them, so their names already
    // stand for objects when the description fields are set.
    Con::evaluate(
        "datablock SFXDescription(LoopDesc) { isLooping = true; volume = 0.5; is3D = true; };"
        "datablock SFXDescription(OnceDesc) {};"
        "datablock SFXProfile(Splash) { filename = \"sound/splash.wav\"; description = OnceDesc; preload = "
        "true; };"
        "datablock SFXProfile(Bubbles) { filename = \"sound/bubbles.wav\"; description = LoopDesc; };"
        "datablock SFXProfile(Mute) { filename = \"sound/none.wav\"; };");
    ASSERT_TRUE(Sim::findObject("Splash", splash));
    ASSERT_TRUE(Sim::findObject("Bubbles", bubbles));
    ASSERT_TRUE(Sim::findObject("Mute", mute));
  }
  void TearDown() override {
    // Runs before the console teardown, the reverse of SetUp, so the sources that the system owns
    // are freed while the simulation is still up.
    SFXSystem::reset();
    ConsoleTest::TearDown();
  }
  static MatrixF at(F32 x, F32 y, F32 z) {
    MatrixF m;
    m.setPosition(Point3F(x, y, z));
    return m;
  }
  SFXProfile* splash = nullptr;
  SFXProfile* bubbles = nullptr;
  SFXProfile* mute = nullptr;
};

TEST_F(SFXTest, FieldsAndPointerTypesReadBack) {
  EXPECT_TRUE(bubbles->getDescription()->mIsLooping);
  EXPECT_FLOAT_EQ(bubbles->getDescription()->mVolume, 0.5f);
  EXPECT_TRUE(bubbles->getDescription()->mIs3D);
  EXPECT_FALSE(splash->getDescription()->mIsLooping);
  EXPECT_TRUE(splash->mPreload);
  EXPECT_STREQ(Con::evaluate("return Bubbles.description;"), "LoopDesc");
  EXPECT_STREQ(Con::evaluate("return Splash.filename;"), "sound/splash.wav");
  // A profile is not a description: the pointer type refuses it with one line.
  Con::evaluate("Mute.description = Splash;");
  // The refused assignment stores nothing, so the field keeps the null it started with.
  EXPECT_EQ(mute->getDescription(), nullptr);
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal,
                      "Object 'Splash' is not a member of the 'SFXDescription' data block class"));
  Con::evaluate("Mute.objectName = \"pool\";");
  EXPECT_STREQ(Con::evaluate("return Mute.objectName;"), "pool");
  // The lookup checks the type as well as the id: the id of a description exists, but it finds no
  // profile.
  EXPECT_EQ(findSFXProfileById(splash->getId()), splash);
  EXPECT_EQ(findSFXProfileById(bubbles->getDescription()->getId()), nullptr);
}

// packData writes Bubbles into a plain buffer, and a second BitStream over the same bytes reads
// them from the start into Fresh. After preload(false), the client's form of the call, Fresh must
// point to the very description object that Bubbles uses, not to a copy.
TEST_F(SFXTest, ProfileTravelsWithItsDescriptionById) {
  U8 buffer[512] = {};
  BitStream out(buffer, sizeof(buffer));
  bubbles->packData(&out);
  Con::evaluate("datablock SFXProfile(Fresh) {};");
  SFXProfile* fresh = nullptr;
  ASSERT_TRUE(Sim::findObject("Fresh", fresh));
  BitStream in(buffer, sizeof(buffer));
  fresh->unpackData(&in);
  char error[256] = "";
  ASSERT_TRUE(fresh->preload(false, error)) << error;
  EXPECT_EQ(fresh->getDescription(), bubbles->getDescription());
  EXPECT_STREQ(fresh->getFilename(), "sound/bubbles.wav");
  EXPECT_FALSE(fresh->mPreload);

  // An id that names no description refuses the profile on the client.
  bubbles->getDescription()->deleteObject();
  // The bytes are unchanged and still hold the id of the deleted description, so preload is where
  // the lookup has to fail.
  BitStream again(buffer, sizeof(buffer));
  fresh->unpackData(&again);
  EXPECT_FALSE(fresh->preload(false, error));
}

TEST_F(SFXTest, SourceRecordsPlayStopAndDeletion) {
  MatrixF start = at(1, 2, 3);
  VectorF velocity(0, 4, 0);
  SFXSource* source = SFX->createSource(bubbles, &start, &velocity);
  ASSERT_NE(source, nullptr);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->getVelocity(), velocity);
  source->play();
  source->play();  // already playing: no second record
  EXPECT_TRUE(source->isPlaying());
  source->setTransform(at(5, 6, 7));
  EXPECT_EQ(source->getTransform().getPosition(), Point3F(5, 6, 7));
  // Only moves made after creation are counted; the start transform given to createSource is not
  // one of them.
  EXPECT_EQ(source->getTransformCount(), 1u);
  source->stop();
  // Stopping a stopped source adds no record, and neither does a move. The seven calls from
  // createSource to delete therefore leave four events.
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  // The serial is read before the delete, because the events below are matched to the source by
  // this number when the pointer can no longer be used.
  const U32 serial = source->getSerial();
  delete source;

  const auto& events = SFX->getEvents();
  ASSERT_EQ(events.size(), 4u);
  const SFXSystem::Event::Kind kinds[] = {SFXSystem::Event::Created, SFXSystem::Event::Played,
                                          SFXSystem::Event::Stopped, SFXSystem::Event::Deleted};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[i].source, serial);
    EXPECT_STREQ(events[i].profile, "Bubbles");
    EXPECT_FALSE(events[i].oneShot);
  }
  EXPECT_EQ(events[0].position, Point3F(1, 2, 3));
  EXPECT_EQ(events[2].position, Point3F(5, 6, 7));  // stopped where it was moved to
  EXPECT_TRUE(SFX->getSources().empty());
}

TEST_F(SFXTest, CreationFailsWithoutProfileDescriptionOrWhenForced) {
  EXPECT_EQ(SFX->createSource(nullptr), nullptr);
  EXPECT_EQ(SFX->createSource(mute), nullptr);
  EXPECT_TRUE(
      hasLine(ConsoleLogEntry::Warning, "SFXSystem::createSource - profile 'Mute' has no description"));
  SFX->setForceCreateFailure(true);
  EXPECT_EQ(SFX->createSource(splash), nullptr);
  EXPECT_EQ(SFX->playOnce(splash), nullptr);
  // The four failures are the null profile, Mute without a description, and the two forced ones on
  // Splash. Asking for "splash" in lower case finds those last two, so the name match ignores
  // case.
  EXPECT_EQ(SFX->countEvents(SFXSystem::Event::CreateFailed), 4u);
  EXPECT_EQ(SFX->countEvents(SFXSystem::Event::CreateFailed, "splash"), 2u);
  EXPECT_EQ(SFX->countEvents(SFXSystem::Event::Created), 0u);
  EXPECT_TRUE(SFX->getSources().empty());
  // The reset also ends the forced failure, so the next createSource works again.
  SFXSystem::reset();
  std::unique_ptr<SFXSource> ok(SFX->createSource(splash));
  EXPECT_NE(ok, nullptr);
}

// playOnce returns a source that the caller must not delete: it stays in getSources until the
// system frees it. A source from createSource belongs to the caller, who deletes it.
TEST_F(SFXTest, OneShotPlaysAtTheTransformAndBelongsToTheSystem) {
  MatrixF where = at(-1, 0, 2);
  SFXSource* once = SFX->playOnce(splash, &where);
  ASSERT_NE(once, nullptr);
  EXPECT_TRUE(once->isPlaying());
  EXPECT_EQ(SFX->countEvents(SFXSystem::Event::Played, "Splash"), 1u);
  EXPECT_TRUE(SFX->getEvents().back().oneShot);
  EXPECT_EQ(SFX->getEvents().back().position, Point3F(-1, 0, 2));
  EXPECT_EQ(SFX->getSources().size(), 1u);
  // The reset frees it; nothing leaks (the sanitizer build checks).
  SFXSystem::reset();
  // The pointer in once is dangling from here on, so only the system's own lists are looked at.
  EXPECT_TRUE(SFX->getSources().empty());
  EXPECT_TRUE(SFX->getEvents().empty());
}

TEST_F(SFXTest, SourceOutlivingItsProfileStillNamesIt) {
  std::unique_ptr<SFXSource> source(SFX->createSource(bubbles));
  ASSERT_NE(source, nullptr);
  // The profile goes before its source, yet the Deleted event must still be found under "Bubbles".
  // The name therefore cannot be read through the profile at the time of the delete.
  bubbles->deleteObject();
  source.reset();
  EXPECT_EQ(SFX->countEvents(SFXSystem::Event::Deleted, "Bubbles"), 1u);
}
}  // namespace
