// The shape console methods: every name with its argument counts and usage text, then what the
// scripts see of slots, mounting, flags, names, fades and the deploy helpers.

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/consoleInternal.h"
#include "core/stringTable.h"
#include "sceneGraph/objectTypes.h"
#include "game/shapeBaseFixture.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace {

// Each test starts with a box shape, a datablock that scripts know as CrateData and an object they
// know as Crate. Tests act through script text and read the result either from the script's return
// value or from the C++ object in obj, so a wrong binding shows up apart from a wrong effect.
class ShapeBaseScriptTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    // The base set-up goes first, because the shape, datablock and object helpers used below
    // belong to the base fixture.
    ShapeBaseTest::SetUp();
    addBoxShape("crate", Box3F(-1, -1, 0, 1, 1, 2));
    // The limits feed later expectations: damage 15 of 40 gives 0.375, and an energy of 25 is cut
    // to 10.
    data = makeShapeData("CrateData", "shapeFile = \"shapes/crate.sbt\"; maxDamage = 40; maxEnergy = 10;");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use data and obj
    // without checking them again.
    ASSERT_NE(data, nullptr);
    obj = makeShape(data, "Crate");
    ASSERT_NE(obj, nullptr);
  }
  // Takes a std::string so that scripts can be glued together from ids and arguments. The returned
  // text is compared or copied before the next script runs; keep it that way, since the pointer
  // may not outlast another evaluation.
  const char* eval(const std::string& script) { return Con::evaluate(script.c_str()); }

  ShapeBaseData* data = nullptr;
  ShapeBaseProbe* obj = nullptr;
};

// Pins the script interface as a table. Scripts depend on these names and counts, so a renamed
// method, a changed count or an edited usage text must be changed here too.
TEST_F(ShapeBaseScriptTest, EveryMethodHasItsNameCountsAndUsage) {
  struct Row {
    const char* ns;
    const char* name;
    // The counts include the method name and the object ahead of the script's own arguments.
    // setHidden takes one argument and so has 3; mountImage needs an image and a slot and may take
    // two more, so it has 4 to 6.
    S32 minArgs, maxArgs;
    const char* usage;
  };
  // Usage texts are compared character by character, so uneven spacing and missing separators are
  // part of the expectation. An empty usage is an empty string and not a null pointer, which
  // EXPECT_STREQ tells apart.
  const Row rows[] = {
      {"ShapeBaseData", "checkDeployPos", 3, 3, "(Transform xform)"},
      {"ShapeBaseData", "getDeployTransform", 4, 4, "(Point3F pos, Point3F normal)"},
      {"ShapeBase", "setHidden", 3, 3, "(bool show)"},
      {"ShapeBase", "isHidden", 2, 2, ""},
      {"ShapeBase", "playAudio", 4, 4, "(int slot, SFXProfile profile)"},
      {"ShapeBase", "stopAudio", 3, 3, "(int slot)"},
      {"ShapeBase", "playThread", 3, 4, "(int slot, string sequenceName)"},
      {"ShapeBase", "setThreadDir", 4, 4, "(int slot, bool isForward)"},
      {"ShapeBase", "stopThread", 3, 3, "(int slot)"},
      {"ShapeBase", "pauseThread", 3, 3, "(int slot)"},
      {"ShapeBase", "mountObject", 4, 4, "( ShapeBase object, int slot )Mount ourselves on an object in the specified slot."},
      {"ShapeBase", "unmountObject", 3, 3, "(ShapeBase obj)Unmount an object from ourselves."},
      {"ShapeBase", "unmount", 2, 2, "Unmount from the currently mounted object if any."},
      {"ShapeBase", "isMounted", 2, 2, "Are we mounted?"},
      {"ShapeBase", "getObjectMount", 2, 2, "Returns the ShapeBase we're mounted on."},
      {"ShapeBase", "getMountedObjectCount", 2, 2, ""},
      {"ShapeBase", "getMountedObject", 3, 3, "(int slot)"},
      {"ShapeBase", "getMountedObjectNode", 3, 3, "(int node)"},
      {"ShapeBase", "getMountNodeObject", 3, 3, "(int node)"},
      {"ShapeBase", "getAIRepairPoint", 2, 2, "Get the position at which the AI should stand to repair things."},
      {"ShapeBase", "mountImage", 4, 6, "(ShapeBaseImageData image, int slot, bool loaded=true, string skinTag=NULL)"},
      {"ShapeBase", "unmountImage", 3, 3, "(int slot)"},
      {"ShapeBase", "getMountedImage", 3, 3, "(int slot)"},
      {"ShapeBase", "getPendingImage", 3, 3, "(int slot)"},
      {"ShapeBase", "isImageFiring", 3, 3, "(int slot)"},
      {"ShapeBase", "isImageMounted", 3, 3, "(ShapeBaseImageData db)"},
      {"ShapeBase", "getMountSlot", 3, 3, "(ShapeBaseImageData db)"},
      {"ShapeBase", "getImageSkinTag", 3, 3, "(int slot)"},
      {"ShapeBase", "getImageState", 3, 3, "(int slot)"},
      {"ShapeBase", "getImageTrigger", 3, 3, "(int slot)"},
      {"ShapeBase", "setImageTrigger", 4, 4, "(int slot, bool isTriggered)"},
      {"ShapeBase", "getImageAmmo", 3, 3, "(int slot)"},
      {"ShapeBase", "setImageAmmo", 4, 4, "(int slot, bool hasAmmo)"},
      {"ShapeBase", "getImageLoaded", 3, 3, "(int slot)"},
      {"ShapeBase", "setImageLoaded", 4, 4, "(int slot, bool loaded)"},
      {"ShapeBase", "getMuzzleVector", 3, 3, "(int slot)"},
      {"ShapeBase", "getMuzzlePoint", 3, 3, "(int slot)"},
      {"ShapeBase", "getSlotTransform", 3, 3, "(int slot)"},
      {"ShapeBase", "getVelocity", 2, 2, ""},
      {"ShapeBase", "setVelocity", 3, 3, "(Vector3F vel)"},
      {"ShapeBase", "applyImpulse", 4, 4, "(Point3F Pos, VectorF vel)"},
      {"ShapeBase", "getEyeVector", 2, 2, ""},
      {"ShapeBase", "getEyePoint", 2, 2, ""},
      {"ShapeBase", "getEyeTransform", 2, 2, ""},
      {"ShapeBase", "setEnergyLevel", 3, 3, "(float level)"},
      {"ShapeBase", "getEnergyLevel", 2, 2, ""},
      {"ShapeBase", "getEnergyPercent", 2, 2, ""},
      {"ShapeBase", "setDamageLevel", 3, 3, "(float level)"},
      {"ShapeBase", "getDamageLevel", 2, 2, ""},
      {"ShapeBase", "getDamagePercent", 2, 2, ""},
      {"ShapeBase", "setDamageState", 3, 3, "(string state)"},
      {"ShapeBase", "getDamageState", 2, 2, ""},
      {"ShapeBase", "isDestroyed", 2, 2, ""},
      {"ShapeBase", "isDisabled", 2, 2, "True if the state is not Enabled."},
      {"ShapeBase", "isEnabled", 2, 2, ""},
      {"ShapeBase", "applyDamage", 3, 3, "(float amt)"},
      {"ShapeBase", "applyRepair", 3, 3, "(float amt)"},
      {"ShapeBase", "setRepairRate", 3, 3, "(float amt)"},
      {"ShapeBase", "getRepairRate", 2, 2, ""},
      {"ShapeBase", "setRechargeRate", 3, 3, "(float rate)"},
      {"ShapeBase", "getRechargeRate", 2, 2, ""},
      {"ShapeBase", "getControllingClient", 2, 2, "Returns a GameConnection."},
      {"ShapeBase", "getControllingObject", 2, 2, ""},
      {"ShapeBase", "canCloak", 2, 2, ""},
      {"ShapeBase", "setCloaked", 3, 3, "(bool isCloaked)"},
      {"ShapeBase", "isCloaked", 2, 2, ""},
      {"ShapeBase", "setDamageFlash", 3, 3, "(float lvl)"},
      {"ShapeBase", "getDamageFlash", 2, 2, ""},
      {"ShapeBase", "setWhiteOut", 3, 3, "(float flashLevel)"},
      {"ShapeBase", "getWhiteOut", 2, 2, ""},
      {"ShapeBase", "getCameraFov", 2, 2, ""},
      {"ShapeBase", "setCameraFov", 3, 3, "(float fov)"},
      {"ShapeBase", "setInvincibleMode", 4, 4, "(float time, float speed)"},
      {"ShapeBase", "startFade", 5, 5, "( int fadeTimeMS, int fadeDelayMS, bool fadeOut )"},
      {"ShapeBase", "setDamageVector", 3, 3, "(Vector3F origin)"},
      {"ShapeBase", "setShapeName", 3, 3, "(string tag)"},
      {"ShapeBase", "setSkinName", 3, 3, "(string tag)"},
      {"ShapeBase", "getShapeName", 2, 2, ""},
      {"ShapeBase", "getSkinName", 2, 2, ""},
      {"ShapeBase", "God", 3, 3, "toggle between replenish mode"},
      {"ShapeBase", "UpdateDynamicSkins", 2, 2, ""},
      {"ShapeBase", "AddDynamicSkinLayerTexture", 5, 5, "(string skinTag, string texture, string materialName)"},
      {"ShapeBase", "ResetDynamicSkin", 5, 5, "(string skinTag, string texture, string materialName)"},
      {"ShapeBase", "GetMaxDamage", 2, 2, ""},
  };
  for (const Row& r : rows) {
    // Without the trace a failure would show only the differing values and not which of the many
    // rows they came from.
    SCOPED_TRACE(r.name);
    Namespace* ns = Namespace::find(StringTable->insert(r.ns));
    Namespace::Entry* e = ns->lookupLocal(StringTable->insert(r.name));
    // Fatal, because the entry is dereferenced below; the first missing method therefore ends the
    // test, while a wrong count or text lets the remaining rows run.
    ASSERT_NE(e, nullptr);
    // Interning ignores case, so the lookup alone cannot prove the spelling; the entry's name is
    // compared with the literal in the row.
    EXPECT_STREQ(e->mFunctionName, r.name);   // the exact case
    EXPECT_EQ(e->mMinArgs, r.minArgs);
    EXPECT_EQ(e->mMaxArgs, r.maxArgs);
    EXPECT_STREQ(e->mUsage, r.usage);
  }
  // Outside the counts the console prints the usage and the method does nothing.
  EXPECT_STREQ(eval("return Crate.God();"), "");
  // Crate.God() passes two arguments, the method name and the object, against the three that God
  // requires.
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Warning, "usage: toggle between replenish mode"));
  // God switches the mode on for any argument, so a mode that is still off shows that the method
  // body never ran.
  EXPECT_FALSE(obj->getReplenishMode());
}

// Valid slots run from 0 to 3. The rows probe -1, 4 and 7 around that range, and slot 3 as the
// last one that works.
TEST_F(ShapeBaseScriptTest, SlotsOutsideTheFourFailWithTheMethodsResult) {
  Con::evaluate("datablock SFXDescription(D) {}; datablock SFXProfile(Bang) { filename = \"b.wav\"; description = D; };");
  struct Case {
    const char* script;
    const char* result;
  };
  // Two rows use the valid slot 0 and fail for another reason: CrateData is not a sound profile,
  // and the shape has no sequence called nosuch. The rows run in order, so the sound started on
  // slot 3 is stopped by the row after it.
  const Case cases[] = {
      {"return Crate.playAudio(4, Bang);", "0"},   {"return Crate.playAudio(-1, Bang);", "0"},
      {"return Crate.playAudio(0, CrateData);", "0"}, {"return Crate.stopAudio(-1);", "0"},
      {"return Crate.stopAudio(4);", "0"},         {"return Crate.playThread(4, \"x\");", "0"},
      {"return Crate.stopThread(-1);", "0"},       {"return Crate.pauseThread(7);", "0"},
      {"return Crate.setThreadDir(4, 1);", "0"},   {"return Crate.playThread(0, \"nosuch\");", "0"},
      {"return Crate.playAudio(3, Bang);", "1"},   {"return Crate.stopAudio(3);", "1"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(eval(c.script), c.result) << c.script;
  // The one sound that started was stopped again, so a slot still playing here would mean that a
  // refused call had reached a real slot.
  for (U32 i = 0; i < ShapeBase::MaxSoundThreads; i++)
    EXPECT_FALSE(obj->getSound(i)->play) << i;
}

TEST_F(ShapeBaseScriptTest, ImageMethodsThroughTheConsole) {
  addBoxShape("gun", Box3F(-0.1f, 0, -0.1f, 0.1f, 1, 0.1f));
  // Both images use the same shape file, so isImageMounted has to tell them apart by datablock.
  // Only GunImage names a state, which is the Idle that getImageState reports.
  eval("datablock ShapeBaseImageData(GunImage) { shapeFile = \"shapes/gun.sbt\"; stateName[0] = \"Idle\"; };"
       "datablock ShapeBaseImageData(OtherImage) { shapeFile = \"shapes/gun.sbt\"; };");
  // Object ids are handed out at run time, so the expected text is built from the id and not
  // written as a literal.
  const std::string gunId = std::to_string(Sim::findObject("GunImage")->getId());
  // The tagged literal 'blue' in the script and this handle intern the same text and so share one
  // index, which is what getImageSkinTag returns.
  const std::string tag = std::to_string(NetStringHandle("blue").getIndex());
  // The rows form one sequence on a single object, and later ones read what earlier ones left.
  // Slot 0 is mounted unloaded, slot 1 with an untagged skin and slot 2 with a tagged one; moving
  // or removing a mount row changes the answers after it.
  struct Case {
    const char* script;
    std::string result;
  };
  // Mounting always answers 0; loaded is read only as the fifth of five arguments.
  const Case cases[] = {
      {"return Crate.mountImage(GunImage, 0, 0);", "0"},
      {"return Crate.getImageLoaded(0);", "0"},
      {"return Crate.getMountedImage(0);", gunId},
      {"return Crate.getImageState(0);", "Idle"},
      {"return Crate.isImageMounted(GunImage);", "1"},
      {"return Crate.isImageMounted(OtherImage);", "0"},
      {"return Crate.getMountSlot(GunImage);", "0"},
      {"return Crate.getMountSlot(CrateData);", "-1"},
      {"return Crate.mountImage(GunImage, 1, 0, \"plain\");", "0"},
      {"return Crate.getImageLoaded(1);", "1"},
      {"return Crate.getImageSkinTag(1);", "0"},   // an untagged skin is ignored
      {"return Crate.mountImage(GunImage, 2, 1, 'blue');", "0"},
      {"return Crate.getImageSkinTag(2);", tag},
      {"return Crate.setImageLoaded(2, 0);", "0"},
      {"return Crate.getImageLoaded(2);", "0"},
      {"return Crate.setImageAmmo(2, 1);", "1"},
      {"return Crate.getImageAmmo(2);", "1"},
      {"return Crate.setImageTrigger(2, 1);", "1"},
      {"return Crate.getImageTrigger(2);", "1"},
      {"return Crate.setImageTrigger(3, 1);", "0"},   // an empty slot keeps no trigger
      {"return Crate.getMuzzleVector(0);", "0 1 0"},
      {"return Crate.getPendingImage(0);", "0"},
      {"return Crate.isImageFiring(0);", "0"},
      {"return Crate.unmountImage(1);", "1"},
      {"return Crate.unmountImage(1);", "0"},
      {"return Crate.getMountedImage(1);", "0"},
      {"return Crate.getImageState(1);", ""},
      // Slots outside the four.
      {"return Crate.mountImage(GunImage, 4);", "0"},
      {"return Crate.unmountImage(4);", "0"},
      {"return Crate.getMountedImage(-1);", "0"},
      {"return Crate.getImageSkinTag(4);", "-1"},
      {"return Crate.getImageState(4);", "Error"},
      {"return Crate.getImageTrigger(4);", "0"},
      {"return Crate.getMuzzleVector(4);", "0 1 0"},
      {"return Crate.getMuzzlePoint(-1);", "0 0 0"},
  };
  // Slot 1 shows the loaded rule: its mount passes 0 for loaded but also a skin, which makes six
  // arguments, so the 0 is not read and the image counts as loaded. Slot 0 passes five, and its 0
  // counts.
  for (const Case& c : cases)
    EXPECT_EQ(std::string(eval(c.script)), c.result) << c.script;
  // No row mounts into slot 3, so neither the trigger set on it nor the mount into slot 4 may have
  // left an image there.
  EXPECT_EQ(obj->getMountedImage(3), nullptr);
}

TEST_F(ShapeBaseScriptTest, SlotTransformIsTheMountNodePlacedInTheWorld) {
  addShape("rack", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    // The name ties this node to slot 1. The shape has no mount0, which makes slot 0 the case of a
    // valid slot without a node.
    b.addNode("mount1", root, Point3F(1, 2, 3));
  });
  ShapeBaseData* rackData = makeShapeData("RackData", "shapeFile = \"shapes/rack.sbt\";");
  ASSERT_NE(rackData, nullptr);
  ShapeBaseProbe* rack = makeShape(rackData, "Rack");
  ASSERT_NE(rack, nullptr);
  MatrixF mat;
  mat.setPosition(Point3F(10, 0, 0));
  rack->setTransform(mat);
  // The node transforms must be worked out before the slot is queried, since the mount node's
  // place comes from the animated shape.
  rack->getShapeInstance()->animate();
  // The result is a position followed by a rotation axis and angle. The node's offset 1 2 3 is
  // added to the object's 10 0 0, giving 11 2 3 with no turn.
  EXPECT_STREQ(eval("return Rack.getSlotTransform(1);"), "11 2 3 0 0 1 0");
  // A node the datablock lacks, or a slot outside the four, gives the object or the identity.
  EXPECT_STREQ(eval("return Rack.getSlotTransform(0);"), "10 0 0 0 0 1 0");
  EXPECT_STREQ(eval("return Rack.getSlotTransform(4);"), "0 0 0 0 0 1 0");
}

// Two kinds of index are in play: a mount node from 0 to 31, chosen by the caller, and a position
// in the list of riders, which shifts as riders come and go.
TEST_F(ShapeBaseScriptTest, MountMethodsUseNodesAndListPositions) {
  ShapeBaseProbe* a = makeShape(data, "RiderA");
  ShapeBaseProbe* b = makeShape(data, "RiderB");
  ASSERT_TRUE(a && b);
  // Node 32: the object was found, so true, but nothing is mounted.
  EXPECT_STREQ(eval("return Crate.mountObject(RiderA, 32);"), "1");
  // Node 32 is one past the last node, so the count and not the return value shows whether the
  // mount took place.
  EXPECT_EQ(obj->getMountedObjectCount(), 0);
  // A datablock is not a mountable object, and this is the case in which mountObject answers 0.
  EXPECT_STREQ(eval("return Crate.mountObject(CrateData, 1);"), "0");
  EXPECT_STREQ(eval("return Crate.mountObject(RiderA, 31);"), "1");
  EXPECT_STREQ(eval("return Crate.mountObject(RiderB, 5);"), "1");
  EXPECT_EQ(a->getMountNode(), 31);
  EXPECT_STREQ(eval("return RiderA.isMounted();"), "1");
  EXPECT_STREQ(eval("return RiderA.getObjectMount();"), obj->getIdString());
  EXPECT_STREQ(eval("return Crate.getMountedObjectCount();"), "2");
  // Positions, newest first.
  EXPECT_STREQ(eval("return Crate.getMountedObject(0);"), b->getIdString());
  // RiderB was mounted last and so sits at position 0 with node 5, which leaves RiderA at position
  // 1 with node 31.
  EXPECT_STREQ(eval("return Crate.getMountedObjectNode(0);"), "5");
  // Position 2 is one past the two riders. The node query answers -1 because 0 is a real node,
  // while the object query below can use 0 for none.
  EXPECT_STREQ(eval("return Crate.getMountedObjectNode(2);"), "-1");
  EXPECT_STREQ(eval("return Crate.getMountedObject(2);"), "0");
  EXPECT_STREQ(eval("return Crate.getMountNodeObject(31);"), a->getIdString());
  EXPECT_STREQ(eval("return Crate.getMountNodeObject(0);"), "0");
  // Riding its own rider is refused without a change.
  EXPECT_STREQ(eval("return RiderA.mountObject(Crate, 0);"), "1");
  // The 1 returned above again means only that the object was found; this check shows that the
  // loop of two objects riding each other was not made.
  EXPECT_STREQ(eval("return Crate.isMounted();"), "0");

  // The two riders leave by different routes, RiderB by its own call and RiderA through its mount,
  // and both must shorten the mount's list.
  eval("RiderB.unmount();");
  EXPECT_STREQ(eval("return RiderB.isMounted();"), "0");
  EXPECT_STREQ(eval("return Crate.unmountObject(RiderA);"), "1");
  EXPECT_STREQ(eval("return Crate.unmountObject(CrateData);"), "0");
  EXPECT_STREQ(eval("return Crate.getMountedObjectCount();"), "0");
}

TEST_F(ShapeBaseScriptTest, FlagArgumentsTakeTrueInAnyCaseOrANonZeroNumber) {
  struct Case {
    const char* arg;
    bool cloaked;
  };
  // The order matters: "0.0" follows "TRUE" and "false" follows 2, so both have to clear a flag
  // that is set. "yes" is neither the word true nor a number, so it counts as false.
  const Case cases[] = {{"\"TRUE\"", true}, {"\"0.0\"", false}, {"\"yes\"", false}, {"2", true}, {"\"false\"", false}};
  for (const Case& c : cases) {
    eval(std::string("Crate.setCloaked(") + c.arg + ");");
    EXPECT_EQ(obj->getCloakedState(), c.cloaked) << c.arg;
    EXPECT_STREQ(eval("return Crate.isCloaked();"), c.cloaked ? "1" : "0");
    // A true argument hides the object, although the usage text calls the parameter show.
    eval(std::string("Crate.setHidden(") + c.arg + ");");
    EXPECT_EQ(obj->isHidden(), c.cloaked) << c.arg;
  }
  EXPECT_STREQ(eval("return Crate.canCloak();"), "1");
}

TEST_F(ShapeBaseScriptTest, DamageEnergyAndStateThroughTheConsole) {
  // Damage is set to 10 and then raised by 5, giving 15. The repair rate of -1 is stored as 0,
  // while the recharge rate of 0.5 is kept.
  eval("Crate.setDamageLevel(10); Crate.applyDamage(5); Crate.setRepairRate(-1); Crate.setRechargeRate(0.5);");
  EXPECT_STREQ(eval("return Crate.getDamageLevel();"), "15");
  // 15 of the datablock's maxDamage of 40 is 0.375, a fraction and not a value out of 100.
  EXPECT_STREQ(eval("return Crate.getDamagePercent();"), "0.375");
  EXPECT_STREQ(eval("return Crate.GetMaxDamage();"), "40");
  EXPECT_STREQ(eval("return Crate.getRepairRate();"), "0");
  EXPECT_STREQ(eval("return Crate.getRechargeRate();"), "0.5");
  eval("Crate.setEnergyLevel(25);");
  // 25 is above maxEnergy, so the level stops at 10 and the fraction below is 10 / 10 = 1.
  EXPECT_STREQ(eval("return Crate.getEnergyLevel();"), "10");
  EXPECT_STREQ(eval("return Crate.getEnergyPercent();"), "1");

  // State names match in any case, but the getter answers with the state's own spelling, Disabled.
  EXPECT_STREQ(eval("return Crate.setDamageState(\"disabled\");"), "1");
  EXPECT_STREQ(eval("return Crate.getDamageState();"), "Disabled");
  // The three answers are joined into one text: disabled 1, enabled 0, destroyed 0.
  EXPECT_STREQ(eval("return Crate.isDisabled() @ Crate.isEnabled() @ Crate.isDestroyed();"), "100");
  // An unknown state name is refused, and the check below shows that the old state survives.
  EXPECT_STREQ(eval("return Crate.setDamageState(\"Broken\");"), "0");
  EXPECT_STREQ(eval("return Crate.getDamageState();"), "Disabled");

  // God only ever switches replenish on, whatever its argument.
  eval("Crate.setDamageState(Enabled); Crate.God(0);");
  EXPECT_TRUE(obj->getReplenishMode());
  eval("Crate.God(false); Crate.setDamageLevel(90);");
  // The level reads 10, which is neither the earlier 15 nor maxDamage's 40, so replenish does more
  // than ignore the new level or clamp it to the maximum.
  EXPECT_STREQ(eval("return Crate.getDamageLevel();"), "10");
}

TEST_F(ShapeBaseScriptTest, VisualStatesNamesAndFadesThroughTheConsole) {
  eval("Crate.setDamageFlash(2); Crate.setWhiteOut(1.25); Crate.setCameraFov(200);");
  EXPECT_STREQ(eval("return Crate.getDamageFlash();"), "1");
  // White-out may go above 1, unlike the damage flash, which was cut from 2 to 1.
  EXPECT_STREQ(eval("return Crate.getWhiteOut();"), "1.25");
  EXPECT_STREQ(eval("return Crate.getCameraFov();"), "120");   // clamped to cameraMaxFov

  eval("Crate.startFade(1500, 0, 1);");
  EXPECT_TRUE(obj->isFading());
  // A tick is 32 ms, so 46 ticks make 1472 ms, just short of the 1500 ms fade. The next one
  // reaches 1504 ms and ends it, leaving the object fully faded out at 0.
  for (S32 i = 0; i < 46; i++)
    obj->processTick(nullptr);
  EXPECT_TRUE(obj->isFading());
  obj->processTick(nullptr);
  EXPECT_FALSE(obj->isFading());
  EXPECT_FLOAT_EQ(obj->getFadeVal(), 0.0f);

  eval("Crate.setDamageVector(\"0 0 0\");");
  // A zero vector has no direction to normalise, so the result falls back to straight up.
  EXPECT_EQ(obj->getDamageDir(), Point3F(0, 0, 1));

  eval("Crate.setShapeName(\"Big crate\"); Crate.setSkinName(\"rusty\");");
  EXPECT_STREQ(eval("return Crate.getShapeName();"), "Big crate");
  EXPECT_STREQ(eval("return Crate.getSkinName();"), "rusty");
  // A tagged string names its tag; an empty text clears the name.
  eval("Crate.setShapeName('Tagged name');");
  EXPECT_STREQ(eval("return Crate.getShapeName();"), "Tagged name");
  eval("Crate.setShapeName(\"\");");
  EXPECT_STREQ(eval("return Crate.getShapeName();"), "");
  // Nobody controls the crate, so each call answers 0 and the joined text is 00.
  EXPECT_STREQ(eval("return Crate.getControllingClient() @ Crate.getControllingObject();"), "00");
}

TEST_F(ShapeBaseScriptTest, GhostsAnswerCameraFovWithZero) {
  startConnections();
  // The ghost exists only after a packet has carried the object across, so this has to come before
  // the lookup.
  server->sendPacket();
  ShapeBaseProbe* ghost = ghostOfShape(obj);
  ASSERT_NE(ghost, nullptr);
  // The ghost is addressed by its id, because the name Crate leads to the server's object.
  EXPECT_STREQ(eval(std::string("return ") + ghost->getIdString() + ".getCameraFov();"), "0");
  // Cloaking and flashes are the server's to set.
  eval(std::string(ghost->getIdString()) + ".setCloaked(true);");
  EXPECT_FALSE(ghost->getCloakedState());
}

TEST_F(ShapeBaseScriptTest, EyeFollowsTheEyeNodeOrTheObject) {
  addShape("head", [](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    // The eye sits 1.5 above the root, a height that no other part of the expected position can
    // explain.
    b.addNode("eye", root, Point3F(0, 0, 1.5f));
    b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2));
  });
  ShapeBaseData* headData = makeShapeData("HeadData", "shapeFile = \"shapes/head.sbt\";");
  ASSERT_NE(headData, nullptr);
  ShapeBaseProbe* head = makeShape(headData, "Head");
  ASSERT_NE(head, nullptr);
  MatrixF mat;
  mat.setPosition(Point3F(1, 2, 3));
  head->setTransform(mat);
  // Both objects stand at the same place, so any difference between their eye points comes from
  // the eye node alone.
  obj->setTransform(mat);
  head->getShapeInstance()->animate();
  // The object's height of 3 plus the node's 1.5 gives 4.5.
  EXPECT_STREQ(eval("return Head.getEyePoint();"), "1 2 4.5");
  EXPECT_STREQ(eval("return Head.getEyeVector();"), "0 1 0");
  EXPECT_STREQ(eval("return Head.getEyeTransform();"), "1 2 4.5 0 0 1 0");
  // Without an eye node, the object itself.
  EXPECT_STREQ(eval("return Crate.getEyePoint();"), "1 2 3");
  EXPECT_STREQ(eval("return Crate.applyImpulse(\"0 0 0\", \"1 0 0\");"), "1");
  // The impulse call answers 1 even though this shape's velocity stays at zero, so its result must
  // not be read as proof of motion.
  EXPECT_STREQ(eval("return Crate.getVelocity();"), "0 0 0");
}

TEST_F(ShapeBaseScriptTest, DeployTransformAndPosition) {
  struct Case {
    const char* normal;
    const char* result;
  };
  // The last normal is not of unit length and points straight down: the result is a half turn
  // about y, 3.14159 radians, which brings z from up to down.
  const Case cases[] = {
      {"0 0 1", "1 2 3 0 0 1 0"},
      {"0 0 0", "1 2 3 0 0 1 0"},   // no normal: straight up, never NaN
      {"0 0 -5", "1 2 3 0 1 0 3.14159"},
  };
  for (const Case& c : cases) {
    const std::string script = std::string("return CrateData.getDeployTransform(\"1 2 3\", \"") + c.normal + "\");";
    EXPECT_STREQ(eval(script), c.result) << c.normal;
  }
  // Standing upright on a wall facing +x: z along the normal.
  const std::string wall = eval("return CrateData.getDeployTransform(\"0 0 0\", \"1 0 0\");");
  // This pins only that a horizontal normal yields usable numbers; the exact rotation is left
  // open.
  EXPECT_EQ(wall.find("nan"), std::string::npos) << wall;

  // The fixture's Crate already exists and does not block the spot; the answer changes only once
  // the rock is placed in the scene.
  EXPECT_STREQ(eval("return CrateData.checkDeployPos(\"0 0 0 0 0 1 0\");"), "1");
  ShapeBaseProbe* rock = makeShape(data);
  ASSERT_NE(rock, nullptr);
  // The object type given here is what makes the rock count as an obstacle for the check.
  rock->placeInScene(StaticShapeObjectType);
  EXPECT_STREQ(eval("return CrateData.checkDeployPos(\"0 0 0 0 0 1 0\");"), "0");
  // The box reaches 1 to each side, so at x = 10 it spans 9 to 11 and stays clear of the rock's -1
  // to 1.
  EXPECT_STREQ(eval("return CrateData.checkDeployPos(\"10 0 0 0 0 1 0\");"), "1");
  makeShapeData("EmptyData", "");
  // CrateData was accepted at this same spot, so the refusal comes from the datablock having no
  // shape and not from the place.
  EXPECT_STREQ(eval("return EmptyData.checkDeployPos(\"10 0 0 0 0 1 0\");"), "0");
}

}  // namespace
