// Shape material lists: per-slot flags and maps, copies, putting a material into a slot, and the
// shape's material preload.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/sim/sim.h"
#include "core/resManager.h"
#include "fixtures/consoleTestFixture.h"
#include "gfx/gfxDevice.h"
#include "materials/material.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace fs = std::filesystem;

namespace {

class TSMaterialListTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    GFXDevice::resetState();
    mDir = fs::temp_directory_path() / ("tsMaterialListTest_" + std::to_string(::getpid()));
    fs::create_directories(mDir / "skins");
    // Each temporary stream closes at the end of its statement, so both files are complete on disk
    // before the resource manager looks for them.
    for (const char* name : {"skins/red.img", "skins/blue.img"}) std::ofstream(mDir / name) << "IMG 16 8\n";
    ResourceManager->reset();
    ResourceManager->setRoot(mDir.string().c_str());
    Con::evaluate("new Material(Red) { baseTex[0] = \"skins/red\"; };");
    Con::evaluate("new Material(Blue) { baseTex[0] = \"skins/blue\"; };");
    // No skins/missing file is written above, which makes this the material whose texture cannot
    // load.
    Con::evaluate("new Material(Lost) { baseTex[0] = \"skins/missing\"; };");
  }
  void TearDown() override {
    ResourceManager->reset();
    // The directory name carries the process id, so removing it leaves a parallel run's files
    // alone.
    fs::remove_all(mDir);
    ConsoleTest::TearDown();
    GFXDevice::resetState();
  }
  static Material* find(const char* name) {
    // Starting from null keeps the result defined even if the lookup writes nothing.
    Material* mat = nullptr;
    Sim::findObject(name, mat);
    return mat;
  }
  fs::path mDir;
};

TEST_F(TSMaterialListTest, SlotsKeepFlagsAndMapsAndCopiesKeepThem) {
  TSMaterialList list;
  list.push_back("wizard", 0x43, 0, -1, -1, 1.0f, 1.0f, -1);
  // The short form leaves the maps unset: the reflectance map reads back as -1, where the first
  // slot holds 0.
  list.push_back("cloak", TSMaterialList::Translucent);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.getFlags(0), 0x43u);
  EXPECT_EQ(list.getReflectanceMap(0), 0);
  EXPECT_EQ(list.getBumpMap(0), -1);
  EXPECT_EQ(list.getFlags(1), U32(TSMaterialList::Translucent));
  EXPECT_EQ(list.getReflectanceMap(1), -1);
  // Slot 7 is past the two entries; such a read gives 0 instead of failing, as does slot 0 once
  // the list is cleared.
  EXPECT_EQ(list.getFlags(7), 0u);

  TSMaterialList copy(list);
  copy.setFlags(0, 0);
  EXPECT_EQ(copy.getFlags(1), U32(TSMaterialList::Translucent));
  EXPECT_STREQ(copy.getMaterialName(0), "wizard");
  EXPECT_EQ(list.getFlags(0), 0x43u);  // the original is its own
  list.clear();
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(list.getFlags(0), 0u);
}

TEST_F(TSMaterialListTest, SetMaterialInstPutsAMaterialIntoASlot) {
  TSMaterialList list;
  list.push_back("shirt", 0);
  EXPECT_FALSE(list.setMaterialInst(1, find("Red")));  // outside the list
  // The cast gives the null a definite pointer type. A null material is accepted for a slot that
  // exists, unlike the index past the end above.
  EXPECT_TRUE(list.setMaterialInst(0, static_cast<Material*>(nullptr)));
  EXPECT_EQ(list.getMaterialInst(0), nullptr);

  ASSERT_TRUE(list.setMaterialInst(0, find("Red")));
  MatInstance* red = list.getMaterialInst(0);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->getMaterial(), find("Red"));
  EXPECT_TRUE(red->isInitialized());
  EXPECT_EQ(red->getVertexFormat(), MatInstance::ShapeVertexFormat);
  EXPECT_NE(list.getMaterial(0).getPointer(), nullptr);

  EXPECT_TRUE(list.setMaterialInst(0, find("Red")));
  // Comparing pointers shows that the same instance stayed, where comparing materials would also
  // pass for a newly made one.
  EXPECT_EQ(list.getMaterialInst(0), red);  // already drawing with it: kept

  EXPECT_TRUE(list.setMaterialInst(0, find("Blue")));
  EXPECT_EQ(list.getMaterialInst(0)->getMaterial(), find("Blue"));

  // A texture that does not load leaves the slot empty.
  EXPECT_FALSE(list.setMaterialInst(0, find("Lost")));
  // The failed call does not fall back to Blue, which the slot held until now.
  EXPECT_EQ(list.getMaterialInst(0), nullptr);
}

TEST_F(TSMaterialListTest, ShapePreloadAndInstancesLoadTheNamedMaterials) {
  TSShapeBuilder b;
  b.addNode("root", -1);
  b.addDetail("detail0", 0);
  b.addMaterial("Red");
  b.addMaterial("nothing by this name");
  std::unique_ptr<TSShape> shape(b.finish());
  ASSERT_TRUE(shape);
  // A name that matches no Material leaves its slot null but does not fail the preload. The "Lost"
  // shape below does fail it, because its Material exists and the texture does not load.
  EXPECT_TRUE(shape->preloadMaterialList());
  ASSERT_NE(shape->materialList->getMaterialInst(0), nullptr);
  EXPECT_EQ(shape->materialList->getMaterialInst(1), nullptr);

  // An instance shares the shape's list until it clones its own.
  TSShapeInstance inst(shape.get(), true);
  EXPECT_EQ(inst.getMaterialList(), shape->materialList.get());
  inst.cloneMaterialList();
  ASSERT_NE(inst.getMaterialList(), shape->materialList.get());
  // The clone has a material instance in its first slot too, so an instance with its own list
  // still has something to draw with.
  EXPECT_NE(inst.getMaterialList()->getMaterialInst(0), nullptr);
  TSMaterialList* own = inst.getMaterialList();
  inst.cloneMaterialList();  // once only
  // A second clone must keep the same list, or pointers taken after the first would no longer be
  // the instance's list.
  EXPECT_EQ(inst.getMaterialList(), own);

  TSShapeBuilder lost;
  lost.addNode("root", -1);
  lost.addMaterial("Lost");
  std::unique_ptr<TSShape> lostShape(lost.finish());
  EXPECT_FALSE(lostShape->preloadMaterialList());
}

}  // namespace
