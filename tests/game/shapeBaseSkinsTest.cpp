// Dynamic skin layers: the script methods on the server, the layers reaching the ghosts (only when
// sent, with the count caps of the stream), and what a ghost puts into its material slots.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/sim/sim.h"
#include "core/bitStream.h"
#include "game/shapeBaseFixture.h"
#include "gfx/gfxDevice.h"
#include "materials/customMaterial.h"
#include "sfx/sfxProfile.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

namespace fs = std::filesystem;

// Names are interned ignoring case and spelled as first seen anywhere in the run: compare them
// ignoring case.
namespace {

class ShapeBaseSkinsTest : public ShapeBaseTest {
 protected:
  void SetUp() override {
    ShapeBaseTest::SetUp();
    GFXDevice::resetState();
    mDir = fs::temp_directory_path() / ("shapeBaseSkinsTest_" + std::to_string(::getpid()));
    fs::create_directories(mDir / "skins");
    for (const char* name : {"skins/red.img", "skins/blue.img", "skins/a.img", "skins/b.img", "skins/keep.img"})
      std::ofstream(mDir / name) << "IMG 16 8\n";
    ResourceManager->setRoot(mDir.string().c_str());
    addShape("dressed", [](TSShapeBuilder& b) {
      b.addNode("root", -1);
      b.addMaterial("Pants");
      b.addMaterial("Shirt");
      b.addBoxMesh(b.addObject("body", 0), b.addDetail("detail0", 0), Box3F(-1, -1, 0, 1, 1, 2), 1);
    });
    Con::evaluate("new Material(Red) { baseTex[0] = \"skins/red\"; mapTo = \"Shirt\"; };");
    Con::evaluate("new Material(Blue) { baseTex[0] = \"skins/blue\"; };");
    Con::evaluate("new CustomMaterial(Blend0) { texture[0] = \"skins/blue\"; texture[7] = \"skins/keep\"; };");
    Con::evaluate("new CustomMaterial(Blend2) { texture[0] = \"skins/red\"; texture[7] = \"skins/keep\"; };");
    data = makeShapeData("DressedData", "shapeFile = \"shapes/dressed.sbt\";");
    ASSERT_NE(data, nullptr);
    obj = makeShape(data, "Crate");
    ASSERT_NE(obj, nullptr);
  }
  void TearDown() override {
    ShapeBaseTest::TearDown();
    fs::remove_all(mDir);
    GFXDevice::resetState();
  }
  void ghostIt() {
    startConnections();
    server->sendPacket();
    ghost = ghostOfShape(obj);
    ASSERT_NE(ghost, nullptr);
  }
  const char* eval(const char* script) { return Con::evaluate(script); }
  // The material the ghost's slot now draws with (nullptr for an empty slot).
  Material* ghostSlot(U32 slot) const {
    TSMaterialList* list = ghost->getShapeInstance()->getMaterialList();
    MatInstance* inst = list ? list->getMaterialInst(slot) : nullptr;
    return inst ? inst->getMaterial() : nullptr;
  }
  static Material* find(const char* name) {
    Material* mat = nullptr;
    Sim::findObject(name, mat);
    return mat;
  }

  fs::path mDir;
  ShapeBaseData* data = nullptr;
  ShapeBaseProbe* obj = nullptr;
  ShapeBaseProbe* ghost = nullptr;
};

TEST_F(ShapeBaseSkinsTest, AddRefusesTheNinthLayerWhateverItsTag) {
  for (int i = 0; i < 8; i++) {
    const std::string call = "return Crate.AddDynamicSkinLayerTexture(tag" + std::to_string(i) + ", tex, mat);";
    EXPECT_STRCASEEQ(eval(call.c_str()), "1") << i;
  }
  clearLines();
  EXPECT_STRCASEEQ(eval("return Crate.AddDynamicSkinLayerTexture(tagNew, tex, mat);"), "0");
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "AddDynamicSkinLayerTexture(): Max number of textures reached! (8)"));
  // With the list full, even a texture for a tag it holds is refused.
  EXPECT_STRCASEEQ(eval("return Crate.AddDynamicSkinLayerTexture(TAG0, more, mat);"), "0");
  ASSERT_EQ(obj->getDynamicSkinLayers().size(), 8u);
  EXPECT_EQ(obj->getDynamicSkinLayers()[0].textures.size(), 1u);
  // Resets are not limited.
  EXPECT_STRCASEEQ(eval("return Crate.ResetDynamicSkin(tag9, tex, mat);"), "1");
  EXPECT_EQ(obj->getDynamicSkinLayers().size(), 9u);
}

TEST_F(ShapeBaseSkinsTest, TagsMatchIgnoringCaseAndResetLeavesOneTexture) {
  eval("Crate.AddDynamicSkinLayerTexture(Shirt, one, First); Crate.AddDynamicSkinLayerTexture(Shirt, two, Second);");
  eval("Crate.AddDynamicSkinLayerTexture(Pants, legs, Trousers);");
  const auto& layers = obj->getDynamicSkinLayers();
  ASSERT_EQ(layers.size(), 2u);
  ASSERT_EQ(layers[0].textures.size(), 2u);
  EXPECT_STRCASEEQ(layers[0].textures[1], "two");
  EXPECT_STRCASEEQ(layers[0].materialName, "Second");
  EXPECT_STRCASEEQ(eval("return Crate.ResetDynamicSkin(shirt, three, Third);"), "1");
  ASSERT_EQ(layers.size(), 2u);
  ASSERT_EQ(layers[0].textures.size(), 1u);
  EXPECT_STRCASEEQ(layers[0].textures[0], "three");
  EXPECT_STRCASEEQ(layers[0].materialName, "Third");
  EXPECT_EQ(layers[1].textures.size(), 1u);   // the other layer is untouched
  // Empty texts are taken like any other.
  EXPECT_STRCASEEQ(eval("return Crate.ResetDynamicSkin(\"\", \"\", \"\");"), "1");
  EXPECT_EQ(layers.size(), 3u);
}

TEST_F(ShapeBaseSkinsTest, LayersReachTheGhostOnlyWhenSent) {
  ghostIt();
  eval("Crate.AddDynamicSkinLayerTexture(Shirt, \"skins/a\", Red);");
  // Nothing is marked for sending until UpdateDynamicSkins.
  for (U32 mask : sendAndCollect(obj))
    EXPECT_EQ(mask & ShapeBase::DynamicSkinMask, 0u);
  EXPECT_TRUE(ghost->getDynamicSkinLayers().empty());
  EXPECT_NE(ghostSlot(1), find("Red"));
  eval("Crate.UpdateDynamicSkins();");
  server->sendPacket();
  ASSERT_EQ(ghost->getDynamicSkinLayers().size(), 1u);
  const auto& layer = ghost->getDynamicSkinLayers()[0];
  EXPECT_STRCASEEQ(layer.skinTag, "Shirt");
  EXPECT_STRCASEEQ(layer.materialName, "Red");
  ASSERT_EQ(layer.textures.size(), 1u);
  EXPECT_STRCASEEQ(layer.textures[0], "skins/a");
  EXPECT_EQ(ghostSlot(1), find("Red"));
  // The server never applies the layers to its own shape.
  MatInstance* serverInst = obj->getShapeInstance()->getMaterialList()
                                ? obj->getShapeInstance()->getMaterialList()->getMaterialInst(1)
                                : nullptr;
  EXPECT_TRUE(!serverInst || serverInst->getMaterial() != find("Red"));

  // A ghost rebuilds its list from each update: a reset arrives as the only texture.
  eval("Crate.ResetDynamicSkin(SHIRT, \"skins/b\", Blue); Crate.UpdateDynamicSkins();");
  server->sendPacket();
  ASSERT_EQ(ghost->getDynamicSkinLayers().size(), 1u);
  EXPECT_EQ(ghost->getDynamicSkinLayers()[0].textures.size(), 1u);
  EXPECT_EQ(ghostSlot(1), find("Blue"));
}

TEST_F(ShapeBaseSkinsTest, FirstUpdateCarriesLayersWhenThereAreAny) {
  eval("Crate.AddDynamicSkinLayerTexture(Shirt, \"skins/a\", Red);");
  eval("Crate.AddDynamicSkinLayerTexture(Pants, \"skins/b\", Blue);");
  ghostIt();
  ASSERT_EQ(ghost->getDynamicSkinLayers().size(), 2u);
  EXPECT_EQ(ghostSlot(0), find("Blue"));
  EXPECT_EQ(ghostSlot(1), find("Red"));
}

// Opens the layer writer and reader to a bare stream.
class SkinStreamShape : public ShapeBase {
 public:
  using ShapeBase::packDynamicSkins;
  using ShapeBase::unpackDynamicSkins;
};

TEST_F(ShapeBaseSkinsTest, LayersAreWrittenTagMaterialThenCountedTextures) {
  SkinStreamShape shape;
  shape.addDynamicSkinLayerTexture("Shirt", "a", "Red");
  shape.addDynamicSkinLayerTexture("Shirt", "b", "Red");
  shape.addDynamicSkinLayerTexture("Pants", "c", "Blue");
  InfiniteBitStream stream;
  shape.packDynamicSkins(&stream);
  stream.setBitPosition(0);
  EXPECT_EQ(stream.readInt(10), 2);
  EXPECT_STRCASEEQ(stream.readSTString(), "Shirt");
  EXPECT_STRCASEEQ(stream.readSTString(), "Red");
  EXPECT_EQ(stream.readInt(10), 2);
  EXPECT_STRCASEEQ(stream.readSTString(), "a");
  EXPECT_STRCASEEQ(stream.readSTString(), "b");
  EXPECT_STRCASEEQ(stream.readSTString(), "Pants");
  EXPECT_STRCASEEQ(stream.readSTString(), "Blue");
  EXPECT_EQ(stream.readInt(10), 1);
  EXPECT_STRCASEEQ(stream.readSTString(), "c");
  const S32 end = stream.getBitPosition();

  // Reading replaces whatever the list held; without a shape nothing is applied.
  SkinStreamShape reader;
  reader.resetDynamicSkin("Hat", "x", "y");
  stream.setBitPosition(0);
  reader.unpackDynamicSkins(&stream);
  EXPECT_EQ(stream.getBitPosition(), end);
  ASSERT_EQ(reader.getDynamicSkinLayers().size(), 2u);
  EXPECT_STRCASEEQ(reader.getDynamicSkinLayers()[1].skinTag, "Pants");
  EXPECT_EQ(reader.getDynamicSkinLayers()[0].textures.size(), 2u);
}

// The layers share sound slot 1's bit: a first update sends that slot exactly when there are layers.
TEST_F(ShapeBaseSkinsTest, FirstUpdateSendsSoundSlotOneOnlyWithLayers) {
  Con::evaluate(
      "datablock SFXDescription(OnceDesc) {}; datablock SFXProfile(Bang) { filename = \"b.wav\"; "
      "description = OnceDesc; };");
  SFXProfile* bang = nullptr;
  ASSERT_TRUE(Sim::findObject("Bang", bang));
  ShapeBaseProbe* bare = makeShape(data);
  ASSERT_NE(bare, nullptr);
  obj->addDynamicSkinLayerTexture("Shirt", "skins/a", "Red");
  obj->playAudio(1, bang);
  bare->playAudio(1, bang);
  bare->playAudio(2, bang);
  ghostIt();
  ShapeBaseProbe* bareGhost = ghostOfShape(bare);
  ASSERT_NE(bareGhost, nullptr);
  EXPECT_TRUE(ghost->getSound(1)->play);
  EXPECT_EQ(ghost->getDynamicSkinLayers().size(), 1u);
  EXPECT_FALSE(bareGhost->getSound(1)->play);
  EXPECT_TRUE(bareGhost->getSound(2)->play);
}

TEST_F(ShapeBaseSkinsTest, CountsAreCappedAt1023AndTheStreamStaysInStep) {
  for (int i = 0; i < 1100; i++)
    obj->addDynamicSkinLayerTexture("t0", ("x" + std::to_string(i)).c_str(), "m");
  // Past the add limit, resets of new tags still append layers.
  for (int i = 1; i < 1030; i++)
    obj->resetDynamicSkin(("t" + std::to_string(i)).c_str(), "x", "m");
  ASSERT_EQ(obj->getDynamicSkinLayers().size(), 1030u);
  ASSERT_EQ(obj->getDynamicSkinLayers()[0].textures.size(), 1100u);
  obj->setSkinName("after");   // the block written after the layers must still read right
  ghostIt();
  ASSERT_EQ(ghost->getDynamicSkinLayers().size(), 1023u);
  EXPECT_EQ(ghost->getDynamicSkinLayers()[0].textures.size(), 1023u);
  EXPECT_STRCASEEQ(ghost->getDynamicSkinLayers()[1022].skinTag, "t1022");
  EXPECT_STRCASEEQ(ghost->getSkinName(), "after");
}

// What a ghost's slot holds after a layer arrives, for the ways a layer can name its material.
struct ApplyCase {
  const char* setup;     // script run on the client side before the layer arrives
  const char* layer;     // script that builds the layer on the server
  const char* expectMaterial;   // object name the slot uses afterwards; "" for the clone
  const char* expectTextures[4];
};

class ShapeBaseSkinsApplyTest : public ShapeBaseSkinsTest, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P(ShapeBaseSkinsApplyTest, SlotGetsTheNamedMaterialOrABlendedClone) {
  const ApplyCase& c = GetParam();
  ghostIt();
  eval("Crate.AddDynamicSkinLayerTexture(Shirt, \"skins/b\", Blue); Crate.UpdateDynamicSkins();");
  server->sendPacket();
  ASSERT_EQ(ghostSlot(1), find("Blue"));
  Material* pants = ghostSlot(0);
  eval(c.setup);
  eval("Crate.ResetDynamicSkin(Shirt, \"skins/b\", Blue);");
  eval(c.layer);
  clearLines();
  eval("Crate.UpdateDynamicSkins();");
  server->sendPacket();
  EXPECT_TRUE(linesAt(ConsoleLogEntry::Error).empty());
  EXPECT_EQ(ghostSlot(0), pants);
  Material* used = ghostSlot(1);
  if (c.expectMaterial[0]) {
    EXPECT_EQ(used, find(c.expectMaterial));
    EXPECT_EQ(ghost->getDynamicSkinCloneCount(), 0u);
    return;
  }
  auto* clone = dynamic_cast<CustomMaterial*>(used);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(ghost->getDynamicSkinCloneCount(), 1u);
  EXPECT_STRCASEEQ(clone->getName(), "Blended");
  EXPECT_STRCASEEQ(clone->mapTo, "Blended");
  EXPECT_EQ(find("Blended"), nullptr);   // not registered: lookups never find it
  EXPECT_EQ(clone->getGroup(), Sim::getRootGroup());
  for (U32 i = 0; i < 4 && c.expectTextures[i]; i++)
    EXPECT_STRCASEEQ(clone->texFilename[i], c.expectTextures[i]) << i;
  EXPECT_STRCASEEQ(clone->texFilename[7], "skins/keep");   // slots past the layer's keep the template's
}

const ApplyCase kApplyCases[] = {
    // A named material the slot already uses changes nothing (and a later material replaces it).
    {"", "Crate.ResetDynamicSkin(Shirt, \"skins/a\", Blue);", "Blue", {}},
    {"", "Crate.ResetDynamicSkin(Shirt, \"skins/a\", Red);", "Red", {}},
    // A tag no slot carries, a missing template variable or a missing template leave the slot.
    {"", "Crate.ResetDynamicSkin(Hat, \"skins/a\", Red);", "Blue", {}},
    {"", "Crate.ResetDynamicSkin(Shirt, \"skins/a\", Blended);", "Blue", {}},
    {"$pref::DynamicSkins::MaterialTemplate_0 = NoSuch;", "Crate.ResetDynamicSkin(Shirt, \"skins/a\", Blended);",
     "Blue", {}},
    // Unset, the blend count is 0: template 0, with every texture of the layer.
    {"$pref::DynamicSkins::MaterialTemplate_0 = Blend0;",
     "Crate.ResetDynamicSkin(Shirt, \"skins/a\", Blended); Crate.AddDynamicSkinLayerTexture(Shirt, \"skins/b\", Blended);",
     "", {"skins/a", "skins/b"}},
    // Two blended at most: three textures use template 2 and all three reach the clone.
    {"$pref::DynamicSkins::MaxBlendedTextures = 2; $pref::DynamicSkins::MaterialTemplate_2 = Blend2;",
     "Crate.ResetDynamicSkin(Shirt, \"skins/a\", Blended); Crate.AddDynamicSkinLayerTexture(Shirt, \"skins/b\", Blended);"
     "Crate.AddDynamicSkinLayerTexture(Shirt, \"skins/red\", Blended);",
     "", {"skins/a", "skins/b", "skins/red"}},
};
INSTANTIATE_TEST_SUITE_P(Layers, ShapeBaseSkinsApplyTest, ::testing::ValuesIn(kApplyCases));

TEST_F(ShapeBaseSkinsTest, CloneFillsOnlyItsEightSlots) {
  ghostIt();
  eval("$pref::DynamicSkins::MaterialTemplate_0 = Blend0;");
  obj->resetDynamicSkin("Shirt", "skins/a", "Blended");
  for (int i = 1; i < 10; i++)
    obj->addDynamicSkinLayerTexture("Shirt", ("skins/t" + std::to_string(i)).c_str(), "Blended");
  eval("Crate.UpdateDynamicSkins();");
  server->sendPacket();
  ASSERT_EQ(ghost->getDynamicSkinLayers()[0].textures.size(), 10u);
  auto* clone = dynamic_cast<CustomMaterial*>(ghostSlot(1));
  ASSERT_NE(clone, nullptr);
  EXPECT_STRCASEEQ(clone->texFilename[0], "skins/a");
  EXPECT_STRCASEEQ(clone->texFilename[7], "skins/t7");
}

TEST_F(ShapeBaseSkinsTest, EachCloneIsFreedWhenReplacedAndWithTheObject) {
  ghostIt();
  eval("$pref::DynamicSkins::MaterialTemplate_0 = Blend0;");
  eval("Crate.AddDynamicSkinLayerTexture(Shirt, \"skins/a\", Blended); Crate.UpdateDynamicSkins();");
  server->sendPacket();
  SimObjectPtr<Material> first = ghostSlot(1);
  ASSERT_FALSE(first.isNull());
  const U32 rootSize = Sim::getRootGroup()->size();

  // Every update builds a fresh clone; the one it replaces goes.
  eval("Crate.UpdateDynamicSkins();");
  server->sendPacket();
  SimObjectPtr<Material> second = ghostSlot(1);
  EXPECT_TRUE(first.isNull());
  ASSERT_FALSE(second.isNull());
  EXPECT_EQ(Sim::getRootGroup()->size(), rootSize);
  EXPECT_EQ(ghost->getDynamicSkinCloneCount(), 1u);

  // A named material replacing it frees it too.
  eval("Crate.ResetDynamicSkin(Shirt, \"skins/b\", Red); Crate.UpdateDynamicSkins();");
  server->sendPacket();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(ghostSlot(1), find("Red"));
  EXPECT_EQ(ghost->getDynamicSkinCloneCount(), 0u);

  // The last clone goes with the ghost.
  eval("Crate.ResetDynamicSkin(Shirt, \"skins/b\", Blended); Crate.UpdateDynamicSkins();");
  server->sendPacket();
  SimObjectPtr<Material> third = ghostSlot(1);
  ASSERT_FALSE(third.isNull());
  obj->deleteObject();
  server->sendPacket();
  EXPECT_TRUE(third.isNull());
}

}  // namespace
