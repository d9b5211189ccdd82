/*
 * Feeds synthetic shapes to the resource manager and records what a shape object packs and draws,
 * so tests can check both. The map behind ShapeBaseTest::shapes() ties it together: addShape fills
 * it, the volume offers a file for each key in it, and that file's bytes are the key itself. When
 * the manager loads such a file, constructTestShape reads the key back and runs the stored
 * builder. A shape must therefore be added before a datablock names it.
 */
#include "game/shapeBaseFixture.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"
#include "game/fx/debris.h"
#include "sfx/sfxSystem.h"
#include "ts/tsShapeBuilder.h"
#include "ts/tsShapeInstance.h"

IMPLEMENT_CONOBJECT(ShapeBaseProbe);

U32 ShapeBaseProbe::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  packedMasks.push_back(mask);
  return Parent::packUpdate(conn, mask, stream);
}

void ShapeBaseProbe::prepShapeRender(SceneState* state, S32 imageSlot) {
  // Stored before the parent call, so the error kept is the one in force on entry.
  preparedDraws.push_back({imageSlot, tsGlobals().screenError});
  Parent::prepShapeRender(state, imageSlot);
}

namespace {
// The file's bytes are the shape's key; the shape itself is built in code.
ResourceInstance* constructTestShape(Stream& stream) {
  std::string key(stream.getStreamSize(), '\0');
  if (!key.empty())
    stream.read(U32(key.size()), key.data());
  auto it = ShapeBaseTest::shapes().find(key);
  if (it == ShapeBaseTest::shapes().end())
    return nullptr;
  TSShapeBuilder builder;
  it->second.build(builder);
  std::string error;
  TSShape* shape = builder.finish(&error);
  // A null shape skips the adjuster and is passed on as a failed load.
  if (shape && it->second.adjust)
    it->second.adjust(*shape);
  return shape;
}

class TestShapeVolume : public ResourceVolume {
 public:
  bool findFile(const char* path, std::string* actualPath) override {
    std::string p(path);
    const std::string prefix = "shapes/";
    // The prefix ends in '/' and the suffix starts with '.', so the two cannot overlap and the key
    // length below cannot wrap under zero. "shapes/.sbt" gives an empty key.
    if (p.rfind(prefix, 0) != 0 || p.size() < 4 || p.substr(p.size() - 4) != ".sbt")
      return false;
    const std::string key = p.substr(prefix.size(), p.size() - prefix.size() - 4);
    if (!ShapeBaseTest::shapes().count(key))
      return false;
    *actualPath = p;
    return true;
  }
  bool readFile(const char* actualPath, std::vector<U8>* bytes) override {
    std::string p(actualPath);
    // Drops the 7 characters of "shapes/" and the 4 of ".sbt": "shapes/gun.sbt" has 14, which
    // leaves 3, "gun".
    const std::string key = p.substr(7, p.size() - 11);
    bytes->assign(key.begin(), key.end());
    return true;
  }
};
TestShapeVolume sVolume;
}  // namespace

std::map<std::string, ShapeBaseTest::ShapeMaker>& ShapeBaseTest::shapes() {
  static std::map<std::string, ShapeMaker> map;
  return map;
}

void ShapeBaseTest::SetUp() {
  LoopbackTest::SetUp();
  ShapeBase::resetGlobals();
  resetTSGlobals();
  SFXSystem::reset();
  shapes().clear();
  ResourceManager->reset();
  ResourceManager->registerExtension(".sbt", constructTestShape);
  ResourceManager->mountVolume(&sVolume);
}

void ShapeBaseTest::TearDown() {
  LoopbackTest::TearDown();
  ResourceManager->unmountVolume(&sVolume);
  ResourceManager->reset();
  SFXSystem::reset();
  shapes().clear();
}

void ShapeBaseTest::addShape(const std::string& name, BuildFn build, AdjustFn adjust) {
  shapes()[name] = ShapeMaker{std::move(build), std::move(adjust)};
}

void ShapeBaseTest::addBoxShape(const std::string& name, const Box3F& box) {
  addShape(name, [box](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    const S32 detail = b.addDetail("detail0", 0);
    const S32 obj = b.addObject("body", root);
    b.addBoxMesh(obj, detail, box);
  });
}

ShapeBaseData* ShapeBaseTest::makeShapeData(const char* name, const char* body) {
  std::string script = std::string("datablock ShapeBaseData(") + name + ") { " + body + " };";
  Con::evaluate(script.c_str());
  ShapeBaseData* data = nullptr;
  Sim::findObject(name, data);
  return data;
}

ShapeBaseProbe* ShapeBaseTest::makeShape(ShapeBaseData* data, const char* name) {
  return registerInRoot(new ShapeBaseProbe, data, name);
}

ShapeBaseProbe* ShapeBaseTest::ghostOfShape(ShapeBase* obj) const {
  const S32 index = server->getGhostIndex(obj);
  return index < 0 ? nullptr : dynamic_cast<ShapeBaseProbe*>(client->resolveGhost(index));
}

// An empty result means the packet did not update the object, since masks from earlier packets are
// cleared first.
std::vector<U32> ShapeBaseTest::sendAndCollect(ShapeBaseProbe* obj) {
  obj->packedMasks.clear();
  server->sendPacket();
  return obj->packedMasks;
}

// Probes the 5000 ids from DynamicObjectIdFirst on; pieces with ids beyond that range are not
// collected.
std::vector<Debris*> allDebris() {
  std::vector<Debris*> found;
  for (SimObjectId id = DynamicObjectIdFirst; id < DynamicObjectIdFirst + 5000; id++) {
    Debris* d = nullptr;
    if (Sim::findObject(id, d))
      found.push_back(d);
  }
  return found;
}
