// The shape image datablock: its defaults, the state table built from the script arrays, what
// preload finds in the image shape, and the stream it sends to clients.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "core/bitStream.h"
#include "core/stringTable.h"
#include "game/fx/debris.h"
#include "game/fx/particleEmitter.h"
#include "game/fx/projectileData.h"
#include "game/shapeBaseFixture.h"
#include "game/shapeBaseImageData.h"
#include "math/mQuat.h"
#include "sfx/sfxProfile.h"
#include "ts/tsShape.h"
#include "ts/tsShapeBuilder.h"

namespace {

using State = ShapeBaseImageData::StateData;

// One hundred characters is the length a sequence name is cut to before "_vis" is added when
// preload looks for the flash sequence. The gun shape has sequences at exactly this length so that
// the cut can be seen.
const std::string kLongName(100, 'a');

// The mount node's parent is turned a quarter about z and moved, so child-first and parent-first
// composition give different matrices.
const Point3F kGripPos(0, 1, 0);
const Point3F kMountPos(1, 0, 0);
QuatF gripRotation() { return QuatF(AngAxisF(Point3F(0, 0, 1), M_PI_F / 2)); }

class ShapeBaseImageDataTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    // Nodes and sequences are numbered in the order they are added, and the tests below compare
    // with those numbers: root is 0, grip 1, mountPoint 2. Adding one in the middle shifts every
    // expected index after it.
    addShape("gun", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      const S32 grip = b.addNode("grip", root, kGripPos, gripRotation());
      b.addNode("mountPoint", grip, kMountPos);
      b.addNode("muzzlePoint", root, Point3F(0, 2, 0));   // 3
      b.addNode("ejectPoint", root, Point3F(0, 1, 1));    // 4
      b.addSequence("ambient", 1, true);                  // 0
      b.addSequence("fire", 0.5f, false);                 // 1
      b.addSequence("fire_vis", 0.5f, false);             // 2
      b.addSequence((kLongName + "_vis").c_str(), 1, false);  // 3
      b.addSequence(kLongName.c_str(), 1, false);         // 4
    });
    // Has no mount, muzzle or eject node and no sequence, for the cases where preload finds
    // nothing.
    addShape("bare", [](TSShapeBuilder& b) { b.addNode("root", -1); });
  }

  // Returns null when the script did not register the datablock. Tests read node indexes and
  // resolved transitions straight from the result without calling preload, so registering has to
  // have done that work already.
  ShapeBaseImageData* makeImage(const char* name, const std::string& body,
                                const char* shapeFile = "shapes/gun.sbt") {
    const std::string script = std::string("datablock ShapeBaseImageData(") + name + ") { shapeFile = \"" +
                               shapeFile + "\"; " + body + " };";
    Con::evaluate(script.c_str());
    ShapeBaseImageData* data = nullptr;
    Sim::findObject(name, data);
    return data;
  }

  static bool preload(ShapeBaseImageData* data, bool server, std::string* error = nullptr) {
    // Starts empty, so a preload that writes no message gives back an empty error string rather
    // than stack contents.
    char buffer[256] = "";
    const bool ok = data->preload(server, buffer);
    if (error)
      *error = buffer;
    return ok;
  }

  // Holds for two kinds of state: those of a datablock just constructed, and a slot the stream
  // skipped, which unpackData has to leave at its defaults. In both, -1 stands for no transition,
  // sequence or node.
  static void expectFreshState(const State& s) {
    EXPECT_EQ(s.name, nullptr);
    for (S32 t : {s.transitionOnLoaded, s.transitionOnNotLoaded, s.transitionOnAmmo, s.transitionOnNoAmmo,
                  s.transitionOnTarget, s.transitionOnNoTarget, s.transitionOnWet, s.transitionOnNotWet,
                  s.transitionOnTriggerUp, s.transitionOnTriggerDown, s.transitionOnTimeout})
      EXPECT_EQ(t, -1);
    EXPECT_EQ(s.timeoutValue, 0.0f);
    EXPECT_TRUE(s.waitForTimeout && s.allowImageChange && s.scaleAnimation && s.direction);
    EXPECT_FALSE(s.fire || s.ejectShell || s.flashSequence || s.ignoreLoadedForReady);
    EXPECT_EQ(s.energyDrain, 0.0f);
    EXPECT_EQ(s.loaded, State::IgnoreLoaded);
    EXPECT_EQ(s.spin, State::IgnoreSpin);
    EXPECT_EQ(s.recoil, State::NoRecoil);
    EXPECT_EQ(s.sequence, -1);
    EXPECT_EQ(s.sequenceVis, -1);
    EXPECT_EQ(s.emitter, nullptr);
    EXPECT_EQ(s.sound, nullptr);
    EXPECT_EQ(s.emitterNode, -1);
  }
};

TEST_F(ShapeBaseImageDataTest, DefaultsAndTheScriptArrays) {
  // Built directly and never registered, so the values seen are those of the constructor, with no
  // script or preload in between.
  ShapeBaseImageData d;
  EXPECT_TRUE(d.cloakable && d.correctMuzzleVector && d.firstPerson);
  EXPECT_FALSE(d.emap || d.usesEnergy || d.accuFire || d.computeCRC);
  EXPECT_EQ(d.mountPoint, 0);
  EXPECT_TRUE(d.mountOffset.isIdentity() && d.eyeOffset.isIdentity());
  EXPECT_FLOAT_EQ(d.mass, 0);
  EXPECT_FLOAT_EQ(d.minEnergy, 2);
  EXPECT_EQ(d.lightType, ShapeBaseImageData::NoLight);
  EXPECT_EQ(d.lightColor, ColorF(1, 1, 1, 1));
  EXPECT_EQ(d.lightTime, 1000);
  EXPECT_FLOAT_EQ(d.lightRadius, 10);
  // The default direction is the unit vector halfway between x and z: 1 / sqrt(2) is 0.70710678 on
  // each axis.
  EXPECT_NEAR(d.shellExitDir.x, 0.70710678f, 1e-6f);
  EXPECT_FLOAT_EQ(d.shellExitDir.y, 0);
  EXPECT_NEAR(d.shellExitDir.z, 0.70710678f, 1e-6f);
  EXPECT_FLOAT_EQ(d.shellExitVariance, 20);
  EXPECT_FLOAT_EQ(d.shellVelocity, 1);
  EXPECT_STREQ(d.objectType, "");
  EXPECT_EQ(d.firstFireState, -1);
  for (const State& s : d.state)
    expectFreshState(s);

  // Elements are addressed by index from script; enums take their labels ignoring case.
  ShapeBaseImageData* image = makeImage(
      "ArrayImage",
      "stateName[30] = \"Last\"; stateLoadedFlag[30] = \"empty\"; stateSpinThread[30] = \"FullSpeed\";"
      "stateRecoil[30] = \"HeavyRecoil\"; stateTimeoutValue[30] = 0.25; stateWaitForTimeout[30] = false;"
      "lightType = \"WeaponFireLight\"; offset = \"1 2 3\"; rotation = \"0 0 1 90\";");
  ASSERT_NE(image, nullptr);
  const State& last = image->state[30];
  EXPECT_STREQ(last.name, "Last");
  EXPECT_EQ(last.loaded, State::NotLoaded);
  EXPECT_EQ(last.spin, State::FullSpin);
  EXPECT_EQ(last.recoil, State::HeavyRecoil);
  EXPECT_FLOAT_EQ(last.timeoutValue, 0.25f);
  EXPECT_FALSE(last.waitForTimeout);
  EXPECT_EQ(image->lightType, ShapeBaseImageData::WeaponFireLight);
  // Two fields write one matrix: the position survives the rotation set after it.
  EXPECT_EQ(image->mountOffset.getPosition(), Point3F(1, 2, 3));
  EXPECT_FALSE(image->mountOffset.isIdentity());
}

TEST_F(ShapeBaseImageDataTest, TransitionsResolveByNameIgnoringCase) {
  // Drops earlier console lines, so the error counts below cover this datablock alone.
  clearLines();
  ShapeBaseImageData* image = makeImage(
      "StateImage",
      "stateName[0] = \"Ready\"; stateTransitionOnTriggerDown[0] = \"fire\";"
      "stateTransitionOnTimeout[0] = \"Nowhere\"; stateTransitionOnAmmo[0] = \"\";"
      "stateName[1] = \"Fire\"; stateFire[1] = true; stateTransitionOnTimeout[1] = \"READY\";"
      "stateName[2] = \"Fire\"; stateFire[2] = true;"  // a second state of one name is never found
      "stateName[5] = \"Reload\"; stateFire[5] = true; stateTransitionOnNoAmmo[5] = \"Reload\";");
  ASSERT_NE(image, nullptr);
  const State* s = image->state;
  // "fire" differs from "Fire" in case only and still finds state 1, the first of the two states
  // with that name.
  EXPECT_EQ(s[0].transitionOnTriggerDown, 1);
  EXPECT_EQ(s[0].transitionOnTimeout, 0);   // unknown: state 0, said once
  // An empty name means no transition and is not an error. That differs from the unknown name
  // above, which leads to state 0 and is logged.
  EXPECT_EQ(s[0].transitionOnAmmo, -1);
  EXPECT_EQ(s[0].transitionOnLoaded, -1);
  EXPECT_EQ(s[1].transitionOnTimeout, 0);
  EXPECT_EQ(s[5].transitionOnNoAmmo, 5);
  // States 1, 2 and 5 all fire; the lowest index is kept.
  EXPECT_EQ(image->firstFireState, 1);
  EXPECT_EQ(countLines(ConsoleLogEntry::Error,
                       "ShapeBaseImageData:: Could not resolve state \"Nowhere\" for image \"StateImage\""),
            1u);
  // Together with the count above this shows that "Nowhere" was the only complaint: neither the
  // empty name nor the duplicate "Fire" logged anything.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error).size(), 1u);

  EXPECT_EQ(image->lookupState(nullptr), -1);
  EXPECT_EQ(image->lookupState("reload"), 5);
}

// Reads what packData wrote, field by field, independently of unpackData.
struct WireState {
  // Kept as the raw wire values, so the test can check the encoding itself and not just what
  // unpackData makes of it.
  std::string name;
  S32 transitions[11];
  bool hasTimeout;
  S32 sequence = -1, sequenceVis = -1;
  bool flash, ignoreLoaded;
  // -2 is neither a node index nor the -1 for none, so finding it afterwards proves that no node
  // was read for the state.
  S32 emitterNode = -2;
  bool hasSound;
};

TEST_F(ShapeBaseImageDataTest, PackedStreamWithAGapInTheStates) {
  // With this spelling in the table first, an objectType interned without regard to case would
  // come back as "weapon". The exact comparisons with "Weapon" below would then fail.
  StringTable->insert("weapon");   // interned first in the other case
  Con::evaluate("datablock ProjectileData(Bolt) {};");
  ProjectileData* bolt = nullptr;
  ASSERT_TRUE(Sim::findObject("Bolt", bolt));
  ShapeBaseImageData* image = makeImage(
      "GapImage",
      "projectile = Bolt; eyeOffset = \"0.1 0.2 0.3\"; mountPoint = 7; mass = 2.5; objectType = \"Weapon\";"
      "lightColor = \"0.5 0.5 0.5 0.5\"; lightRadius = 3; lightTime = 20;"   // not sent: no light
      "stateName[0] = \"Activate\"; stateTransitionOnTimeout[0] = \"Far\"; stateTimeoutValue[0] = 0.5;"
      "stateName[1] = \"Fire\"; stateFire[1] = true; stateSequence[1] = \"fire\";"
      "stateSequenceRandomFlash[1] = true; stateEmitterNode[1] = \"ejectPoint\"; stateEnergyDrain[1] = 4;"
      "stateIgnoreLoadedForReady[1] = true;"
      "stateName[3] = \"Reload\"; stateLoadedFlag[3] = \"Loaded\"; stateDirection[3] = false;"
      "stateName[30] = \"Far\"; stateTransitionOnTriggerUp[30] = \"Activate\";");
  ASSERT_NE(image, nullptr);
  ASSERT_TRUE(image->hasFlashState);

  InfiniteBitStream stream;
  image->packData(&stream);
  // Taken before the sentinel is written, so it marks the exact end of the datablock. Both readers
  // below must stop at this bit and then read the sentinel; a field read with the wrong width
  // would miss one or the other.
  const S32 bits = stream.getBitPosition();
  stream.writeInt(0x2a5, 10);   // a sentinel after the datablock

  // By hand: the fields up to the states.
  stream.setBitPosition(0);
  EXPECT_FALSE(stream.readFlag());   // no CRC
  EXPECT_STREQ(stream.readSTString(true), "shapes/gun.sbt");
  S32 mountPoint = 0;
  stream.read(&mountPoint);
  EXPECT_EQ(mountPoint, 7);
  // The flag says whether the matrix is identity, and a matrix follows only when it is false. The
  // script set eyeOffset but not offset, so one matrix is on the stream here and not two.
  EXPECT_TRUE(stream.readFlag());    // mount offset: identity
  EXPECT_FALSE(stream.readFlag());   // eye offset follows
  MatrixF eye;
  stream.readAffineTransform(&eye);
  EXPECT_EQ(eye.getPosition(), Point3F(0.1f, 0.2f, 0.3f));
  EXPECT_TRUE(stream.readFlag());
  EXPECT_TRUE(stream.readFlag());
  F32 f = 0;
  stream.read(&f);
  EXPECT_FLOAT_EQ(f, 2.5f);
  EXPECT_FALSE(stream.readFlag());
  stream.read(&f);
  EXPECT_FLOAT_EQ(f, 2.0f);
  EXPECT_TRUE(stream.readFlag());    // flash state
  EXPECT_TRUE(stream.readFlag());
  // The width of a ranged value depends on its bounds, so the reader has to use the same first and
  // last id as the writer.
  EXPECT_EQ(stream.readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast), bolt->getId());
  EXPECT_TRUE(stream.readFlag());    // cloakable
  // The script set a color, radius and time, but with light type 0 they are left out, and the next
  // bits already belong to the shell fields.
  EXPECT_EQ(stream.readRangedU32(0, 3), 0u);   // no light: nothing else about it
  // Three floats of exit direction, then the variance, then the velocity. Each read overwrites f,
  // so only the fifth value is compared.
  for (int i = 0; i < 5; i++)
    stream.read(&f);
  EXPECT_FLOAT_EQ(f, 1.0f);          // shell velocity
  EXPECT_FALSE(stream.readFlag());   // no casing

  WireState wire[ShapeBaseImageData::MaxStates];
  bool named[ShapeBaseImageData::MaxStates] = {};
  for (S32 i = 0; i < ShapeBaseImageData::MaxStates; i++) {
    // A slot without a name costs this one bit and nothing more. The reader must skip it at once,
    // or it would take the next slot's flag for part of a name.
    named[i] = stream.readFlag();
    if (!named[i])
      continue;
    WireState& w = wire[i];
    w.name = stream.readSTString(true);
    // Five bits hold 0 to 31. As 0 is taken by "none", the highest state index that fits is 30,
    // which the "Far" state uses.
    for (S32& t : w.transitions)
      t = stream.readInt(5);
    w.hasTimeout = stream.readFlag();
    if (w.hasTimeout)
      stream.read(&f);
    // The five single-bit flags are taken in one read, because only the position after them
    // matters here.
    stream.readInt(5);                 // five flags
    if (stream.readFlag())
      stream.read(&f);
    // Three bits for each of the three enums, 9 in all.
    stream.readInt(9);                 // loaded, spin, recoil
    // The sequence is sent only when the state has one, so a false flag leaves the -1 from
    // WireState in place.
    if (stream.readFlag())
      w.sequence = stream.readSignedInt(16);
    if (stream.readFlag())
      w.sequenceVis = stream.readSignedInt(16);
    w.flash = stream.readFlag();
    w.ignoreLoaded = stream.readFlag();
    // Id, time and node form one group behind the emitter flag. The id and time must be consumed
    // even though they are not kept, or the node would be read from the wrong bits.
    if (stream.readFlag()) {
      stream.readRangedU32(DataBlockObjectIdFirst, DataBlockObjectIdLast);
      stream.read(&f);
      stream.read(&w.emitterNode);
    }
    // No state in this image sets stateSound, so the reader takes no sound id after the flag.
    // Giving one of them a sound would need a read here to keep the position right.
    w.hasSound = stream.readFlag();
  }
  for (S32 i = 0; i < ShapeBaseImageData::MaxStates; i++)
    EXPECT_EQ(named[i], i == 0 || i == 1 || i == 3 || i == 30) << "state " << i;
  // Transitions travel as index + 1: "none" as 0, state 30 as 31; the timeout comes last.
  EXPECT_EQ(wire[0].transitions[10], 31);
  EXPECT_EQ(wire[0].transitions[0], 0);
  // State 30 leads to "Activate", which is index 0, so 0 + 1 = 1 is sent. A plain 0 would read as
  // no transition.
  EXPECT_EQ(wire[30].transitions[8], 1);   // trigger up
  EXPECT_TRUE(wire[0].hasTimeout);
  EXPECT_FALSE(wire[3].hasTimeout);
  // "fire" is sequence 1 of the gun. As the state asks for random flash, "fire_vis" is looked up
  // too and found at 2.
  EXPECT_EQ(wire[1].sequence, 1);
  EXPECT_EQ(wire[1].sequenceVis, 2);
  EXPECT_TRUE(wire[1].flash && wire[1].ignoreLoaded);
  EXPECT_EQ(wire[3].sequence, -1);
  EXPECT_EQ(wire[1].emitterNode, -2);       // no emitter: no node sent
  EXPECT_STREQ(stream.readSTString(true), "Weapon");
  EXPECT_EQ(stream.getBitPosition(), bits);
  EXPECT_EQ(stream.readInt(10), 0x2a5);

  // And through unpackData.
  ShapeBaseImageData received;
  // Rewinds the same bits for the real reader. Its results can be trusted to mean the same thing
  // only because the layout was checked by hand first.
  stream.setBitPosition(0);
  received.unpackData(&stream);
  EXPECT_EQ(stream.getBitPosition(), bits);
  EXPECT_EQ(stream.readInt(10), 0x2a5);
  EXPECT_TRUE(received.statesFromNetwork);
  // Unpacking stores just the id. The pointer stays null until preload looks the datablock up.
  EXPECT_EQ(received.projectileId, S32(bolt->getId()));
  EXPECT_EQ(received.projectile, nullptr);
  EXPECT_EQ(received.mountPoint, 7);
  EXPECT_FLOAT_EQ(received.mass, 2.5f);
  EXPECT_TRUE(received.mountOffset.isIdentity());
  EXPECT_EQ(received.eyeOffset.getPosition(), Point3F(0.1f, 0.2f, 0.3f));
  // These are the constructor's values, not the 3, 20 and 0.5 set in script, because nothing about
  // the light was sent.
  EXPECT_FLOAT_EQ(received.lightRadius, 10);
  EXPECT_EQ(received.lightTime, 1000);
  EXPECT_EQ(received.lightColor, ColorF(1, 1, 1, 1));
  EXPECT_STREQ(received.objectType, "Weapon");
  // State 2 lies in the gap between the named states 1 and 3, so nothing may have been written to
  // it.
  expectFreshState(received.state[2]);
  EXPECT_STRCASEEQ(received.state[0].name, "Activate");   // names intern without case
  // The 31 on the wire has its 1 taken off again, giving state 30.
  EXPECT_EQ(received.state[0].transitionOnTimeout, 30);
  EXPECT_FLOAT_EQ(received.state[0].timeoutValue, 0.5f);
  EXPECT_TRUE(received.state[1].fire);
  EXPECT_FLOAT_EQ(received.state[1].energyDrain, 4);
  EXPECT_TRUE(received.state[1].ignoreLoadedForReady);
  EXPECT_EQ(received.state[3].loaded, State::Loaded);
  EXPECT_FALSE(received.state[3].direction);
  EXPECT_EQ(received.state[30].transitionOnTriggerUp, 0);

  // The client's preload keeps the indexes received and resolves the projectile.
  received.projectile = nullptr;
  ASSERT_TRUE(preload(&received, false));
  EXPECT_EQ(received.projectile, bolt);
  // Sequence numbers come from the server's packet. A client preload checks them against the shape
  // but does not look them up by name again.
  EXPECT_EQ(received.state[1].sequence, 1);
  EXPECT_EQ(received.state[1].sequenceVis, 2);
  EXPECT_EQ(received.state[1].emitterNode, 3);   // the node travels only with an emitter
  EXPECT_TRUE(received.state[1].ignoreLoadedForReady);
  EXPECT_EQ(received.state[0].emitterNode, 3);   // none: the muzzle
  EXPECT_TRUE(received.hasAnimatedState && received.hasFlashState);
  EXPECT_EQ(received.firstFireState, -1);        // onAdd sets it; not run here
}

TEST_F(ShapeBaseImageDataTest, LightValuesTravelOnlyWithALight) {
  // The counterpart of the gap test: with a light type other than none, the color, radius and time
  // have to arrive instead of the defaults 10 and 1000.
  ShapeBaseImageData* image =
      makeImage("LitImage", "lightType = \"PulsingLight\"; lightColor = \"1 0 0.5 1\"; lightRadius = 4;"
                            "lightTime = 250;");
  ASSERT_NE(image, nullptr);
  InfiniteBitStream stream;
  image->packData(&stream);
  stream.setBitPosition(0);
  ShapeBaseImageData received;
  received.unpackData(&stream);
  EXPECT_EQ(received.lightType, ShapeBaseImageData::PulsingLight);
  EXPECT_FLOAT_EQ(received.lightRadius, 4);
  EXPECT_EQ(received.lightTime, 250);
  EXPECT_FLOAT_EQ(received.lightColor.red, 1);
  EXPECT_FLOAT_EQ(received.lightColor.green, 0);
  // 0 and 1 must come back practically exact, while 0.5 is given a margin of 1/127, about 0.008,
  // so a color sent in coarse steps still passes.
  EXPECT_NEAR(received.lightColor.blue, 0.5f, 1.0f / 127);
}

TEST_F(ShapeBaseImageDataTest, PreloadFindsNodesSequencesAndTheMountTransform) {
  // 103 characters: the 100 that the shape knows, plus three that must be cut off before "_vis" is
  // added.
  const std::string longSeq = kLongName + "XYZ";
  ShapeBaseImageData* image = makeImage(
      "NodeImage",
      "stateName[0] = \"A\"; stateEmitterNode[0] = \"nosuch\"; stateSequence[0] = \"nosuch\";"
      "stateSequenceRandomFlash[0] = true;"
      "stateName[1] = \"B\"; stateEmitterNode[1] = \"EjectPoint\"; stateSequence[1] = \"" + longSeq +
          "\"; stateSequenceRandomFlash[1] = true;"
          "stateName[2] = \"C\"; stateSequence[2] = \"fire\";");
  ASSERT_NE(image, nullptr);
  // Follows from the order in which SetUp adds the nodes: muzzlePoint is the fourth, index 3, and
  // ejectPoint the fifth, index 4.
  EXPECT_EQ(image->muzzleNode, 3);
  EXPECT_EQ(image->ejectNode, 4);
  EXPECT_EQ(image->retractNode, -1);
  EXPECT_EQ(image->ambientSequence, 0);
  EXPECT_EQ(image->spinSequence, -1);
  // The node "nosuch" is not in the shape, so the emitter falls back to the muzzle node. A
  // sequence has no such fallback and stays at -1.
  EXPECT_EQ(image->state[0].emitterNode, 3);
  EXPECT_EQ(image->state[0].sequence, -1);
  EXPECT_EQ(image->state[0].sequenceVis, -1);
  // "EjectPoint" finds the node "ejectPoint", so node names match without regard to case.
  EXPECT_EQ(image->state[1].emitterNode, 4);
  // The long name itself is not in the shape; its first 100 characters with "_vis" are.
  EXPECT_EQ(image->state[1].sequence, -1);
  // Only the flash lookup shortens the name. Had the plain lookup cut it as well, the state above
  // would have found sequence 4, the bare 100-character name.
  EXPECT_EQ(image->state[1].sequenceVis, 3);
  EXPECT_TRUE(image->state[1].flashSequence);
  EXPECT_EQ(image->state[2].sequence, 1);
  EXPECT_EQ(image->state[2].sequenceVis, -1);   // no flash asked
  // State 2 supplies a playable sequence and state 1 a flash sequence. State 0 asked for both and
  // found neither, so it does not count towards these flags.
  EXPECT_TRUE(image->hasAnimatedState && image->hasFlashState);
  EXPECT_FALSE(image->useEyeTransform);

  // The mount node's chain composed child first, then inverted.
  MatrixF mount, grip;
  mount.setPosition(kMountPos);
  gripRotation().setMatrix(&grip);
  // Set after the rotation, so that writing the rotation into the matrix cannot overwrite the
  // position.
  grip.setPosition(kGripPos);
  MatrixF childFirst = mount * grip;
  childFirst.inverse();
  MatrixF parentFirst = grip * mount;
  parentFirst.inverse();
  const Point3F got = image->mountTransform.getPosition();
  EXPECT_NEAR((got - childFirst.getPosition()).len(), 0, 1e-5f);
  // The untested order would be easy to mistake for the right one, so it is ruled out as well. The
  // chain composed child first has its origin at (1, 1, 0), and the two inverses end up sqrt(2),
  // about 1.41, apart, well over the 0.5 asked for.
  EXPECT_GT((got - parentFirst.getPosition()).len(), 0.5f);

  // Without a muzzle node an emitter has nowhere to sit.
  ShapeBaseImageData* bare =
      makeImage("BareImage", "stateName[0] = \"A\"; eyeRotation = \"0 0 1 30\";", "shapes/bare.sbt");
  ASSERT_NE(bare, nullptr);
  // The fallback is the muzzle node, and this shape has none, so the index stays at -1.
  EXPECT_EQ(bare->state[0].emitterNode, -1);
  EXPECT_TRUE(bare->mountTransform.isIdentity());
  // A rotation alone is enough to switch the eye transform on. The gun image above set neither eye
  // field and has it off.
  EXPECT_TRUE(bare->useEyeTransform);
  EXPECT_FALSE(bare->hasAnimatedState || bare->hasFlashState);
}

TEST_F(ShapeBaseImageDataTest, PreloadFailures) {
  struct Case {
    const char* shapeFile;
    bool computeCRC;
    U32 crc;
    const char* error;
  };
  // One case for each stage of a client preload: no shape name, a name that no volume serves, and
  // a shape that loads but whose checksum differs from the one given.
  const Case cases[] = {
      {"", false, 0, "Bad Datablock from server"},
      {"shapes/none.sbt", false, 0, "Unable to load shape: shapes/none.sbt"},
      {"shapes/gun.sbt", true, 0x1234u, "Shape \"shapes/gun.sbt\" does not match version on server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // Built in place and not from script, so that preload runs exactly once, as a client, on the
    // values set here.
    ShapeBaseImageData image;
    image.shapeName = StringTable->insert(c.shapeFile);
    image.computeCRC = c.computeCRC;
    // Stands in for the checksum that a client would have received from its server.
    image.mCRC = c.crc;
    std::string error;
    EXPECT_FALSE(preload(&image, false, &error));
    EXPECT_EQ(error, c.error);
  }
  clearLines();
  ShapeBaseImageData server;
  server.shapeName = StringTable->insert("shapes/gun.sbt");
  server.computeCRC = true;
  // On the server the checksum is an output: mCRC was not set beforehand, and preload fills it
  // from the loaded shape instead of comparing.
  ASSERT_TRUE(preload(&server, true));
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Normal, "Validation required for shape: shapes/gun.sbt"));
  EXPECT_EQ(server.mCRC, server.shape.getCRC());
}

TEST_F(ShapeBaseImageDataTest, ForgedIndexesAndIdsFromTheStreamAreRefused) {
  ShapeBaseImageData* image = makeImage("ForgedImage", "stateName[0] = \"A\"; stateName[1] = \"B\";");
  ASSERT_NE(image, nullptr);
  // What a server with another shape (or a hostile one) could send.
  image->state[0].sequence = 5;        // the gun has 5 sequences: one past the end
  // Fits in the signed 16 bits a sequence is sent with, whose maximum is 32767, so it arrives
  // unchanged and only preload can turn it down.
  image->state[0].sequenceVis = 32000;
  // A negative value other than -1, so a check that only compares with the upper bound would not
  // be enough.
  image->state[1].sequence = -7;
  // Also needed for the next line: a node is sent only for a state with an emitter, so without an
  // id the bad node index would never reach the stream.
  image->state[1].emitterId = 1000;
  image->state[1].emitterNode = 5;     // one past the last node
  image->state[1].soundId = 1001;
  image->projectileId = 1002;
  // Shows up in hexadecimal in the last expected message: 1003 is 0x3eb.
  image->casingId = 1003;
  // Three bits name more values than the loaded, spin and recoil tables have.
  image->state[0].loaded = State::LoadedState(7);
  image->state[0].spin = State::SpinState(5);
  image->state[0].recoil = State::RecoilState(4);
  // State 1 keeps valid values, to show that only the ones outside the tables are replaced.
  image->state[1].spin = State::FullSpin;
  image->state[1].recoil = State::HeavyRecoil;
  InfiniteBitStream stream;
  image->packData(&stream);
  stream.setBitPosition(0);
  ShapeBaseImageData received;
  received.unpackData(&stream);
  // unpackData has no shape to compare with, so sequence and node indexes pass through it
  // untouched. The enum limits are known without a shape, so those values are replaced while
  // reading.
  EXPECT_EQ(received.state[0].sequenceVis, 32000);
  EXPECT_EQ(received.state[1].emitterNode, 5);
  EXPECT_EQ(received.state[0].loaded, State::IgnoreLoaded);
  EXPECT_EQ(received.state[0].spin, State::IgnoreSpin);
  EXPECT_EQ(received.state[0].recoil, State::NoRecoil);
  EXPECT_EQ(received.state[1].spin, State::FullSpin);
  EXPECT_EQ(received.state[1].recoil, State::HeavyRecoil);

  clearLines();
  // Preload still succeeds: each bad reference is dropped and logged, and the datablock stays
  // usable without it.
  ASSERT_TRUE(preload(&received, false));
  EXPECT_EQ(received.state[0].sequence, -1);
  EXPECT_EQ(received.state[0].sequenceVis, -1);
  EXPECT_EQ(received.state[1].sequence, -1);
  EXPECT_EQ(received.state[1].emitterNode, 3);   // falls back to the muzzle
  // Worked out from what is left after the bad sequences were dropped. Otherwise the flags would
  // announce animations that the shape cannot play.
  EXPECT_FALSE(received.hasAnimatedState || received.hasFlashState);
  EXPECT_EQ(received.state[1].emitter, nullptr);
  EXPECT_EQ(received.state[1].sound, nullptr);
  EXPECT_EQ(received.casing, nullptr);
  const auto errors = linesAt(ConsoleLogEntry::Error);
  // The order is part of the check: projectile, emitter and sound come first, then the indexes
  // state by state, and the casing last. State 0 has two bad sequences but gets one line, so there
  // are seven in all.
  const std::vector<std::string> expected = {
      "Error, unable to load projectile for shapebaseimagedata",
      "Error, unable to load emitter for image datablock",
      "Error, unable to load sound profile for image datablock",
      "ShapeBaseImageData::preload: state 0 of image \"\" has a sequence the shape lacks",
      "ShapeBaseImageData::preload: state 1 of image \"\" has a sequence the shape lacks",
      "ShapeBaseImageData::preload: state 1 of image \"\" has an emitter node the shape lacks",
      "ShapeBaseImageData::preload: Invalid packet, bad datablockId(casing): 0x3eb",
  };
  EXPECT_EQ(errors, expected);
}

TEST_F(ShapeBaseImageDataTest, EmittersAndSoundsTravelAsIdsAndTheWriteBackKeepsServerOnlyFields) {
  // These must exist before the image is evaluated, because its script refers to them by name.
  Con::evaluate(
      "datablock ParticleEmitterData(Smoke) {}; datablock SFXProfile(Shot) { filename = \"shot.wav\"; };"
      "datablock DebrisData(Shell) {};");
  ParticleEmitterData* smoke = nullptr;
  SFXProfile* shot = nullptr;
  DebrisData* shell = nullptr;
  ASSERT_TRUE(Sim::findObject("Smoke", smoke));
  ASSERT_TRUE(Sim::findObject("Shot", shot));
  ASSERT_TRUE(Sim::findObject("Shell", shell));
  ShapeBaseImageData* image = makeImage(
      "FxImage",
      "emap = true; accuFire = true; casing = Shell; shellExitDir = \"0 0 0\";"
      "stateName[3] = \"Fire\"; stateEmitter[3] = Smoke; stateEmitterTime[3] = 0.75;"
      "stateEmitterNode[3] = \"ejectPoint\"; stateSound[3] = Shot; stateScript[3] = \"onFire\";");
  ASSERT_NE(image, nullptr);

  ShapeBaseImageData received;
  InfiniteBitStream stream;
  image->packData(&stream);
  stream.setBitPosition(0);
  received.unpackData(&stream);
  // Only ids cross the stream; the pointers are filled in by the preload further down.
  EXPECT_EQ(received.state[3].emitterId, S32(smoke->getId()));
  EXPECT_EQ(received.state[3].soundId, S32(shot->getId()));
  EXPECT_EQ(received.casingId, S32(shell->getId()));
  EXPECT_FLOAT_EQ(received.state[3].emitterTime, 0.75f);
  EXPECT_EQ(received.state[3].emitterNode, 4);
  EXPECT_EQ(received.state[3].script, nullptr);   // scripts run on the server only
  // Both are true on the sender but are not part of the stream, so the receiver keeps its
  // defaults.
  EXPECT_FALSE(received.emap || received.accuFire);
  // A zero vector cannot be normalized, and it must arrive as zero rather than as the default
  // direction.
  EXPECT_EQ(received.shellExitDir, Point3F(0, 0, 0));

  // One process: the datablock is written back into itself and preloaded as a client's.
  InfiniteBitStream self;
  // unpackData may overwrite only what the stream carries. The script name, emap and accuFire are
  // not sent, so clearing the object first would lose them for good, and the checks at the end
  // would fail.
  image->packData(&self);
  self.setBitPosition(0);
  image->unpackData(&self);
  ASSERT_TRUE(preload(image, false));
  EXPECT_EQ(image->state[3].emitter, smoke);
  EXPECT_EQ(image->state[3].sound, shot);
  EXPECT_EQ(image->casing, shell);
  // Here the node survives the trip, because state 3 has an emitter to carry it.
  EXPECT_EQ(image->state[3].emitterNode, 4);
  EXPECT_STREQ(image->state[3].script, "onFire");
  EXPECT_TRUE(image->emap && image->accuFire);
}

TEST_F(ShapeBaseImageDataTest, FieldsAreRegisteredInOrderWithTheirCounts) {
  // Listed in registration order, which is compared position by position below. A new field
  // belongs at the same place in these lists as in the class.
  const char* const scalars[] = {"emap", "shapeFile", "projectile", "cloakable", "mountPoint", "offset",
                                 "rotation", "eyeOffset", "eyeRotation", "correctMuzzleVector", "firstPerson",
                                 "mass", "usesEnergy", "minEnergy", "accuFire", "lightType", "lightColor",
                                 "lightTime", "lightRadius", "casing", "shellExitDir", "shellExitVariance",
                                 "shellVelocity"};
  const char* const arrays[] = {
      "stateName", "stateTransitionOnLoaded", "stateTransitionOnNotLoaded", "stateTransitionOnAmmo",
      "stateTransitionOnNoAmmo", "stateTransitionOnTarget", "stateTransitionOnNoTarget", "stateTransitionOnWet",
      "stateTransitionOnNotWet", "stateTransitionOnTriggerUp", "stateTransitionOnTriggerDown",
      "stateTransitionOnTimeout", "stateTimeoutValue", "stateWaitForTimeout", "stateFire", "stateEjectShell",
      "stateEnergyDrain", "stateAllowImageChange", "stateDirection", "stateLoadedFlag", "stateSpinThread",
      "stateRecoil", "stateSequence", "stateSequenceRandomFlash", "stateSound", "stateScript", "stateEmitter",
      "stateEmitterTime", "stateEmitterNode", "stateIgnoreLoadedForReady"};
  std::vector<std::pair<std::string, S32>> expected;
  for (const char* n : scalars)
    expected.emplace_back(n, 1);
  // Each per-state field is one entry with an element count, not one entry for each state.
  for (const char* n : arrays)
    expected.emplace_back(n, S32(ShapeBaseImageData::MaxStates));
  expected.emplace_back("computeCRC", 1);
  expected.emplace_back("objectType", 1);

  const AbstractClassRep* rep = ShapeBaseImageData::getStaticClassRep();
  const AbstractClassRep* parent = GameBaseData::getStaticClassRep();
  ASSERT_NE(rep, nullptr);
  const auto& fields = rep->getFieldList();
  // The field list starts with the inherited fields, so the class's own begin after as many
  // entries as the parent has. With 23 scalars ahead of it, stateName is at first + 23.
  const size_t first = parent->getFieldList().size();
  // Stops the test on a mismatch, since the loop would otherwise index past the end of a shorter
  // list.
  ASSERT_EQ(fields.size(), first + expected.size());
  for (size_t i = 0; i < expected.size(); i++) {
    EXPECT_STREQ(fields[first + i].pFieldname, expected[i].first.c_str());
    EXPECT_EQ(fields[first + i].elementCount, expected[i].second) << expected[i].first;
  }
}

}  // namespace
