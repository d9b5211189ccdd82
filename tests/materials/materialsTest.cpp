/*
 * Takes script-declared shaders, materials and custom materials through to the objects the
 * renderer uses. Tests declare objects with Con::evaluate, look up the C++ object by name and
 * compare it with what the console reads back. Data runs from script fields to texture names, from
 * a named material to an instance whose textures load in init, and from a list of names to one
 * instance per slot. Device, console and resource manager are state shared between tests, so the
 * fixture resets them around each one, and texture names resolve only under the root that SetUp
 * sets.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/sim/sim.h"
#include "core/resManager.h"
#include "fixtures/consoleTestFixture.h"
#include "gfx/gfxDevice.h"
#include "materials/customMaterial.h"
#include "materials/matInstance.h"
#include "materials/materialList.h"
#include "materials/shaderData.h"

namespace fs = std::filesystem;

// Console and device fresh per test, and a directory of tiny textures the materials name.
class MaterialsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    GFXDevice::resetState();
    // The process id keeps test processes that run at the same time out of each other's directory.
    // Tests within one process reuse the path, so TearDown has to remove it.
    dir = fs::temp_directory_path() / ("materialsTest_" + std::to_string(::getpid()));
    fs::create_directories(dir / "skins");
    for (const char* name : {"skins/red.img", "skins/blue.img", "skins/green.img"})
      std::ofstream(dir / name) << "IMG 16 8\n";
    // Resources from an earlier root are dropped before the new root is set.
    ResourceManager->reset();
    ResourceManager->setRoot(dir.string().c_str());
  }
  void TearDown() override {
    ResourceManager->reset();
    fs::remove_all(dir);
    ConsoleTest::TearDown();
    GFXDevice::resetState();
  }
  // Goes through a console variable, so the result is the text form of the value: a pixVersion
  // written as 2.0 comes back as "2". Expressions must not contain an unescaped statement end,
  // since a semicolon is appended here.
  static std::string eval(const std::string& expr) {
    Con::evaluate(("$materialsTestResult = " + expr + ";").c_str());
    return Con::getVariable("$materialsTestResult");
  }
  template <class T>
  static T* find(const char* name) {
    // Starting from null means a lookup that finds nothing of type T gives null. A derived type
    // matches too: a CustomMaterial can be found as a Material.
    T* obj = nullptr;
    Sim::findObject(name, obj);
    return obj;
  }
  fs::path dir;
};

TEST_F(MaterialsTest, ShaderDataFieldsAndTheShaderMadeOnFirstUse) {
  Con::evaluate(
      "new ShaderData(FxWaves) { DXVertexShaderFile = \"shaders/wavesV.hlsl\";"
      " DXPixelShaderFile = \"shaders/wavesP.hlsl\"; pixVersion = 2.0; };");
  ShaderData* sd = find<ShaderData>("FxWaves");
  ASSERT_NE(sd, nullptr);
  EXPECT_EQ(eval("FxWaves.DXPixelShaderFile"), "shaders/wavesP.hlsl");
  EXPECT_EQ(eval("FxWaves.pixVersion"), "2");
  EXPECT_EQ(sd->getShader(), nullptr) << "nothing is made at registration";

  ASSERT_TRUE(sd->initShader());
  GFXShader* shader = sd->getShader();
  ASSERT_NE(shader, nullptr);
  EXPECT_STREQ(shader->getVertexFile(), "shaders/wavesV.hlsl");
  EXPECT_STREQ(shader->getPixelFile(), "shaders/wavesP.hlsl");
  EXPECT_EQ(shader->getPixVersion(), 2.0f);
  EXPECT_TRUE(sd->initShader());
  EXPECT_EQ(sd->getShader(), shader) << "made once";

  // Making a shader does not select it; process() is what sets it as the device's current shader.
  shader->process();
  EXPECT_EQ(GFX->getShader(), shader);
}

TEST_F(MaterialsTest, ShaderDataWithoutAShaderObject) {
  Con::evaluate("new ShaderData(Broken) { DXPixelShaderFile = \"p.hlsl\"; };");
  ShaderData* sd = find<ShaderData>("Broken");
  ASSERT_NE(sd, nullptr);
  // The injected failure is spent by a single creation, so the first initShader fails and the
  // second succeeds with nothing cleared in between.
  GFX->injectCreationFailure(GFXCreateKind::Shader);
  EXPECT_FALSE(sd->initShader());
  EXPECT_EQ(sd->getShader(), nullptr);
  // No vertex file was set, so its name shows up as the empty pair of quotes.
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      "GFXDevice::createShader: cannot create a shader from '' and 'p.hlsl'"));
  EXPECT_TRUE(sd->initShader()) << "a later use tries again";

  // A device without shader support makes none, quietly.
  Con::evaluate("new ShaderData(NoSupport);");
  GFX->setAdapterType(OpenGL);
  // Earlier output is dropped so that the emptiness check covers initShader alone.
  clearLines();
  EXPECT_FALSE(find<ShaderData>("NoSupport")->initShader());
  EXPECT_TRUE(lines().empty());
}

TEST_F(MaterialsTest, MaterialFieldsThroughTheConsole) {
  Con::evaluate(
      "new Material(Shirt) { baseTex[1] = \"skins/red\"; baseTex[2] = \"skins/blue\"; mapTo = \"shirtTag\"; "
      "};");
  Material* mat = find<Material>("Shirt");
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(eval("Shirt.baseTex[1]"), "skins/red");
  EXPECT_EQ(eval("Shirt.baseTex[0]"), "");
  EXPECT_EQ(eval("Shirt.mapTo"), "shirtTag");
  // Slot 0 is empty, so the diffuse name is the first slot that has one: slot 1 here, and slot 2
  // once slot 1 is cleared below.
  EXPECT_STREQ(mat->getDiffuseTextureName(), "skins/red");

  Con::evaluate("Shirt.baseTex[1] = \"\";");
  EXPECT_STREQ(mat->getDiffuseTextureName(), "skins/blue");
  Con::evaluate("new Material(Bare);");
  // With no slot filled the result is null rather than an empty string, so callers must test the
  // pointer.
  EXPECT_EQ(find<Material>("Bare")->getDiffuseTextureName(), nullptr);
}

TEST_F(MaterialsTest, CustomMaterialSlotsAndCopy) {
  Con::evaluate(
      "new CustomMaterial(Blend2) { texture[0] = \"skins/red\"; texture[7] = \"skins/green\";"
      " shader = \"FxWaves\"; mapTo = \"blendTag\"; };");
  CustomMaterial* tmpl = find<CustomMaterial>("Blend2");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(eval("Blend2.texture[7]"), "skins/green");
  EXPECT_EQ(eval("Blend2.shader"), "FxWaves");
  EXPECT_NE(find<Material>("Blend2"), nullptr) << "a custom material is a material";

  // The clone is never registered with Sim, which is why the test ends it with a plain delete
  // instead of deleteObject.
  CustomMaterial* clone = new CustomMaterial();
  *clone = *tmpl;
  clone->assignName("PlayerSkin");
  clone->mapTo = StringTable->insert("PlayerSkin");
  EXPECT_STREQ(clone->texFilename[0], "skins/red");
  EXPECT_STREQ(clone->texFilename[7], "skins/green");
  EXPECT_STREQ(clone->mShaderDataName, "FxWaves");
  EXPECT_STREQ(tmpl->getName(), "Blend2") << "the copy leaves the template's identity alone";
  EXPECT_STREQ(tmpl->mapTo, "blendTag");
  EXPECT_FALSE(clone->isProperlyAdded());
  // No baseTex is set on the template, so this name can only come from texture[0].
  EXPECT_STREQ(clone->getDiffuseTextureName(), "skins/red");
  delete clone;
}

TEST_F(MaterialsTest, MatInstanceFromAMaterialName) {
  Con::evaluate("new Material(Shirt) { baseTex[0] = \"skins/red\"; baseTex[1] = \"skins/missing\"; };");
  Con::evaluate("new CustomMaterial(Cloth) { texture[0] = \"skins/blue\"; baseTex[0] = \"skins/red\"; };");
  Con::evaluate("new ShaderData(NotAMaterial);");

  // An object of another class, an unknown name and an empty name all give null, so a caller needs
  // just one check.
  EXPECT_EQ(MatInstance::createForName("NotAMaterial"), nullptr);
  EXPECT_EQ(MatInstance::createForName("Nobody"), nullptr);
  EXPECT_EQ(MatInstance::createForName(""), nullptr);

  // The caller owns the new instance. It holds no usable state until init, which without arguments
  // takes the default features and the shape vertex format.
  std::unique_ptr<MatInstance> shirt(MatInstance::createForName("Shirt"));
  ASSERT_NE(shirt, nullptr);
  EXPECT_FALSE(shirt->isInitialized());
  shirt->init();
  EXPECT_TRUE(shirt->isInitialized());
  EXPECT_EQ(shirt->getFeatures(), MatInstance::DefaultFeatures);
  EXPECT_EQ(shirt->getVertexFormat(), MatInstance::ShapeVertexFormat);
  ASSERT_NE(shirt->getTexture(0), nullptr);
  EXPECT_EQ(shirt->getTexture(0)->getProfile(), &GFXDefaultStaticDiffuseProfile);
  // The width is the 16 from the "IMG 16 8" text that SetUp writes. The material names the texture
  // without its extension.
  EXPECT_EQ(shirt->getTexture(0)->getWidth(), 16u);
  EXPECT_EQ(shirt->getTexture(1), nullptr) << "a texture that fails to load leaves its stage empty";
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error,
                      "GFXDevice::createTextureFromFile: cannot find texture 'skins/missing'"));

  // A custom material's stages come from its "texture" slots.
  std::unique_ptr<MatInstance> cloth(MatInstance::createForName("Cloth"));
  ASSERT_NE(cloth, nullptr);
  // Cloth names blue in texture[0] and red in baseTex[0], so the path check below shows which of
  // the two was used. The 7 is only passed through to getVertexFormat.
  cloth->init(MatInstance::FeatureBaseTex, 7);
  ASSERT_NE(cloth->getTexture(0), nullptr);
  EXPECT_NE(std::string(cloth->getTexture(0)->getPath()).find("blue"), std::string::npos);
  EXPECT_EQ(cloth->getVertexFormat(), 7u);

  // The instance does not keep a deleted material alive.
  find<Material>("Shirt")->deleteObject();
  // The instance outlives its material and then reports null, so getMaterial has to be checked on
  // each use.
  EXPECT_EQ(shirt->getMaterial(), nullptr);
}

TEST_F(MaterialsTest, MaterialListSlotsMapAndCopy) {
  Con::evaluate("new Material(Shirt) { baseTex[0] = \"skins/red\"; };");
  MaterialList list;
  list.push_back("shirt");  // names match ignoring case
  list.push_back("");
  list.push_back("NoSuchMaterial");
  ASSERT_EQ(list.size(), 3u);
  // Each name that resolves gets an instance that is already initialized. Empty and unknown names
  // keep their slot with a null instance, so slot numbers still match the order of the names;
  // index 3, past the end, gives null as well.
  list.mapMaterials();
  ASSERT_NE(list.getMaterialInst(0), nullptr);
  EXPECT_EQ(list.getMaterialInst(0)->getMaterial(), find<Material>("Shirt"));
  EXPECT_TRUE(list.getMaterialInst(0)->isInitialized());
  EXPECT_EQ(list.getMaterialInst(1), nullptr);
  EXPECT_EQ(list.getMaterialInst(2), nullptr);
  EXPECT_EQ(list.getMaterialInst(3), nullptr);

  GFXTexHandle tex("skins/red", &GFXDefaultStaticDiffuseProfile);
  ASSERT_TRUE(tex.isValid());
  list.setTexture(0, tex);
  // A copy gets new instances but shares the texture objects, hence unequal instance pointers and
  // equal texture pointers. Names that never resolved are copied too.
  MaterialList copy(list);
  ASSERT_NE(copy.getMaterialInst(0), nullptr);
  EXPECT_NE(copy.getMaterialInst(0), list.getMaterialInst(0)) << "each list owns its instances";
  EXPECT_EQ(copy.getMaterial(0).getPointer(), tex.getPointer());
  EXPECT_STREQ(copy.getMaterialName(2), "NoSuchMaterial");

  // Replacing an instance frees the old one; out of range the new one is freed (sanitizer checks).
  list.setMaterialInst(0, nullptr);
  EXPECT_EQ(list.getMaterialInst(0), nullptr);
  list.setMaterialInst(9, MatInstance::createForName("Shirt"));
  EXPECT_TRUE(list.getMaterial(9).isNull());
}
