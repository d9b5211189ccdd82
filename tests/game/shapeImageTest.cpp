// The image slots of a shape on the server: mounting and the pending image, the light set, one
// state entry with its chained transitions, the per-tick update with timeouts, trigger, energy
// and ammo, the fire count, the holder's mass, and scripts that take the holder or its image away.

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/sim/simSet.h"
#include "game/processList.h"
#include "game/shapeBaseFixture.h"
#include "sim/netStringHandle.h"
#include "ts/tsShapeBuilder.h"

// A holder that stands in water as deep as the test says.
class ShapeImageWetProbe : public ShapeBaseProbe {
  typedef ShapeBaseProbe Parent;

 public:
  DECLARE_CONOBJECT(ShapeImageWetProbe);
  // Writes the coverage member directly, so a test needs no water in the scene. The wet flag
  // follows on the next tick rather than inside this call, which is why callers run a tick before
  // they check it.
  void setWaterCoverage(F32 coverage) { mWaterCoverage = coverage; }
};
IMPLEMENT_CONOBJECT(ShapeImageWetProbe);

namespace {

using Call = ScriptRecorder::Call;

// Fixture for the tests below. It builds one gun shape and one holder, and its helpers turn the
// outcome of an action into three things a test can compare: the script calls in order, the image
// bits that reach a packet, and the chain errors in the console. All three accumulate or stay
// dirty until cleared, so a test clears or flushes them before the step it wants to measure.
class ShapeImageTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because the shapes, the holder datablock and the script recorder
    // used below belong to the base fixture.
    ShapeBaseTest::SetUp();
    addShape("gun", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addNode("mountPoint", root, Point3F(0, -0.2f, 0));
      b.addNode("muzzlePoint", root, Point3F(0, 1, 0));
      b.addNode("ejectPoint", root, Point3F(0, 0.5f, 0.1f));
      // The rifle in the fire count test names this sequence in its firing state.
      b.addSequence("fire", 0.25f, false);
      b.addSequence("reload", 0.5f, false);
    });
    addShape("holder", [](TSShapeBuilder& b) {
      const S32 root = b.addNode("root", -1);
      b.addNode("mount0", root, Point3F(0.5f, 0, 1));
      b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0),
                   Box3F(-0.5f, -0.5f, 0, 0.5f, 0.5f, 2));
    });
    holderData =
        makeShapeData("HolderData", "shapeFile = \"shapes/holder.sbt\"; mass = 10; maxEnergy = 100;");
    // A fatal failure in SetUp keeps the test body from running, so tests can use holderData
    // without checking it again.
    ASSERT_NE(holderData, nullptr);
    // Mount callbacks also note what the slot held while they ran.
    for (const char* cb : {"onMount", "onUnmount"})
      scripts.define("ShapeBaseImageData", cb, [this](SimObject*, const Call& c) {
        // The recorder passes everything as text: args[1] is the holder's id and args[2] the slot.
        // Both are turned back into an object and a number here, so that the slot can be inspected
        // while the callback is still running.
        ShapeBase* holder = nullptr;
        // "?" remains when the arguments have another shape or the holder cannot be found. An
        // empty string means that the holder was found but its slot held no named image. A failed
        // comparison thus tells the two apart.
        std::string held = "?";
        if (c.args.size() == 3 && Sim::findObject(c.args[1].c_str(), holder)) {
          ShapeBaseImageData* image = holder->getMountedImage(U32(std::atoi(c.args[2].c_str())));
          held = image && image->getName() ? image->getName() : "";
        }
        heldDuringCallback.push_back(held);
        return std::string();
      });
  }

  // `datablock ShapeBaseImageData(name) { shapeFile = gun; body };`, null when refused.
  ShapeBaseImageData* makeImage(const std::string& name, const std::string& body) {
    // The datablock goes through the script compiler, so its fields are parsed as they would be in
    // a game script. The result is then looked up by name, so each image within a test needs a
    // name of its own; loops append a counter for that.
    const std::string script =
        "datablock ShapeBaseImageData(" + name + ") { shapeFile = \"shapes/gun.sbt\"; " + body + " };";
    Con::evaluate(script.c_str());
    ShapeBaseImageData* data = nullptr;
    Sim::findObject(name.c_str(), data);
    // This is a non-fatal check, so the function can still return null. Callers assert on the
    // pointer before they mount it.
    EXPECT_NE(data, nullptr) << name;
    return data;
  }
  // Recorded stand-ins for state script methods of every image.
  void recordScripts(std::initializer_list<const char*> names) {
    for (const char* name : names)
      scripts.define("ShapeBaseImageData", name);
  }
  // Every recorded call as "Image.method slot"; arguments that are not (holderId, slot) show.
  std::vector<std::string> trace(const std::string& holderId) const {
    // The order of the lines is the order of the calls, across all images and methods. Tests
    // compare the whole list, so an extra, missing or misplaced call fails as well as a wrong
    // slot.
    std::vector<std::string> out;
    for (const Call& c : scripts.calls()) {
      // The image is looked up by id when the trace is read, not when the call was made. An image
      // deleted in between shows as "?".
      SimObject* image = Sim::findObjectById(c.thisId);
      std::string line = std::string(image && image->getName() ? image->getName() : "?") + "." + c.name;
      if (c.args.size() == 3 && c.args[1] == holderId)
        line += " " + c.args[2];
      else
        line += " <bad arguments>";
      out.push_back(line);
    }
    return out;
  }
  static std::string stateOf(const ShapeBase* obj, U32 slot) {
    const char* name = obj->getImageState(slot);
    // getImageState gives null for an empty slot, and a std::string must not be built from null.
    // The substitute text also makes an empty slot comparable with an ordinary state name.
    return name ? name : "<none>";
  }
  // Advances one tick at a time. A tick is 0.032 s, so three ticks make 0.096 s and four make
  // 0.128 s; the 0.1 s timeouts in these tests are chosen to fall between the two.
  void ticks(S32 count) {
    for (S32 i = 0; i < count; i++)
      gServerProcessList.advanceServerTime(TickMs);
  }
  // Ghosts the holder so that its dirty bits become visible in the packets.
  void connect(ShapeBaseProbe* obj) {
    startConnections();
    // The first packet carries the new ghost with its full state. Once it is out, later packets
    // show only what a test changes.
    server->sendPacket();
    // A fatal assertion leaves only this helper, not the test that called it. Callers therefore
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_NE(ghostOfShape(obj), nullptr);
  }
  // The image bits of the holder's updates in the next packet.
  U32 sentImageBits(ShapeBaseProbe* obj) {
    // Reading the bits sends a packet, and what was sent is no longer dirty afterwards. Some tests
    // call this and drop the result just to flush earlier changes, so that the next call reports
    // only the step in between. Bits outside ImageMask are ignored.
    U32 bits = 0;
    for (U32 mask : sendAndCollect(obj))
      bits |= mask & ShapeBase::ImageMask;
    return bits;
  }
  // Counts the error lines that begin with this prefix; rfind with position 0 matches at the start
  // of the line only. The count covers everything since the lines were last cleared.
  size_t chainErrors() const {
    size_t n = 0;
    for (const std::string& line : linesAt(ConsoleLogEntry::Error))
      if (line.rfind("ShapeBase::setImageState:", 0) == 0)
        n++;
    return n;
  }

  static constexpr SimTime TickMs = 32;
  ShapeBaseData* holderData = nullptr;
  std::vector<std::string> heldDuringCallback;
};

using Lines = std::vector<std::string>;

// Runs a full mount and unmount in the first slot and in a later one, to show that callbacks,
// dirty bits and lookups use the slot given. The holder is ghosted before the first mount, so the
// mount itself has to appear as an update.
TEST_F(ShapeImageTest, MountAndUnmountCallTheImageAroundTheChangeAndMarkTheSlot) {
  recordScripts({"onGunReady"});
  ShapeBaseImageData* gun = makeImage("Gun", "stateName[0] = \"Ready\"; stateScript[0] = \"onGunReady\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(gun && obj);
  ASSERT_NO_FATAL_FAILURE(connect(obj));
  const std::string id = obj->getIdString();

  for (U32 slot : {0u, 3u}) {
    SCOPED_TRACE(slot);
    scripts.clear();
    heldDuringCallback.clear();
    const std::string s = std::to_string(slot);
    EXPECT_TRUE(obj->mountImage(gun, slot, true, NetStringHandle("camo")));
    // The state machine starts before the image hears of its mount.
    EXPECT_EQ(trace(id), (Lines{"Gun.onGunReady " + s, "Gun.onMount " + s}));
    EXPECT_EQ(heldDuringCallback, (Lines{"Gun"}));
    // Each slot has its own dirty bit, counted up from 0x400000. Slot 3 gives 0x400000 << 3 =
    // 0x2000000.
    EXPECT_EQ(sentImageBits(obj), 0x400000u << slot);
    EXPECT_EQ(obj->getMountedImage(slot), gun);
    EXPECT_EQ(obj->getMountSlot(gun), S32(slot));
    EXPECT_TRUE(obj->isImageMounted(gun));
    EXPECT_STREQ(obj->getImageSkinTag(slot).getString(), "camo");
    EXPECT_EQ(stateOf(obj, slot), "Ready");
    EXPECT_TRUE(obj->getImageLoadedState(slot));
    for (U32 other = 0; other < ShapeBase::MaxMountedImages; other++)
      EXPECT_EQ(obj->getMountedImage(other), other == slot ? gun : nullptr) << other;

    // The image still sits in the slot while it hears of its unmount.
    EXPECT_TRUE(obj->unmountImage(slot));
    // The calls were not cleared after the mount, so the list still starts with its two lines and
    // the unmount adds exactly one. The held names below grow in the same way.
    EXPECT_EQ(trace(id), (Lines{"Gun.onGunReady " + s, "Gun.onMount " + s, "Gun.onUnmount " + s}));
    EXPECT_EQ(heldDuringCallback, (Lines{"Gun", "Gun"}));
    EXPECT_EQ(sentImageBits(obj), 0x400000u << slot);
    EXPECT_EQ(obj->getMountedImage(slot), nullptr);
    EXPECT_EQ(obj->getMountSlot(gun), -1);
    EXPECT_FALSE(obj->isImageMounted(gun));
    // Unmounting also resets the skin, so the next image in this slot does not inherit "camo".
    EXPECT_EQ(obj->getImageSkinTag(slot).getIndex(), 0u);
    EXPECT_EQ(obj->getImageState(slot), nullptr);

    // An empty slot has nothing to give up.
    EXPECT_FALSE(obj->unmountImage(slot));
    // The refused unmount adds no call to the three already recorded, and the packet after it
    // carries no image bit.
    EXPECT_EQ(scripts.calls().size(), 3u);
    EXPECT_EQ(sentImageBits(obj), 0u);
  }

  // The first slot holding the image answers.
  obj->mountImage(gun, 2, true, NetStringHandle());
  // Slot 2 was filled before slot 1, so the answer 1 shows that the lowest slot index wins and not
  // the earliest mount.
  obj->mountImage(gun, 1, true, NetStringHandle());
  EXPECT_EQ(obj->getMountSlot(gun), 1);
  EXPECT_FALSE(client->hasError()) << client->getLastError();
}

// A gun that must finish its first state before it may be swapped.
constexpr const char* kBusyGun =
    "stateName[0] = \"Busy\"; stateAllowImageChange[0] = false; stateTimeoutValue[0] = 0.1;"
    "stateTransitionOnTimeout[0] = \"Ready\"; stateScript[0] = \"onBusy\";"
    "stateName[1] = \"Ready\"; stateScript[1] = \"onGunReady\";";

// Covers what happens when the image asked for is the one already mounted. The first half runs in
// "Busy", where a change must wait; the second runs in "Ready", where a real remount could happen
// at once and would therefore be noticed.
TEST_F(ShapeImageTest, RemountingTheSameImageAndSkinOnlyCancelsThePendingImage) {
  recordScripts({"onBusy", "onGunReady", "onKnifeReady"});
  ShapeBaseImageData* gun = makeImage("Gun", kBusyGun);
  ShapeBaseImageData* knife =
      makeImage("Knife", "stateName[0] = \"Ready\"; stateScript[0] = \"onKnifeReady\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(gun && knife && obj);
  ASSERT_NO_FATAL_FAILURE(connect(obj));
  obj->mountImage(gun, 0, true, NetStringHandle("red"));
  // One tick takes the time left from 0.1 to 0.068 s. Had the later call restarted the state, the
  // time would be back at 0.1 and the comparison would fail.
  ticks(1);
  obj->mountImage(knife, 0, false, NetStringHandle());
  // "Busy" forbids an image change, so the knife only waits. The rest of the test depends on this
  // wait being in place.
  ASSERT_EQ(obj->getPendingImage(0), knife);
  sentImageBits(obj);
  scripts.clear();
  const F32 timeLeft = obj->getImageSlot(0)->stateTimeLeft;

  // Same image, same skin: the wait is called off and nothing else happens (the loaded argument
  // included).
  EXPECT_TRUE(obj->mountImage(gun, 0, false, NetStringHandle("red")));
  EXPECT_EQ(obj->getPendingImage(0), nullptr);
  EXPECT_EQ(obj->getMountedImage(0), gun);
  EXPECT_TRUE(scripts.calls().empty());
  EXPECT_EQ(sentImageBits(obj), 0u);
  EXPECT_EQ(stateOf(obj, 0), "Busy");
  EXPECT_FLOAT_EQ(obj->getImageSlot(0)->stateTimeLeft, timeLeft);
  // The image was mounted as loaded and the repeated call said false, yet the flag stays true.
  EXPECT_TRUE(obj->getImageLoadedState(0));

  // Reaching a state that allows a change swaps nothing now.
  ticks(3);
  // With the tick before, four ticks have passed: 0.128 s, beyond the 0.1 s of "Busy". This is the
  // moment at which the knife would have been mounted had it still been waiting.
  EXPECT_EQ(stateOf(obj, 0), "Ready");
  EXPECT_EQ(obj->getMountedImage(0), gun);
  EXPECT_EQ(trace(obj->getIdString()), (Lines{"Gun.onGunReady 0"}));

  // Same image, another skin: the skin changes and is sent; the image is not mounted afresh.
  scripts.clear();
  sentImageBits(obj);
  EXPECT_TRUE(obj->mountImage(gun, 0, true, NetStringHandle("blue")));
  EXPECT_STREQ(obj->getImageSkinTag(0).getString(), "blue");
  // A change of skin alone uses the same slot bit as a mount, because the skin is part of what a
  // client must be told about the slot.
  EXPECT_EQ(sentImageBits(obj), 0x400000u);
  EXPECT_TRUE(scripts.calls().empty());
  EXPECT_EQ(stateOf(obj, 0), "Ready");
}

// Follows a waiting image from the request to the swap. The request must be invisible to scripts
// and clients, and the swap must then use the skin and the loaded value that came with the
// request, not those of the old image.
TEST_F(ShapeImageTest, PendingImageIsMountedWhenAStateAllowsTheChange) {
  recordScripts({"onBusy", "onGunReady", "onKnifeReady"});
  ShapeBaseImageData* gun = makeImage("Gun", kBusyGun);
  ShapeBaseImageData* knife =
      makeImage("Knife", "stateName[0] = \"Ready\"; stateScript[0] = \"onKnifeReady\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(gun && knife && obj);
  ASSERT_NO_FATAL_FAILURE(connect(obj));
  obj->mountImage(gun, 1, true, NetStringHandle("red"));
  sentImageBits(obj);
  scripts.clear();
  heldDuringCallback.clear();

  // The call returns true even though the image is only queued. A caller that needs to know
  // whether the swap has happened must look at the mounted or the pending image.
  EXPECT_TRUE(obj->mountImage(knife, 1, false, NetStringHandle("blade")));
  EXPECT_EQ(obj->getPendingImage(1), knife);
  EXPECT_EQ(obj->getMountedImage(1), gun);
  EXPECT_TRUE(scripts.calls().empty());
  EXPECT_EQ(sentImageBits(obj), 0u);   // nothing changed that a client could see

  ticks(3);   // 0.096 s of the gun's 0.1
  EXPECT_EQ(obj->getMountedImage(1), gun);
  EXPECT_EQ(stateOf(obj, 1), "Busy");
  EXPECT_TRUE(scripts.calls().empty());

  ticks(1);
  // Entering "Ready" hands the slot over before that state's script could run.
  EXPECT_EQ(trace(obj->getIdString()), (Lines{"Gun.onUnmount 1", "Knife.onKnifeReady 1", "Knife.onMount 1"}));
  // Each image is in the slot during its own callback: the gun while it hears of its unmount, the
  // knife while it hears of its mount.
  EXPECT_EQ(heldDuringCallback, (Lines{"Gun", "Knife"}));
  EXPECT_EQ(obj->getMountedImage(1), knife);
  EXPECT_EQ(obj->getPendingImage(1), nullptr);
  EXPECT_STREQ(obj->getImageSkinTag(1).getString(), "blade");
  // The gun was loaded; the false given with the knife's request was kept until the swap.
  EXPECT_FALSE(obj->getImageLoadedState(1));
  EXPECT_EQ(stateOf(obj, 1), "Ready");
  EXPECT_EQ(sentImageBits(obj), 0x800000u);
  EXPECT_FALSE(client->hasError()) << client->getLastError();
}

// The holder must stay in the light set as long as at least one slot holds a light image, whatever
// the other slots do. The steps run on one object, so each starts from the slots the previous one
// left.
TEST_F(ShapeImageTest, LightSetHoldsTheHolderWhileALightImageIsMounted) {
  ShapeBaseImageData* lamp = makeImage("Lamp", "lightType = \"ConstantLight\"; stateName[0] = \"On\";");
  ShapeBaseImageData* gun = makeImage("Gun", "stateName[0] = \"Ready\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(lamp && gun && obj);
  SimSet* lights = Sim::getLightSet();
  ASSERT_NE(lights, nullptr);
  EXPECT_FALSE(lights->isMember(obj));

  struct Step {
    ShapeBaseImageData* mount;   // null: unmount
    U32 slot;
    bool member;
  };
  // The telling steps come with two lamps mounted, in slots 0 and 2: emptying slot 0 keeps the
  // holder in the set, and only emptying slot 2 takes it out. Mounting or removing the gun, which
  // has no light, never changes the membership.
  const Step steps[] = {
      {gun, 1, false}, {lamp, 0, true}, {nullptr, 1, true}, {lamp, 2, true}, {nullptr, 0, true},
      {nullptr, 2, false}, {gun, 3, false}, {lamp, 0, true}, {nullptr, 3, true}, {nullptr, 0, false},
  };
  for (size_t i = 0; i < std::size(steps); i++) {
    const Step& s = steps[i];
    if (s.mount)
      obj->mountImage(s.mount, s.slot, true, NetStringHandle());
    else
      obj->unmountImage(s.slot);
    EXPECT_EQ(lights->isMember(obj), s.member) << "step " << i;
  }
}

// A newly mounted slot has no target, so the no-target transition of "Activate" holds as soon as
// the state is entered. The checks show that the transition is tested before the loaded flag, the
// shot, the timeout and the script of that state are applied.
TEST_F(ShapeImageTest, ImmediateTransitionLeavesTheStateBeforeItsEntryRuns) {
  recordScripts({"onActivate", "onReady"});
  // "Activate" would empty the gun, fire it and call its script, were it not left at once.
  ShapeBaseImageData* gun = makeImage(
      "Gun",
      "stateName[0] = \"Activate\"; stateTransitionOnNoTarget[0] = \"Ready\"; stateTimeoutValue[0] = 0.5;"
      "stateLoadedFlag[0] = \"Empty\"; stateFire[0] = true; stateScript[0] = \"onActivate\";"
      "stateTransitionOnTimeout[0] = \"Activate\";"
      "stateName[1] = \"Ready\"; stateTimeoutValue[1] = 0.25; stateScript[1] = \"onReady\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(gun && obj);
  obj->mountImage(gun, 0, true, NetStringHandle());
  EXPECT_EQ(trace(obj->getIdString()), (Lines{"Gun.onReady 0", "Gun.onMount 0"}));
  EXPECT_EQ(stateOf(obj, 0), "Ready");
  EXPECT_FLOAT_EQ(obj->getImageSlot(0)->stateTimeLeft, 0.25f);
  // Still true from the mount. The "Empty" flag of "Activate" would have cleared it.
  EXPECT_TRUE(obj->getImageLoadedState(0));
  EXPECT_EQ(obj->getImageSlot(0)->fireCount, 0u);
  EXPECT_FALSE(obj->getImageSlot(0)->target);

  // Entered again later, it is left again before anything of it runs.
  obj->setImageState(0, 0);
  EXPECT_EQ(stateOf(obj, 0), "Ready");
  EXPECT_EQ(scripts.countOf("onActivate"), 0u);
  // Passing through "Activate" counts as leaving "Ready", so coming back is a new entry and its
  // script runs a second time.
  EXPECT_EQ(scripts.countOf("onReady"), 2u);
  EXPECT_EQ(obj->getImageSlot(0)->fireCount, 0u);
}

// Several conditions can hold at the moment a state is entered, and the state machine must pick
// the same one each time. The order checked here is loaded, ammo, wet, trigger; the order in which
// the fields are written plays no part.
TEST_F(ShapeImageTest, ConditionTransitionsTakeTheFirstMatchInFlagOrder) {
  ShapeBaseImageData* hub = makeImage(
      "Hub",
      "stateName[0] = \"Idle\"; stateName[1] = \"Hub\";"
      "stateTransitionOnLoaded[1] = \"GotLoaded\"; stateTransitionOnNoAmmo[1] = \"GotNoAmmo\";"
      "stateTransitionOnWet[1] = \"GotWet\"; stateTransitionOnTriggerDown[1] = \"GotTrigger\";"
      "stateName[2] = \"GotLoaded\"; stateName[3] = \"GotNoAmmo\"; stateName[4] = \"GotWet\";"
      "stateName[5] = \"GotTrigger\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(hub && obj);
  obj->mountImage(hub, 2, false, NetStringHandle());

  struct Case {
    bool loaded, ammo, wet, trigger;
    const char* next;
  };
  // Each row switches off the condition that won in the row before and leaves the later ones true,
  // so the next in line has to win. In the last row none of the conditions with a transition
  // holds, and "Hub" is kept.
  const Case cases[] = {
      {true, false, true, true, "GotLoaded"},
      {false, false, true, true, "GotNoAmmo"},
      {false, true, true, true, "GotWet"},
      {false, true, false, true, "GotTrigger"},
      {false, true, false, false, "Hub"},
  };
  for (const Case& c : cases) {
    // The flags are changed while in "Idle" because a flag change can itself cause a transition.
    // Only the entry into "Hub" below then evaluates them, all at once.
    obj->setImageState(2, 0);   // "Idle" reacts to nothing
    obj->setImageLoadedState(2, c.loaded);
    obj->setImageAmmoState(2, c.ammo);
    obj->setImageWetState(2, c.wet);
    obj->setImageTriggerState(2, c.trigger);
    ASSERT_EQ(stateOf(obj, 2), "Idle");
    obj->setImageState(2, 1);
    EXPECT_EQ(stateOf(obj, 2), c.next) << c.loaded << c.ammo << c.wet << c.trigger;
  }
}

TEST_F(ShapeImageTest, TimeoutsWaitForTimeoutAndTheTrigger) {
  struct Case {
    bool wait;
    bool pressTrigger;
    const char* afterPress;
    const char* afterThreeTicks;
    const char* afterFourTicks;
  };
  // The time runs out between the third tick (0.096 s) and the fourth (0.128 s). In the first row
  // both transitions are possible by then, and the trigger wins over the plain timeout. Without
  // the wait the trigger acts inside the call that sets it, before a tick has passed.
  const Case cases[] = {
      {true, true, "Ready", "Ready", "Fired"},   // the trigger counts once the time is up
      {false, true, "Fired", "Fired", "Fired"},
      {true, false, "Ready", "Ready", "Timed"},
      {false, false, "Ready", "Ready", "Timed"},
  };
  S32 n = 0;
  for (const Case& c : cases) {
    const std::string what =
        std::string("wait ") + (c.wait ? "on" : "off") + (c.pressTrigger ? ", trigger" : "");
    SCOPED_TRACE(what);
    ShapeBaseImageData* image = makeImage(
        "Timer" + std::to_string(n++),
        std::string(
            "stateName[0] = \"Ready\"; stateTimeoutValue[0] = 0.1; stateTransitionOnTimeout[0] = \"Timed\";"
            "stateTransitionOnTriggerDown[0] = \"Fired\"; stateWaitForTimeout[0] = ") +
            (c.wait ? "true" : "false") + "; stateName[1] = \"Timed\"; stateName[2] = \"Fired\";");
    ShapeBaseProbe* obj = makeShape(holderData);
    ASSERT_TRUE(image && obj);
    obj->mountImage(image, 0, true, NetStringHandle());
    if (c.pressTrigger) {
      obj->setImageTriggerState(0, true);
      EXPECT_TRUE(obj->getImageTriggerState(0));
    }
    EXPECT_EQ(stateOf(obj, 0), c.afterPress);
    ticks(3);
    EXPECT_EQ(stateOf(obj, 0), c.afterThreeTicks);
    if (std::string(c.afterThreeTicks) == "Ready") {
      // Time is taken off tick by tick: 0.1 - 0.096 leaves 0.004 s. The rows that have already
      // fired are skipped, since they are in another state by then.
      EXPECT_NEAR(obj->getImageSlot(0)->stateTimeLeft, 0.1f - 3 * 0.032f, 1e-5f);
    }
    ticks(1);
    EXPECT_EQ(stateOf(obj, 0), c.afterFourTicks);
    obj->deleteObject();
  }
}

// Distinguishes asking for the state the slot is already in from forcing it. The first restarts
// only the time and the script; the second also counts a shot, applies the loaded flag and marks
// the slot for sending.
TEST_F(ShapeImageTest, ReenteringTheCurrentStateRestartsItsTimeAndScriptOnly) {
  recordScripts({"onPump"});
  ShapeBaseImageData* gun = makeImage(
      "Pump",
      "stateName[0] = \"Idle\";"
      "stateName[1] = \"Pump\"; stateTimeoutValue[1] = 0.5; stateScript[1] = \"onPump\"; stateFire[1] = true;"
      "stateLoadedFlag[1] = \"Empty\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(gun && obj);
  ASSERT_NO_FATAL_FAILURE(connect(obj));
  obj->mountImage(gun, 0, true, NetStringHandle());
  obj->setImageState(0, 1);
  // This pointer refers to the live slot, so the later checks read current values through it
  // without fetching it again.
  const ShapeBase::ImageSlot* slot = obj->getImageSlot(0);
  EXPECT_EQ(slot->fireCount, 1u);
  EXPECT_FALSE(slot->loaded);
  EXPECT_EQ(scripts.countOf("onPump"), 1u);

  ticks(2);
  EXPECT_NEAR(slot->stateTimeLeft, 0.5f - 2 * 0.032f, 1e-5f);
  // Set back to true by hand, since the first entry emptied it. Otherwise a flag applied again
  // could not be told from one left alone.
  obj->setImageLoadedState(0, true);
  sentImageBits(obj);

  obj->setImageState(0, 1);
  EXPECT_FLOAT_EQ(slot->stateTimeLeft, 0.5f);
  EXPECT_EQ(scripts.countOf("onPump"), 2u);
  EXPECT_EQ(slot->fireCount, 1u);   // no new shot
  EXPECT_TRUE(slot->loaded);        // the state's flag is not applied again
  EXPECT_EQ(sentImageBits(obj), 0u);

  // Forced, the same state is entered in full.
  obj->setImageState(0, 1, true);
  EXPECT_EQ(slot->fireCount, 2u);
  EXPECT_FALSE(slot->loaded);
  EXPECT_EQ(scripts.countOf("onPump"), 3u);
  EXPECT_EQ(sentImageBits(obj), 0x400000u);
}

// The count tells a client that another shot was fired even when the state looks the same as
// before, so every shot has to change it and be sent. It runs from 0 to 7 and then starts over.
TEST_F(ShapeImageTest, FireCountWrapsAfterEightShotsAndEachShotIsSent) {
  recordScripts({"onFire"});
  // Held down, the trigger fires every second tick: "Fire" lasts 0.05 s, "Cool" passes it back.
  ShapeBaseImageData* rifle = makeImage(
      "Rifle",
      "stateName[0] = \"Ready\"; stateTransitionOnTriggerDown[0] = \"Fire\"; stateWaitForTimeout[0] = false;"
      "stateName[1] = \"Cool\"; stateTransitionOnTriggerDown[1] = \"Fire\"; stateTransitionOnTriggerUp[1] = "
      "\"Ready\";"
      "stateName[2] = \"Fire\"; stateFire[2] = true; stateTimeoutValue[2] = 0.05; stateScript[2] = "
      "\"onFire\";"
      "stateTransitionOnTimeout[2] = \"Cool\"; stateSequence[2] = \"fire\";");
  ShapeBaseImageData* plain = makeImage("Plain", "stateName[0] = \"Ready\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(rifle && plain && obj);
  EXPECT_EQ(obj->imageFireState(0), 0u);   // empty slot
  obj->mountImage(plain, 1, true, NetStringHandle());
  EXPECT_EQ(obj->imageFireState(1), 0u);   // nothing fires
  obj->mountImage(rifle, 0, true, NetStringHandle());
  // For the rifle the answer is the index of its state with stateFire set. The two checks before
  // show that 0 stands for having none.
  EXPECT_EQ(obj->imageFireState(0), 2u);
  ASSERT_NO_FATAL_FAILURE(connect(obj));
  const ShapeBase::ImageSlot* slot = obj->getImageSlot(0);
  EXPECT_FALSE(obj->isImageFiring(0));
  EXPECT_FALSE(obj->getImageTriggerState(0));

  obj->setImageTriggerState(0, true);
  EXPECT_TRUE(obj->isImageFiring(0));
  EXPECT_EQ(slot->fireCount, 1u);
  EXPECT_EQ(sentImageBits(obj), 0x400000u);
  // The same trigger value again changes nothing.
  obj->setImageTriggerState(0, true);
  EXPECT_EQ(slot->fireCount, 1u);
  EXPECT_EQ(sentImageBits(obj), 0u);

  // After one tick 0.018 s of the 0.05 s are left. The second tick ends "Fire", enters "Cool", and
  // the held trigger leads straight back to "Fire" in the same tick. So each round of two ticks
  // adds exactly one shot.
  for (U32 shot = 2; shot <= 9; shot++) {
    ticks(1);
    EXPECT_EQ(sentImageBits(obj), 0u) << shot;   // still in the shot before
    ticks(1);
    // Shot 8 brings the count to 0 and shot 9 to 1.
    EXPECT_EQ(slot->fireCount, shot % 8) << shot;
    EXPECT_EQ(sentImageBits(obj), 0x400000u) << shot;
    EXPECT_TRUE(obj->isImageFiring(0));
  }
  EXPECT_EQ(scripts.countOf("onFire"), 9u);

  obj->setImageTriggerState(0, false);
  ticks(2);
  // Releasing the trigger does not cut the shot short. "Fire" runs out its time, then "Cool" sees
  // the trigger up and passes on to "Ready".
  EXPECT_EQ(stateOf(obj, 0), "Ready");
  EXPECT_FALSE(obj->isImageFiring(0));
  EXPECT_FALSE(obj->getImageTriggerState(0));

  // The count outlives the image, so a remount does not look like a shot to a client.
  obj->unmountImage(0);
  obj->mountImage(rifle, 0, true, NetStringHandle());
  // Nine shots left the count at 9 % 8 = 1, and it is unchanged after the unmount and the new
  // mount.
  EXPECT_EQ(obj->getImageSlot(0)->fireCount, 1u);
  EXPECT_FALSE(client->hasError()) << client->getLastError();
}

TEST_F(ShapeImageTest, LoadedAndAmmoFlags) {
  ShapeBaseImageData* image =
      makeImage("Loader",
                "stateName[0] = \"Idle\"; stateName[1] = \"Load\"; stateLoadedFlag[1] = \"Loaded\";"
                "stateName[2] = \"Unload\"; stateLoadedFlag[2] = \"Empty\"; stateName[3] = \"Keep\"; "
                "stateLoadedFlag[3] = \"Ignore\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(image && obj);
  ASSERT_NO_FATAL_FAILURE(connect(obj));
  EXPECT_FALSE(obj->getImageLoadedState(0));
  obj->setImageAmmoState(0, true);   // an empty slot keeps no flags
  EXPECT_FALSE(obj->getImageAmmoState(0));
  obj->mountImage(image, 0, false, NetStringHandle());
  EXPECT_FALSE(obj->getImageLoadedState(0));
  EXPECT_FALSE(obj->getImageAmmoState(0));   // mounting starts without ammo

  struct Case {
    bool before;
    U32 state;
    bool after;
  };
  // "Loaded" and "Empty" force the flag to their value, so each starts from the opposite one.
  // "Ignore" is tried from both values, because it must keep whichever it finds.
  const Case cases[] = {{false, 1, true}, {true, 2, false}, {true, 3, true}, {false, 3, false}};
  for (const Case& c : cases) {
    // Each case starts from "Idle", so that the state under test is really entered. Asking for the
    // state already current would not apply its loaded flag.
    obj->setImageState(0, 0);
    obj->setImageLoadedState(0, c.before);
    obj->setImageState(0, c.state);
    EXPECT_EQ(obj->getImageLoadedState(0), c.after) << stateOf(obj, 0) << " from " << c.before;
  }

  // A changed flag is sent; the same value again is not.
  sentImageBits(obj);
  obj->setImageAmmoState(0, true);
  EXPECT_TRUE(obj->getImageAmmoState(0));
  EXPECT_EQ(sentImageBits(obj), 0x400000u);
  obj->setImageAmmoState(0, true);
  EXPECT_EQ(sentImageBits(obj), 0u);
  obj->setImageLoadedState(0, !obj->getImageLoadedState(0));
  EXPECT_EQ(sentImageBits(obj), 0x400000u);
}

// For an image that uses energy, the ammo flag is derived from the holder's energy on each tick.
// The first half drains the holder and watches what is sent; the second sets levels around the
// threshold with an image that drains nothing.
TEST_F(ShapeImageTest, EnergyImagesDrainTheHolderAndLoseAmmoAtMinEnergy) {
  // 100 a second drains 3.2 a tick.
  ShapeBaseImageData* cell = makeImage(
      "Cell", "usesEnergy = true; minEnergy = 5; stateName[0] = \"Ready\"; stateEnergyDrain[0] = 100;");
  ShapeBaseImageData* plain = makeImage("Plain", "stateName[0] = \"Ready\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(cell && plain && obj);
  obj->mountImage(plain, 1, true, NetStringHandle());
  obj->mountImage(cell, 3, true, NetStringHandle());
  obj->setEnergyLevel(10);
  ASSERT_NO_FATAL_FAILURE(connect(obj));

  struct Tick {
    F32 energy;
    bool ammo;
    U32 bits;
  };
  // From 10 the level falls to 6.8, which is above 5, so the ammo flag turns on and is sent. At
  // 3.6 it turns off and is sent again. At 0.4 nothing changes, and the last drain stops at 0
  // instead of going negative. 0x2000000 is the bit of slot 3.
  const Tick expected[] = {
      {6.8f, true, 0x2000000}, {3.6f, false, 0x2000000}, {0.4f, false, 0}, {0.0f, false, 0}};
  for (size_t i = 0; i < std::size(expected); i++) {
    ticks(1);
    EXPECT_NEAR(obj->getEnergyLevel(), expected[i].energy, 1e-4f) << "tick " << i;
    EXPECT_EQ(obj->getImageAmmoState(3), expected[i].ammo) << "tick " << i;
    EXPECT_EQ(sentImageBits(obj), expected[i].bits) << "tick " << i;
  }
  // The energy decides alone.
  obj->setImageAmmoState(3, true);
  // Setting the flag by hand has no effect on an image that uses energy, and no update is sent for
  // the attempt.
  EXPECT_FALSE(obj->getImageAmmoState(3));
  EXPECT_EQ(sentImageBits(obj), 0u);

  // At the threshold the ammo is gone; only above it does it come back.
  ShapeBaseImageData* battery =
      makeImage("Battery", "usesEnergy = true; minEnergy = 5; stateName[0] = \"Ready\";");
  ShapeBaseProbe* other = makeShape(holderData);
  ASSERT_TRUE(battery && other);
  other->mountImage(battery, 0, true, NetStringHandle());
  const std::pair<F32, bool> levels[] = {{5.5f, true}, {5.0f, false}, {6.0f, true}, {0.0f, false}};
  for (const auto& [level, ammo] : levels) {
    other->setEnergyLevel(level);
    ticks(1);
    // The level is the same after the tick: this image drains nothing and the holder does not
    // recharge. The ammo flag is thus judged by exactly the level in the table.
    EXPECT_FLOAT_EQ(other->getEnergyLevel(), level);
    EXPECT_EQ(other->getImageAmmoState(0), ammo) << level;
  }
}

// "Start" and "Pass" set no timeout value, so their time is up on entry and the chain runs through
// to "Rest" within the mount. Unlike an immediate transition, a timeout is followed only after the
// state has been entered in full: both scripts run, and "Pass" empties the gun.
TEST_F(ShapeImageTest, ZeroTimeoutStatesPassThroughInOneEntryAndStillRunTheirScripts) {
  recordScripts({"onStart", "onPass", "onRest"});
  ShapeBaseImageData* relay = makeImage(
      "Relay",
      "stateName[0] = \"Start\"; stateTransitionOnTimeout[0] = \"Pass\"; stateScript[0] = \"onStart\";"
      "stateName[1] = \"Pass\"; stateTransitionOnTimeout[1] = \"Rest\"; stateScript[1] = \"onPass\";"
      "stateLoadedFlag[1] = \"Empty\";"
      "stateName[2] = \"Rest\"; stateTimeoutValue[2] = 1; stateScript[2] = \"onRest\";");
  ShapeBaseProbe* obj = makeShape(holderData);
  ASSERT_TRUE(relay && obj);
  obj->mountImage(relay, 0, true, NetStringHandle());
  EXPECT_EQ(trace(obj->getIdString()),
            (Lines{"Relay.onStart 0", "Relay.onPass 0", "Relay.onRest 0", "Relay.onMount 0"}));
  EXPECT_EQ(stateOf(obj, 0), "Rest");
  EXPECT_FALSE(obj->getImageLoadedState(0));
  EXPECT_FLOAT_EQ(obj->getImageSlot(0)->stateTimeLeft, 1.0f);
  EXPECT_EQ(chainErrors(), 0u);
}

// Two states that lead to each other without spending time would loop forever. A cap ends the
// chain, reports it once, and leaves the image mounted and the game running. Both kinds of
// transition are tried, since they leave a state at different points.
TEST_F(ShapeImageTest, TransitionLoopsStopAtTheChainCapWithOneErrorPerEntry) {
  struct Case {
    const char* what;
    const char* transition;   // the field that leads each state to the other
    size_t scriptsPerEntry;   // immediate transitions leave before the script
  };
  const Case cases[] = {
      {"zero timeouts", "stateTransitionOnTimeout", ShapeBase::MaxImageTransitionChain},
      {"immediate", "stateTransitionOnNoTarget", 0},
  };
  S32 n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string t = c.transition;
    const std::string name = "Loop" + std::to_string(n);
    const std::string a = "onA" + std::to_string(n), b = "onB" + std::to_string(n);
    n++;
    recordScripts({a.c_str(), b.c_str()});
    ShapeBaseImageData* image = makeImage(
        name, "stateName[0] = \"A\"; " + t + "[0] = \"B\"; stateScript[0] = \"" + a + "\";" +
                  "stateName[1] = \"B\"; " + t + "[1] = \"A\"; stateScript[1] = \"" + b + "\";");
    ShapeBaseProbe* obj = makeShape(holderData);
    ASSERT_TRUE(image && obj);
    // Cleared right before the mount, so that the counts below start from zero for each case and
    // need not allow for the loop before.
    scripts.clear();
    clearLines();

    obj->mountImage(image, 0, true, NetStringHandle());
    EXPECT_EQ(chainErrors(), 1u);
    // The two states alternate, so their script calls are added up. With zero timeouts the sum
    // equals the cap; with immediate transitions it stays at 0.
    EXPECT_EQ(scripts.countOf(a.c_str()) + scripts.countOf(b.c_str()), c.scriptsPerEntry);
    // The capped chain still ends normally for the mount, so the image hears of it once.
    EXPECT_EQ(scripts.countOf("onMount"), 1u);
    EXPECT_EQ(obj->getMountedImage(0), image);

    // Every tick starts one more chain, which stops in the same way.
    ticks(1);
    EXPECT_EQ(chainErrors(), 2u);
    EXPECT_EQ(scripts.countOf(a.c_str()) + scripts.countOf(b.c_str()), 2 * c.scriptsPerEntry);
    obj->deleteObject();
  }
}

TEST_F(ShapeImageTest, MassIsTheHolderPlusItsImages) {
  ShapeBaseImageData* images[] = {
      makeImage("Mass0", "stateName[0] = \"Ready\";"),
      makeImage("Mass2", "mass = 2; stateName[0] = \"Ready\";"),
      makeImage("Mass3", "mass = 3; stateName[0] = \"Ready\";"),
      makeImage("Mass4", "mass = 4; stateName[0] = \"Ready\";"),
  };
  for (ShapeBaseImageData* image : images)
    ASSERT_NE(image, nullptr);

  struct Case {
    F32 holderMass;
    std::vector<S32> imageIndexes;   // mounted in slots 0, 1, ...
    F32 mass;
    F32 oneOverMass;
  };
  // In the second row the images weigh 2, 0 and 3, which with the holder's 10 makes 15. When the
  // total is 0 the inverse is given as 0 rather than divided out. In the last row the image's 4
  // alone is enough for a normal inverse of 0.25.
  const Case cases[] = {
      {10, {}, 10, 0.1f},
      {10, {1, 0, 2}, 15, 1.0f / 15},
      {0, {}, 0, 0},   // a massless holder takes no push
      {0, {0, 0}, 0, 0},
      {0, {3}, 4, 0.25f},
  };
  S32 n = 0;
  for (const Case& c : cases) {
    const std::string dataName = "MassHolder" + std::to_string(n++);
    ShapeBaseData* data = makeShapeData(
        dataName.c_str(),
        ("shapeFile = \"shapes/holder.sbt\"; mass = " + std::to_string(c.holderMass) + ";").c_str());
    ASSERT_NE(data, nullptr);
    ShapeBaseProbe* obj = makeShape(data);
    ASSERT_NE(obj, nullptr);
    for (size_t slot = 0; slot < c.imageIndexes.size(); slot++)
      obj->mountImage(images[c.imageIndexes[slot]], U32(slot), true, NetStringHandle());
    EXPECT_FLOAT_EQ(obj->getMass(), c.mass) << dataName;
    EXPECT_FLOAT_EQ(obj->getOneOverMass(), c.oneOverMass) << dataName;
    // Unmounting takes the images' mass away again.
    for (size_t slot = 0; slot < c.imageIndexes.size(); slot++)
      obj->unmountImage(U32(slot));
    EXPECT_FLOAT_EQ(obj->getMass(), c.holderMass) << dataName;
  }
}

// A state script runs in the middle of a transition chain and may remove what the chain is working
// on. Each way of doing so is combined with a script function or a C++ callback and with the three
// places a chain can start: 3 * 2 * 3 = 18 cases. After the script returns, the machine must
// notice the change and not go on with the old image.
TEST_F(ShapeImageTest, ScriptThatTakesTheHolderOrTheImageAwayStopsTheMachine) {
  // What the state script does: delete the holder, empty the slot, or put another image in it.
  enum class Act { Delete, Unmount, Swap };
  enum class When { Mount, Tick, Trigger };
  struct Case {
    Act act;
    bool fromScript;   // a script function, or a C++ stand-in
    When when;
  };
  std::vector<Case> cases;
  for (Act act : {Act::Delete, Act::Unmount, Act::Swap})
    for (bool fromScript : {false, true})
      for (When when : {When::Mount, When::Tick, When::Trigger})
        cases.push_back({act, fromScript, when});

  // The image swapped in has states at the indexes the old image would have gone on to.
  recordScripts({"onWrongState"});
  // "Doomed" would go on to state 1 or 2. If the machine used that index on the image now in the
  // slot, it would land in "Wrong1" or "Wrong2" and their script would be recorded.
  ShapeBaseImageData* spare = makeImage(
      "Spare", "stateName[0] = \"SpareReady\"; stateName[1] = \"Wrong1\"; stateScript[1] = \"onWrongState\";"
               "stateName[2] = \"Wrong2\"; stateScript[2] = \"onWrongState\";");
  ASSERT_NE(spare, nullptr);

  S32 n = 0;
  for (const Case& c : cases) {
    // Functions and datablocks from earlier cases remain defined, so each case uses names with its
    // own number.
    const std::string tag = std::to_string(n++);
    const std::string kill = "kill" + tag, after = "after" + tag;
    const char* actName = c.act == Act::Delete ? "delete" : c.act == Act::Unmount ? "unmount" : "swap";
    SCOPED_TRACE(std::string(actName) + (c.fromScript ? " by script" : " by stand-in") +
                 (c.when == When::Mount  ? " on mount"
                  : c.when == When::Tick ? " on a tick"
                                         : " on the trigger"));
    recordScripts({after.c_str()});
    if (c.fromScript) {
      const char* body = c.act == Act::Delete    ? "%obj.delete();"
                         : c.act == Act::Unmount ? "%obj.unmountImage(%slot);"
                                                 : "%obj.mountImage(Spare, %slot);";
      Con::evaluate(
          ("function ShapeBaseImageData::" + kill + "(%data, %obj, %slot) { " + body + " }").c_str());
    } else {
      // Copied into the callback by value, because the callback stays registered after this round
      // of the loop has ended.
      const Act act = c.act;
      scripts.define("ShapeBaseImageData", kill.c_str(), [act, spare](SimObject*, const Call& call) {
        ShapeBase* holder = nullptr;
        if (call.args.size() == 3 && Sim::findObject(call.args[1].c_str(), holder)) {
          const U32 slot = U32(std::atoi(call.args[2].c_str()));
          if (act == Act::Delete)
            holder->deleteObject();
          else if (act == Act::Unmount)
            holder->unmountImage(slot);
          else
            holder->mountImage(spare, slot, true, NetStringHandle());
        }
        return std::string();
      });
    }
    // "Kill" passes straight on to "After", unless its script stops the machine.
    const std::string k = c.when == When::Mount ? "0" : "1";
    const std::string a = c.when == When::Mount ? "1" : "2";
    // "Kill" has no timeout value, so its timeout transition is due in the same chain as its
    // script. That puts the removal directly before the step to "After".
    std::string body = "stateName[" + k + "] = \"Kill\"; stateScript[" + k + "] = \"" + kill + "\";" +
                       "stateTransitionOnTimeout[" + k + "] = \"After\"; stateName[" + a + "] = \"After\";" +
                       "stateScript[" + a + "] = \"" + after + "\";";
    if (c.when != When::Mount)
      body += "stateName[0] = \"Idle\"; stateTimeoutValue[0] = 0.05; stateWaitForTimeout[0] = false;" +
              std::string(c.when == When::Tick ? "stateTransitionOnTimeout[0] = \"Kill\";"
                                               : "stateTransitionOnTriggerDown[0] = \"Kill\";");
    ShapeBaseImageData* image = makeImage("Doomed" + tag, body);
    ShapeBaseProbe* obj = makeShape(holderData);
    ASSERT_TRUE(image && obj);
    const SimObjectId id = obj->getId();
    // Cleared before the mount, so the callback counts at the end cover this case alone.
    scripts.clear();

    // The holder may be gone after this: only its id is used from here on.
    obj->mountImage(image, 1, true, NetStringHandle());
    // "Idle" lasts 0.05 s and two ticks make 0.064 s, enough to reach "Kill" by timeout.
    if (c.when == When::Tick)
      ticks(2);
    else if (c.when == When::Trigger && Sim::findObjectById(id))
      obj->setImageTriggerState(1, true);
    // One more tick for all cases, to show that a stopped machine does not pick up the old chain
    // later.
    ticks(1);

    // A function defined in script text does not go through the recorder, so its calls leave no
    // count. In those cases only the effects checked below prove that it ran.
    EXPECT_EQ(scripts.countOf(kill.c_str()), c.fromScript ? 0u : 1u);
    EXPECT_EQ(scripts.countOf(after.c_str()), 0u);
    EXPECT_EQ(scripts.countOf("onWrongState"), 0u);
    ShapeBase* holder = nullptr;
    if (c.act == Act::Delete) {
      EXPECT_FALSE(Sim::findObject(id, holder));
      continue;
    }
    // The holder is looked up again by id instead of going through the old pointer, which also
    // proves that it survived.
    ASSERT_TRUE(Sim::findObject(id, holder));
    EXPECT_EQ(holder->getMountedImage(1), c.act == Act::Swap ? spare : nullptr);
    EXPECT_EQ(stateOf(holder, 1), c.act == Act::Swap ? "SpareReady" : "<none>");
    EXPECT_EQ(scripts.countOf("onUnmount"), 1u);
    // Taken away inside its first state, the image never hears it was mounted.
    EXPECT_EQ(scripts.countOf("onMount"), (c.when == When::Mount ? 0u : 1u) + (c.act == Act::Swap ? 1u : 0u));
    holder->deleteObject();
  }
}

// One image sits in two slots of the same holder, so both see the same water and differ only in
// their slot number. That separates the rule for slot 0 from the states of the image.
TEST_F(ShapeImageTest, WetFlagOfSlotZeroFollowsTheWaterCoverage) {
  ShapeBaseImageData* image = makeImage(
      "Snorkel",
      "stateName[0] = \"Dry\"; stateTransitionOnWet[0] = \"Wet\"; stateWaitForTimeout[0] = false;"
      "stateName[1] = \"Wet\"; stateTransitionOnNotWet[1] = \"Dry\"; stateWaitForTimeout[1] = false;");
  auto* obj = new ShapeImageWetProbe;
  obj->setDataBlock(holderData);
  ASSERT_TRUE(obj->registerObject());
  Sim::getRootGroup()->addObject(obj);
  ASSERT_NE(image, nullptr);
  obj->mountImage(image, 0, true, NetStringHandle());
  obj->mountImage(image, 1, true, NetStringHandle());

  // The limit lies at 0.4 and does not count as wet itself: 0.4 gives dry and 0.41 wet. The values
  // go up and down, so both transitions are exercised.
  const std::pair<F32, bool> coverages[] = {{0.5f, true}, {0.4f, false}, {0.41f, true}, {0.0f, false}};
  for (const auto& [coverage, wet] : coverages) {
    obj->setWaterCoverage(coverage);
    ticks(1);
    EXPECT_EQ(obj->getImageWetState(0), wet) << coverage;
    // The flag and the state change in the same tick, as neither state waits for a timeout.
    EXPECT_EQ(stateOf(obj, 0), wet ? "Wet" : "Dry") << coverage;
    // Only the first slot is dipped.
    EXPECT_FALSE(obj->getImageWetState(1)) << coverage;
    EXPECT_EQ(stateOf(obj, 1), "Dry") << coverage;
  }
}

}  // namespace

namespace {

// A datablock that objects still use (as their own, or mounted as an image, on the server and on
// the ghost) is not deleted under them: one error line naming it, and ticks, packets and unmounts
// go on with it. Once its last user has let go it is deleted like any other.
TEST_F(ShapeImageTest, ADatablockInUseIsNotDeletedUnderItsUsers) {
  ShapeBaseImageData* gun = makeImage("Gun", "");
  ShapeBaseProbe* obj = makeShape(holderData, "Holder");
  ASSERT_TRUE(gun && obj);
  ASSERT_TRUE(obj->mountImage(gun, 0, true, NetStringHandle()));
  ASSERT_NO_FATAL_FAILURE(connect(obj));
  ShapeBaseProbe* ghost = ghostOfShape(obj);
  ASSERT_EQ(ghost->getMountedImage(0), gun);

  struct Case {
    const char* script;
    const char* refusal;
  };
  // The two users are the object on the server and its ghost, which share the datablock. The rows
  // try a direct delete, the deletion of a group that holds the datablock, and the clearing of the
  // whole datablock group.
  const Case cases[] = {
      {"HolderData.delete();", "HolderData cannot be deleted: 2 objects use it."},
      {"Gun.delete();", "Gun cannot be deleted: 2 objects use it."},
      {"%g = new SimGroup(); %g.add(Gun); %g.delete();", "Gun cannot be deleted: 2 objects use it."},
      {"DataBlockGroup.clear();", "Gun cannot be deleted: 2 objects use it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    clearLines();
    Con::evaluate(c.script);
    std::vector<std::string> errors = linesAt(ConsoleLogEntry::Error);
    if (std::string(c.script).find("clear") != std::string::npos) {
      // Clearing the group reaches both datablocks, so each gives its own error. The one made last
      // is refused first.
      ASSERT_EQ(errors.size(), 2u);
      EXPECT_EQ(errors[0], c.refusal);
      EXPECT_EQ(errors[1], "HolderData cannot be deleted: 2 objects use it.");
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{c.refusal});
    }
    EXPECT_EQ(Sim::findObject("Gun"), gun);
    EXPECT_EQ(Sim::findObject("HolderData"), holderData);
    // In the third row the gun had been moved into the new group. When that group goes, the
    // refused datablock must end up back in the datablock group and not in a deleted one.
    EXPECT_EQ(gun->getGroup(), Sim::getDataBlockGroup());
    // Ticks and a packet after each refusal make the server and the ghost use the datablock again,
    // so a half-finished deletion would show here.
    ticks(2);
    sendAndCollect(obj);
    EXPECT_EQ(ghost->getMountedImage(0), gun);
  }

  // Let go, one user after the other.
  clearLines();
  ASSERT_TRUE(obj->unmountImage(0));
  // The ghost keeps its image until the update arrives. Only after this packet has the last user
  // of the gun let go.
  sendAndCollect(obj);
  EXPECT_EQ(ghost->getMountedImage(0), nullptr);
  Con::evaluate("Gun.delete(); HolderData.delete();");
  // The gun's deletion now succeeds without an error, while the holder's datablock still has the
  // object and its ghost as users.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), std::vector<std::string>{"HolderData cannot be deleted: 2 objects use it."});
  EXPECT_EQ(Sim::findObject("Gun"), nullptr);
  clearLines();
  obj->deleteObject();
  // Deleting the object releases the server's use; this packet removes the ghost and with it the
  // second use, so the delete below goes through.
  server->sendPacket();
  Con::evaluate("HolderData.delete();");
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());
  EXPECT_EQ(Sim::findObject("HolderData"), nullptr);
}

// Objects made after their datablocks, in groups of their own, still go before them at shutdown.
TEST_F(ShapeImageTest, ShutdownDeletesTheUsersBeforeTheirDatablocks) {
  ShapeBaseImageData* gun = makeImage("Gun", "");
  ASSERT_NE(gun, nullptr);
  ShapeBaseProbe* obj = makeShape(holderData, "Holder");
  ASSERT_NE(obj, nullptr);
  ASSERT_TRUE(obj->mountImage(gun, 0, true, NetStringHandle()));
  // The datablocks' group is newer than their users' and would go first, newest first.
  Con::evaluate("new SimGroup(Users); Users.add(Holder); new SimGroup(Late); Late.add(Gun, HolderData);");
  // Confirms that adding the gun to "Late" really moved it there. Without that, the order of
  // deletion this test is about would not arise.
  ASSERT_EQ(Sim::findObject("Late"), gun->getGroup());
  scripts.define("ShapeBaseData", "onRemove");
  Sim::shutdown();   // under the sanitizer build, any read of a freed datablock fails here
  EXPECT_FALSE(Sim::isActive());
}

}  // namespace
