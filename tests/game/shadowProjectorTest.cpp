// The shadow projector's receiver search: which objects inside the projector's box give their
// polygons to the receiver list, and whether those polygons are marked as receiving the shadow,
// for each kind of object with $pref::shadows unset, off and on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collision/abstractPolyList.h"
#include "console/console.h"
#include "core/resManager.h"
#include "game/gameTestObjects.h"
#include "sceneGraph/objectTypes.h"
#include "game/shadowProjector.h"
#include "game/tsStatic.h"
#include "sceneGraph/container.h"
#include "ts/tsShapeLoader.h"

namespace {
// Any ".tst" path is a 2 x 2 x 2 box shape standing on the origin.
class BoxShapeVolume : public ResourceVolume {
 public:
  bool findFile(const char* path, std::string* actualPath) override {
    const std::string p(path);
    if (p.size() < 4 || p.compare(p.size() - 4, 4, ".tst") != 0) return false;
    *actualPath = p;
    return true;
  }
  bool readFile(const char*, std::vector<U8>* bytes) override {
    static const char kBox[] =
        "tsshape 1\n"
        "node root - 0 0 0\n"
        "detail detail0 0\n"
        "detail Collision-1 -1\n"
        "object Box root\n"
        "object Col root\n"
        "mesh Box detail0\n"
        "box -1 -1 0 1 1 2\n"
        "end\n"
        "mesh Col Collision-1\n"
        "box -1 -1 0 1 1 2\n"
        "end\n";
    bytes->assign(kBox, kBox + sizeof(kBox) - 1);
    return true;
  }
};

// A scene object of any type whose geometry is its object box (the same box as the shapes).
class ShadowTestBody : public SceneObject {
  typedef SceneObject Parent;

 public:
  explicit ShadowTestBody(U32 type) { mTypeMask = type; }
  bool onAdd() override {
    if (!Parent::onAdd()) return false;
    setObjBox(Box3F(-1, -1, 0, 1, 1, 2));
    resetWorldBox();
    addToScene();
    return true;
  }
  void onRemove() override {
    removeFromScene();
    Parent::onRemove();
  }
  bool buildPolyList(AbstractPolyList* list, const Box3F&, const SphereF&) override {
    list->setTransform(&getTransform(), getScale());
    list->setObject(this);
    list->addBox(getObjBox());
    return true;
  }
};

class ShadowProjectorTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    resetShadowLighting();
    ResourceManager->registerExtension(".tst", constructTSShape);
    ResourceManager->mountVolume(&volume);
    // Reaches past the objects on every side, so the lists hold whole boxes.
    projector.setBox(Box3F(-5, -5, -1, 5, 5, 5));
  }
  void TearDown() override {
    projector.getReceiverList().clear();
    resetShadowLighting();
    GameTest::TearDown();
    ResourceManager->unmountVolume(&volume);
  }

  SceneObject* makeShape(const char* shapeName) {
    std::string script = std::string("return new TSStatic() { shapeName = \"") + shapeName + "\"; };";
    SceneObject* obj = nullptr;
    EXPECT_TRUE(Sim::findObject(Con::evaluate(script.c_str()), obj)) << shapeName;
    return obj;
  }
  SceneObject* makeBody(U32 type) {
    ShadowTestBody* body = new ShadowTestBody(type);
    EXPECT_TRUE(body->registerObject());
    return body;
  }
  // The receiver marks of the list after a search of every type.
  std::vector<U8> search() {
    projector.findReceivers(gServerContainer, 0xFFFFFFFF);
    const ShadowReceiverList& list = projector.getReceiverList();
    EXPECT_EQ(list.mReceiverMarks.size(), list.mPolyList.size());
    return list.mReceiverMarks;
  }

  BoxShapeVolume volume;
  ShadowProjector projector;
};

enum class Outcome { Nothing, Receives, OccludesOnly, Mixed };
std::ostream& operator<<(std::ostream& os, Outcome o) {
  static const char* const names[] = {"nothing", "receives", "occludes only", "mixed"};
  return os << names[S32(o)];
}
Outcome outcomeOf(const std::vector<U8>& marks) {
  if (marks.empty()) return Outcome::Nothing;
  bool any = false, all = true;
  for (U8 m : marks) {
    any |= m != 0;
    all &= m != 0;
  }
  return all ? Outcome::Receives : (any ? Outcome::Mixed : Outcome::OccludesOnly);
}
// The box body gives its six faces, the box shape twelve triangles.
const std::vector<U8> kBodyReceives(6, 1);
const std::vector<U8> kBodyOccludes(6, 0);
const std::vector<U8> kShapeReceives(12, 1);

TEST_F(ShadowProjectorTest, ReceiverTableOfObjectKindsAndShadowSetting) {
  struct Kind {
    const char* what;
    const char* shapeName;  // a TSStatic of this shape, or else a body of `type`
    U32 type;
    Outcome whenOn;  // with $pref::shadows on
  } kinds[] = {
      {"static shape", "shapes/rock.tst", 0, Outcome::Receives},
      {"static shape of a collision mesh", "shapes/wall_colmesh.tst", 0, Outcome::Nothing},
      {"colmesh in another case is not a collision mesh", "shapes/wall_ColMesh.tst", 0, Outcome::Receives},
      {"static object of another class", nullptr, StaticObjectType, Outcome::Nothing},
      {"static TS object of another class", nullptr, StaticTSObjectType, Outcome::Nothing},
      {"static bit together with a receiver bit", nullptr, StaticObjectType | TerrainObjectType, Outcome::Nothing},
      {"terrain", nullptr, TerrainObjectType, Outcome::Receives},
      {"interior", nullptr, InteriorObjectType, Outcome::Receives},
      {"static-shape type of another class", nullptr, StaticShapeObjectType, Outcome::Receives},
      {"player", nullptr, PlayerObjectType, Outcome::OccludesOnly},
      {"item", nullptr, ItemObjectType, Outcome::OccludesOnly},
  };
  struct Setting {
    const char* value;  // nullptr: never set
    bool on;
  } settings[] = {{nullptr, false}, {"0", false}, {"1", true}, {"true", true}, {"false", false}};

  for (const Kind& kind : kinds) {
    SceneObject* obj = kind.shapeName ? makeShape(kind.shapeName) : makeBody(kind.type);
    ASSERT_NE(obj, nullptr) << kind.what;
    for (const Setting& setting : settings) {
      SCOPED_TRACE(std::string(kind.what) + ", $pref::shadows = " + (setting.value ? setting.value : "(unset)"));
      if (setting.value)
        Con::setVariable("$pref::shadows", setting.value);
      else
        Con::setVariable("$pref::shadows", "");
      EXPECT_EQ(outcomeOf(search()), setting.on ? kind.whenOn : Outcome::Nothing);
    }
    obj->deleteObject();
  }
}

TEST_F(ShadowProjectorTest, ReceiverMaskOfTheLightingSystemDecidesForMovingObjects) {
  Con::evaluate("$pref::shadows = 1;");
  makeBody(PlayerObjectType);
  EXPECT_EQ(search(), kBodyOccludes);
  shadowLighting().shadowReceiverTypeMask |= PlayerObjectType;
  EXPECT_EQ(search(), kBodyReceives);
  // The mask plays no part for static geometry.
  shadowLighting().shadowReceiverTypeMask = 0;
  makeShape("shapes/rock.tst");
  std::vector<U8> expected = kBodyOccludes;
  expected.insert(expected.end(), kShapeReceives.begin(), kShapeReceives.end());
  EXPECT_EQ(search(), expected);
}

TEST_F(ShadowProjectorTest, MarkReturnsToReceiverAfterEachObject) {
  Con::evaluate("$pref::shadows = 1;");
  // In the container's order: an occluder, a refused static object, then a receiver.
  makeBody(PlayerObjectType);
  makeBody(StaticObjectType);
  makeShape("shapes/rock.tst");
  std::vector<U8> expected = kBodyOccludes;
  expected.insert(expected.end(), kShapeReceives.begin(), kShapeReceives.end());
  EXPECT_EQ(search(), expected);
  EXPECT_TRUE(projector.getReceiverList().mMarkReceivers);
  // Every polygon kept is one the object gave, recorded with its object.
  for (const StoredPolyList::Poly& poly : projector.getReceiverList().mPolyList)
    EXPECT_NE(poly.object, nullptr);
}

TEST_F(ShadowProjectorTest, OnlyWhatLiesInsideTheBoxIsKept) {
  Con::evaluate("$pref::shadows = 1;");
  SceneObject* body = makeBody(TerrainObjectType);
  // A box clear of the object: the callback itself refuses it, whoever calls it.
  projector.setBox(Box3F(10, 10, 0, 12, 12, 2));
  projector.getReceiverList().setBoxPlanes(projector.getBox());
  ShadowProjector::shadowReceiverCallback(body, &projector);
  EXPECT_TRUE(projector.getReceiverList().isEmpty());

  // A box over the top half: the sides are cut at z = 1, the bottom face is gone.
  projector.setBox(Box3F(-5, -5, 1, 5, 5, 5));
  EXPECT_EQ(search(), std::vector<U8>(5, 1));
  for (const Point3F& v : projector.getReceiverList().mVertexList) EXPECT_GE(v.z, 1.0f - 1e-4f);
}
}  // namespace
