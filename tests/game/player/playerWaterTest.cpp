// The client's feet and water: footstep sounds by surface and depth (and the action update that
// plays them), the underwater loops, bubbles and surface particles, and the splash of a fall into
// water.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/fx/effectRecord.h"
#include "game/fx/particleEmitter.h"
#include "game/player/playerWorld.h"
#include "sceneGraph/container.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeInstance.h"

namespace {

// Checks what a client copy plays and emits around water: footsteps, underwater loops, splashes,
// bubbles and surface particles. SetUp writes a script that declares one sound profile per row of
// this table and sets the datablock field in its first column to the profile in its second, so a
// new sound needs just a row. It then fills a pool and waits for the player's copy. The tests call
// the copy's update methods directly and read the recorded sound events and emissions. Entry into
// water depends on where the last frame left the copy, which is why placeAfterFrame sets that
// before the new position.
const char* const kSounds[][2] = {
    {"FootSoftSound", "Soft"},          {"FootHardSound", "Hard"},         {"FootMetalSound", "Metal"},
    {"FootSnowSound", "Snow"},          {"FootShallowSound", "Shallow"},   {"FootWadingSound", "Wading"},
    {"FootUnderwaterSound", "Under"},   {"FootBubblesSound", "Bubbles"},   {"movingBubblesSound", "MovingBubbles"},
    {"waterBreathSound", "Breath"},     {"impactWaterEasy", "EasySplash"}, {"impactWaterMedium", "MediumSplash"},
    {"impactWaterHard", "HardSplash"},
};

class PlayerWaterTest : public PlayerWorldTest {
 protected:
  void SetUp() override {
    PlayerWorldTest::SetUp();
    // Sounds and events left by an earlier test would otherwise show up in this one's lists.
    SFXSystem::reset();
    addFullShape("hero");
    std::string script = "datablock SFXDescription(LoopDesc) {};"
                         "datablock ParticleEmitterData(DropEmitter) {}; datablock SplashData(WaterSplash) {};";
    std::string fields = "shapeFile = \"shapes/hero.sbt\"; decalOffset = 0.3; splash = WaterSplash;"
                         "splashEmitter[0] = DropEmitter; splashEmitter[1] = DropEmitter;"
                         "splashEmitter[2] = DropEmitter;";
    for (const auto& s : kSounds) {
      script += std::string("datablock SFXProfile(") + s[1] + ") { filename = \"" + s[1] + ".wav\"; description = LoopDesc; };";
      fields += std::string(s[0]) + " = " + s[1] + ";";
    }
    // The profiles, the emitter and the splash must exist before the player datablock that names
    // them is made.
    Con::evaluate(script.c_str());
    data = makePlayerData("WaderData", fields.c_str());
    ASSERT_NE(data, nullptr);
    // 10 x 10 of water 5 deep from the origin: the surface is at z = 5.
    Con::evaluate("new WaterBlock(Pool) { position = \"0 0 0\"; scale = \"10 10 5\"; };");
    hero = makePlayer(data, "Wader");
    ASSERT_NE(hero, nullptr);
    startConnections();
    ghost = ghostAfterPackets(hero);
    ASSERT_NE(ghost, nullptr);
    // The copy's water checks use the client's container, so the pool must have arrived there and
    // not just exist on the server.
    ASSERT_EQ(gClientContainer.getWaterObjectList().size(), 1u);
    SFX->clearEvents();
  }
  // The one-shot sounds played since the last look, by profile name.
  std::vector<std::string> played() {
    // Loops are left out, as they are checked through their sources. Reading empties the whole
    // event list, so each sound is reported once, and some tests call this only to discard what
    // came before.
    std::vector<std::string> out;
    for (const SFXSystem::Event& e : SFX->getEvents())
      if (e.kind == SFXSystem::Event::Played && e.oneShot)
        out.push_back(e.profile);
    SFX->clearEvents();
    return out;
  }
  // Finds the live source by profile name, ignoring case, or returns null if that loop was never
  // created. The sound system keeps ownership.
  SFXSource* loop(const char* profile) const {
    for (SFXSource* s : SFX->getSources())
      if (!dStricmp(s->getProfileName(), profile))
        return s;
    return nullptr;
  }
  // Puts the copy at pos with that velocity, the last frame having left it at last.
  void placeAfterFrame(const Point3F& last, const Point3F& pos, const Point3F& velocity) {
    ghost->setVelocity(Point3F(0, 0, 0));
    ghost->setPosition(last, Point3F(0, 0, 0));
    // No time passes; the call is there to make the current position the one the next entry check
    // starts from. Moving the copy afterwards leaves that stored position behind.
    ghost->advanceTime(0.0f);
    ghost->setPosition(pos, Point3F(0, 0, 0));
    ghost->setVelocity(velocity);
  }

  PlayerData* data = nullptr;
  Player* hero = nullptr;
  Player* ghost = nullptr;
};

TEST_F(PlayerWaterTest, FootstepsBySurfaceAndDepth) {
  using V = std::vector<std::string>;
  struct Case {
    F32 coverage;
    S32 surface;
    bool left;
    V sounds;
  };
  // Dry feet sound by surface: 0 soft, 2 metal, 3 snow, and both -1 and 1 hard. In water the
  // surface no longer matters: below 0.1 is shallow, from 0.1 to just under 1 is wading. Fully
  // under, only the left foot sounds, with two sounds at once.
  const Case cases[] = {
      {0, 0, true, {"Soft"}},        {0, 2, false, {"Metal"}},      {0, 3, true, {"Snow"}},
      {0, -1, true, {"Hard"}},       {0, 1, false, {"Hard"}},       {0.0999f, 2, true, {"Shallow"}},
      {0.1f, 0, true, {"Wading"}},   {0.5f, -1, false, {"Wading"}}, {0.999f, 3, true, {"Wading"}},
      {1, 2, true, {"Under", "Bubbles"}}, {1, -1, false, {}},
  };
  ghost->setPosition(Point3F(3, 4, 5), Point3F(0, 0, 0));
  for (const Case& c : cases) {
    ghost->setWaterCoverage(c.coverage);
    SFX->clearEvents();
    ghost->playFootstepSound(c.left, c.surface);
    // Copied first, because played() empties the list and the positions are still to be checked.
    const std::vector<SFXSystem::Event> events = SFX->getEvents();
    EXPECT_EQ(played(), c.sounds) << c.coverage << " " << c.surface << " " << c.left;
    for (const SFXSystem::Event& e : events)
      EXPECT_EQ(e.position, Point3F(3, 4, 5));
  }
}

TEST_F(PlayerWaterTest, TheActionUpdatePlaysAFootTriggerOnTheGroundBelowIt) {
  // Vehicle deck for x < 0, an interior floor for x > 0, both at z = 0.
  addBlock(Box3F(-5, -5, -1, 0, 5, 0), VehicleObjectType);
  // The kind of object hit picks the sound: the vehicle deck rings as metal, the interior floor as
  // hard. With the seam at x = 0, the sound tells on which side the foot was looked for.
  addBlock(Box3F(0, -5, -1, 5, 5, 0), InteriorObjectType);
  TSShapeInstance* si = ghost->getShapeInstance();
  struct Case {
    F32 yaw;
    F32 z;
    std::vector<U32> triggers;
    std::vector<std::string> sounds;
  };
  // Trigger 1 is the left foot and 2 the right. Turning by half a circle swaps the sides, so the
  // same trigger finds the other floor.
  const Case cases[] = {
      // The left foot is to the body's left: -x facing +y, +x facing -y.
      {0, 0, {1}, {"Metal"}},
      {0, 0, {2}, {"Hard"}},
      {M_PI_F, 0, {1}, {"Hard"}},
      {M_PI_F, 0, {2}, {"Metal"}},
      // Up to 2 below the foot.
      {0, 1.9f, {2}, {"Hard"}},
      {0, 2.1f, {2}, {}},
      {0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    // The foot is placed from the rendered pose, the one the viewer sees.
    ghost->setRenderPosition(Point3F(0, 0, c.z), Point3F(0, 0, c.yaw));
    for (U32 t : c.triggers)
      si->setTriggerState(t, true);
    played();
    ghost->updateActionThread();
    EXPECT_EQ(played(), c.sounds) << c.yaw << " " << c.z;
    // The trigger is used up even when no ground was near enough, as at z = 2.1, so it cannot
    // sound later.
    EXPECT_EQ(si->getTriggerStateMask(false), 0u);
  }

  // Both feet at once: the left one first, the right one at the next update.
  ghost->setRenderPosition(Point3F(0, 0, 0), Point3F(0, 0, 0));
  si->setTriggerState(1, true);
  si->setTriggerState(2, true);
  // One foot is handled per update, so two updates play both sounds and the third adds nothing.
  ghost->updateActionThread();
  ghost->updateActionThread();
  ghost->updateActionThread();
  EXPECT_EQ(played(), (std::vector<std::string>{"Metal", "Hard"}));

  // The server copy hears nothing.
  TSShapeInstance* serverShape = hero->getShapeInstance();
  // Same place and trigger as the first case above, so only being the server copy explains the
  // silence.
  hero->setPosition(Point3F(0, 0, 0), Point3F(0, 0, 0));
  serverShape->setTriggerState(1, true);
  hero->updateActionThread();
  EXPECT_EQ(played(), std::vector<std::string>{});
}

TEST_F(PlayerWaterTest, UnderwaterLoopsWhileSubmergedAndAlive) {
  SFXSource* bubbles = loop("MovingBubbles");
  SFXSource* breath = loop("Breath");
  ASSERT_TRUE(bubbles && breath);
  struct Case {
    F32 coverage;
    ShapeBase::DamageState state;
    F32 speed;
    bool bubbling, breathing;
  };
  // Breathing needs full coverage and a living player; bubbling also needs a speed above 1, so 1
  // is silent and 1.01 is heard. A coverage of 0.99 stops both, and so does being disabled at full
  // coverage and speed.
  const Case cases[] = {
      {1, ShapeBase::Enabled, 2, true, true},   {1, ShapeBase::Enabled, 1, false, true},
      {1, ShapeBase::Enabled, 1.01f, true, true}, {0.99f, ShapeBase::Enabled, 2, false, false},
      {1, ShapeBase::Disabled, 2, false, false}, {1, ShapeBase::Enabled, 0, false, true},
  };
  // The copy stands somewhere new in every round, so a matching position shows that the loop was
  // moved by this very update.
  F32 x = 1;
  for (const Case& c : cases) {
    ghost->setDamageState(c.state);
    ghost->setWaterCoverage(c.coverage);
    ghost->setVelocity(Point3F(0, c.speed, 0));
    ghost->setPosition(Point3F(x, 2, 3), Point3F(0, 0, 0));
    ghost->updateWaterSounds(0.032f);
    EXPECT_EQ(bubbles->isPlaying(), c.bubbling) << c.coverage << " " << c.speed;
    EXPECT_EQ(breath->isPlaying(), c.breathing) << c.coverage << " " << c.speed;
    if (c.breathing) {
      EXPECT_EQ(breath->getTransform().getPosition(), Point3F(x, 2, 3));
    }
    if (c.bubbling) {
      EXPECT_EQ(bubbles->getTransform().getPosition(), Point3F(x, 2, 3));
    }
    x += 1;
  }
}

TEST_F(PlayerWaterTest, AFallIntoWaterSplashes) {
  EffectRecord& effects = EffectRecord::get();
  struct Case {
    const char* what;
    Point3F last, pos, velocity;
    std::vector<std::string> sounds;  // none: no splash at all
  };
  // One unit above and one below the surface at z = 5, so the ray between them crosses it at z =
  // 5.
  const Point3F above(5, 5, 6), under(5, 5, 4);
  // The whole speed picks the sound: {5, 0, -1} is hard although it falls at just 1. The angle
  // test takes the downward share of the speed: 1 / 5.10 is 0.196, over 0.125, while 0.5 / 5.02 is
  // 0.0995 and gives no splash.
  const Case cases[] = {
      {"straight down, fast", above, under, {0, 0, -5}, {"HardSplash"}},
      {"hard from 3", above, under, {0, 0, -3}, {"HardSplash"}},
      {"medium", above, under, {0, 0, -2.5f}, {"MediumSplash"}},
      {"easy", above, under, {0, 0, -1.5f}, {"EasySplash"}},
      {"slower than splashVelocity", above, under, {0, 0, -0.9f}, {}},
      // The angle field over 360 (0.125), not its cosine, is the limit.
      {"shallow but over the limit", above, under, {5, 0, -1}, {"HardSplash"}},
      {"too shallow", above, under, {5, 0, -0.5f}, {}},
      {"not moved", under, under, {0, 0, -5}, {}},
      {"already in the water", {5, 5, 4.5f}, under, {0, 0, -5}, {}},
      {"not in the water", {5, 5, 8}, above, {0, 0, -5}, {}},
      // In from the side: the ray from the last position finds no surface.
      {"in through the side", {-1, 5, 3}, {1, 5, 2.9f}, {0, 0, -5}, {}},
  };
  for (const Case& c : cases) {
    placeAfterFrame(c.last, c.pos, c.velocity);
    // One second is past the bubble time, so a timer at exactly 0 afterwards can only come from a
    // new splash.
    ghost->updateSplash(1.0f);  // the bubble timer runs out
    played();
    effects.added.clear();
    ghost->checkWaterEntrySplash();
    EXPECT_EQ(played(), c.sounds) << c.what;
    const bool splashed = !c.sounds.empty();
    EXPECT_EQ(effects.count(EffectRecord::Splash), splashed ? 1u : 0u) << c.what;
    EXPECT_EQ(ghost->getBubbleTimer() == 0.0f, splashed) << c.what;
    if (splashed) {
      EXPECT_STREQ(effects.added[0].dataBlock, "WaterSplash");
      // The effect sits where the ray met the surface, not at the player's feet, which are at z =
      // 4.
      EXPECT_NEAR(effects.added[0].position.z, 5.0f, 1e-4f) << c.what;
      EXPECT_EQ(effects.added[0].normal, Point3F(0, 0, 1));
    }
  }

  // A splash that cannot register leaves the sound and no object.
  effects.failAdd[EffectRecord::Splash] = true;
  placeAfterFrame(above, under, {0, 0, -5});
  effects.added.clear();
  ghost->checkWaterEntrySplash();
  // The sound does not depend on the splash object having been registered.
  EXPECT_EQ(played(), std::vector<std::string>{"HardSplash"});
  EXPECT_EQ(effects.count(EffectRecord::Splash), 0u);

  // Mounted, nothing.
  effects.failAdd[EffectRecord::Splash] = false;
  ShapeBaseData* seatData = makeShapeData("SeatData", "");
  ShapeBaseProbe* seat = makeShape(seatData);
  ASSERT_NE(seat, nullptr);
  ASSERT_TRUE(seat->mountObject(ghost, 0));
  // The same fall that splashed hard above, so the mount is the only reason for silence.
  placeAfterFrame(above, under, {0, 0, -5});
  ghost->checkWaterEntrySplash();
  EXPECT_EQ(played(), std::vector<std::string>{});
}

TEST_F(PlayerWaterTest, BubblesAfterASplashAndParticlesAtTheSurface) {
  ParticleEmitter* surface0 = ghost->getSplashEmitter(0);
  ParticleEmitter* surface1 = ghost->getSplashEmitter(1);
  ParticleEmitter* bubbles = ghost->getSplashEmitter(2);
  ASSERT_TRUE(surface0 && surface1 && bubbles);
  // The timer starts well past the bubble time, so a new copy does not bubble before its first
  // splash.
  EXPECT_FLOAT_EQ(ghost->getBubbleTimer(), 10.0f);

  // Standing in the water: the surface above the feet is found, the timer is long run out.
  placeAfterFrame(Point3F(5, 5, 4), Point3F(5, 5, 4), Point3F(0, 2, 0));
  size_t n0 = surface0->getEmissions().size();
  const size_t n1 = surface1->getEmissions().size();
  ghost->updateSplash(0.032f);
  EXPECT_TRUE(bubbles->getEmissions().empty());
  ASSERT_EQ(surface0->getEmissions().size(), n0 + 1);
  EXPECT_EQ(surface1->getEmissions().size(), n1 + 1);
  const ParticleEmitter::Emission e = surface0->getEmissions().back();
  // The count grows with time and speed and is cut, not rounded: 0.032 x 300 x 2 is 19.2.
  EXPECT_EQ(e.count, 19u);  // trunc(0.032 x 300 x 2)
  // The feet are at z = 4; particles belong at the surface straight above them.
  EXPECT_EQ(e.end, Point3F(5, 5, 5));
  EXPECT_EQ(e.axis, Point3F(0, 0, 1));
  EXPECT_EQ(e.velocity, Point3F(0, 2, 0));
  EXPECT_EQ(surface1->getEmissions().back().count, 19u);
  EXPECT_EQ(ghost->getLastWaterPos(), Point3F(5, 5, 5));

  // Slower than splashVelEpsilon: no particles.
  ghost->setVelocity(Point3F(0, 0.24f, 0));
  ghost->updateSplash(0.032f);
  // The emitter is still called, with a count of 0 in place of the 19 before.
  EXPECT_EQ(surface0->getEmissions().back().count, 0u);
  // The next emission starts where the last surface point was.
  ghost->setPosition(Point3F(6, 5, 4), Point3F(0, 0, 0));
  ghost->setVelocity(Point3F(1, 0, 0));
  ghost->updateSplash(0.125f);
  EXPECT_EQ(surface0->getEmissions().back().start, Point3F(5, 5, 5));
  EXPECT_EQ(surface0->getEmissions().back().end, Point3F(6, 5, 5));
  // 0.125 x 300 x 1 is 37.5, cut to 37. The trail runs from the old surface point to the new one,
  // so a moving player leaves no gap.
  EXPECT_EQ(surface0->getEmissions().back().count, 37u);

  // Out of the water the last surface point follows the last position.
  placeAfterFrame(Point3F(20, 5, 4), Point3F(20, 5, 4), Point3F(0, 2, 0));
  n0 = surface0->getEmissions().size();
  ghost->updateSplash(0.032f);
  EXPECT_EQ(surface0->getEmissions().size(), n0);
  // No surface is found at x = 20, so nothing is emitted and the point falls back to the last
  // position. Coming back into the water then starts from there and not from a spot in the old
  // pool.
  EXPECT_EQ(ghost->getLastWaterPos(), Point3F(20, 5, 4));

  // After a splash, bubbles for bubbleEmitTime (0.4 s).
  placeAfterFrame(Point3F(5, 5, 6), Point3F(5, 5, 4), Point3F(0, 0, -5));
  ghost->checkWaterEntrySplash();
  ASSERT_FLOAT_EQ(ghost->getBubbleTimer(), 0.0f);
  std::vector<U32> ms;
  const size_t firstBubble = bubbles->getEmissions().size();
  // The timer advances before it is compared with 0.4: 0.125, 0.25 and 0.375 bubble and 0.5 does
  // not, giving three emissions out of four steps.
  for (S32 i = 0; i < 4; i++) {
    const size_t n = bubbles->getEmissions().size();
    ghost->updateSplash(0.125f);
    if (bubbles->getEmissions().size() > n)
      ms.push_back(bubbles->getEmissions().back().milliseconds);
  }
  EXPECT_EQ(ms, (std::vector<U32>{125, 125, 125}));
  ASSERT_GT(bubbles->getEmissions().size(), firstBubble);
  // The first trail spans the fall itself, from the last frame's position to the current one.
  EXPECT_EQ(bubbles->getEmissions()[firstBubble].start, Point3F(5, 5, 6));
  EXPECT_EQ(bubbles->getEmissions()[firstBubble].end, Point3F(5, 5, 4));
}

TEST_F(PlayerWaterTest, MissingEmittersAreSkipped) {
  // Only slot 1 is filled, and no splash or sound fields are set, so every optional part around it
  // is missing.
  PlayerData* dry = makePlayerData("DryData", "shapeFile = \"shapes/hero.sbt\"; splashEmitter[1] = DropEmitter;");
  ASSERT_NE(dry, nullptr);
  Player* obj = makePlayer(dry);
  ASSERT_NE(obj, nullptr);
  Player* copy = ghostAfterPackets(obj);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getSplashEmitter(0), nullptr);
  ASSERT_EQ(copy->getSplashEmitter(2), nullptr);
  // The steps of placeAfterFrame written out, since that helper works on the fixture's own copy.
  copy->setPosition(Point3F(5, 5, 6), Point3F(0, 0, 0));
  copy->advanceTime(0.0f);
  copy->setPosition(Point3F(5, 5, 4), Point3F(0, 0, 0));
  copy->setVelocity(Point3F(0, 0, -5));
  copy->checkWaterEntrySplash();
  // The entry is still noticed and restarts the timer with no splash, sound or bubble emitter to
  // show for it.
  EXPECT_FLOAT_EQ(copy->getBubbleTimer(), 0.0f);
  const size_t before = copy->getSplashEmitter(1)->getEmissions().size();
  copy->updateSplash(0.1f);
  // The empty slot 0 is passed over without ending the loop, and the bubbles now due find no
  // emitter in slot 2.
  EXPECT_EQ(copy->getSplashEmitter(1)->getEmissions().size(), before + 1);
  EXPECT_EQ(copy->getLastWaterPos(), Point3F(5, 5, 5));
}

}  // namespace
