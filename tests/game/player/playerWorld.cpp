/*
 * Builds collision geometry from convex polygons and puts it, along with players, into the server
 * and client scenes for tests. A WorldBlock answers rays and polygon queries from one polygon
 * list, and the convex it hands to moving bodies reads that same list, so they all meet the same
 * surfaces. The block helpers end in addPolygons, which registers a server block and a client twin
 * and records the pair for clientTwin. Static shapes, zones, water and the mission area are made
 * by evaluating script and looking up the result.
 */
#include "game/player/playerWorld.h"

#include <cstdio>
#include <string>

#include "collision/abstractPolyList.h"
#include "collision/convex.h"
#include "console/console.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsShapeBuilder.h"

IMPLEMENT_CONOBJECT(WorldBlock);

namespace {
// Uses the first three points alone, so they must not lie on one line. Counter-clockwise order
// gives the outward side: on a +z face, +x crossed with +x+y points to +z.
VectorF polygonNormal(const std::vector<Point3F>& p) {
  VectorF n = mCross(p[1] - p[0], p[2] - p[0]);
  n.normalize();
  return n;
}

class WorldBlockConvex : public Convex {
 public:
  explicit WorldBlockConvex(WorldBlock* block) : mBlock(block) {}
  void getPolyList(AbstractPolyList* list) override {
    list->setTransform(nullptr, Point3F(1.0f));
    list->setObject(mBlock);
    for (const std::vector<Point3F>& poly : mBlock->getPolygons())
      list->addPoly(poly.data(), U32(poly.size()));
  }

 private:
  WorldBlock* mBlock;
};
}  // namespace

void WorldBlock::addPolygon(const std::vector<Point3F>& points) {
  mPolys.push_back(points);
  // The first polygon seeds the box with its own point, so bounds held earlier don't count. This
  // reads points[0], so a polygon must not be empty.
  Box3F box = mPolys.size() == 1 ? Box3F(points[0], points[0]) : getObjBox();
  for (const std::vector<Point3F>& poly : mPolys)
    for (const Point3F& p : poly)
      box.extend(p);
  setObjBox(box);
  resetWorldBox();
}

std::vector<std::vector<Point3F>> WorldBlock::boxFaces(const Box3F& b) {
  const Point3F& lo = b.minExtents;
  const Point3F& hi = b.maxExtents;
  // The winding matters: castRay drops faces met from behind, so a face listed the other way round
  // would let rays in from outside.
  return {
      {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}},  // -z
      {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},  // +z
      {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}},  // -x
      {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},  // +x
      {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},  // -y
      {{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}},  // +y
  };
}

void WorldBlock::addBox(const Box3F& b) {
  for (const std::vector<Point3F>& face : boxFaces(b))
    addPolygon(face);
}

// A block whose parent refuses it never reaches the scene.
bool WorldBlock::onAdd() { return Parent::onAdd() && addToScene(); }

void WorldBlock::onRemove() {
  removeFromScene();
  Parent::onRemove();
}

// Keeps the nearest hit over all polygons. Nothing is written to info unless a polygon is hit.
bool WorldBlock::castRay(const Point3F& start, const Point3F& end, RayInfo* info) {
  bool hit = false;
  for (const std::vector<Point3F>& poly : mPolys) {
    const VectorF n = polygonNormal(poly);
    const F32 d0 = mDot(n, start - poly[0]);
    const F32 d1 = mDot(n, end - poly[0]);
    // Front faces only, as a solid is seen from outside.
    if (!(d0 >= 0.0f && d1 < 0.0f))
      continue;
    // The test above makes the divisor positive. A ray from z = 3 to z = -1 through a floor at 0
    // has d0 = 3 and d1 = -1, so t = 0.75.
    const F32 t = d0 / (d0 - d1);
    // info->t is meaningful only after a first hit. On a tie the earlier polygon stays.
    if (hit && t >= info->t)
      continue;
    const Point3F p = start + (end - start) * t;
    bool inside = true;
    // The point must lie on the inner side of each edge, which is a valid test for convex polygons
    // only. The tolerance accepts points on an edge, so a ray at the seam of two faces still hits.
    for (size_t i = 0; i < poly.size() && inside; i++)
      inside = mDot(mCross(poly[(i + 1) % poly.size()] - poly[i], p - poly[i]), n) >= -1e-5f;
    if (!inside)
      continue;
    info->t = t;
    info->normal = n;
    info->point = p;
    info->object = this;
    info->material = 0;
    hit = true;
  }
  return hit;
}

// The box and sphere are ignored: the caller gets every polygon, and true means only that the
// block has some.
bool WorldBlock::buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&) {
  polyList->setTransform(nullptr, Point3F(1.0f));
  polyList->setObject(this);
  for (const std::vector<Point3F>& poly : mPolys)
    polyList->addPoly(poly.data(), U32(poly.size()));
  return !mPolys.empty();
}

void WorldBlock::buildConvex(const Box3F& box, Convex* convex) {
  // A body that already holds this block's convex must not get a second one, or it would collide
  // with the same polygons twice.
  if (!box.isOverlapped(getWorldBox()) || convex->findInWorkingList(this, UnknownConvexType))
    return;
  auto* cp = new WorldBlockConvex(this);
  cp->registerToObject(this);
  convex->addToWorkingList(cp);
}

// ---- the test world ---------------------------------------------------------------------------

void PlayerWorldTest::SetUp() {
  PlayerTest::SetUp();
  addFullShape("walker");
  walker = makeWalkerData("WalkerData");
  ASSERT_NE(walker, nullptr);
  scripts.define(nullptr, "PlayerImpact");
  scripts.define(nullptr, "PlayerLanding");
}

void PlayerWorldTest::TearDown() {
  // Only the pointers are dropped here; the blocks themselves sit in the root group.
  mTwins.clear();
  PlayerTest::TearDown();
}

PlayerData* PlayerWorldTest::makeWalkerData(const char* name, const char* fields) {
  const std::string body = std::string("shapeFile = \"shapes/walker.sbt\"; ") + fields;
  return makePlayerData(name, body.c_str());
}

WorldBlock* PlayerWorldTest::addPolygons(const Polygons& polys, U32 type) {
  WorldBlock* sides[2] = {nullptr, nullptr};
  for (S32 side = 0; side < 2; side++) {
    auto* block = new WorldBlock;
    block->setType(type);
    // The side and the polygons are set before registration, because onAdd puts the block into a
    // scene and needs its final side and bounds.
    if (side == 1)
      block->setClientSide();
    for (const std::vector<Point3F>& poly : polys)
      block->addPolygon(poly);
    if (!block->registerObject()) {
      delete block;
      return nullptr;
    }
    Sim::getRootGroup()->addObject(block);
    sides[side] = block;
  }
  mTwins.emplace_back(sides[0], sides[1]);
  return sides[0];
}

// Matches server blocks only, so passing a client twin gives null, as does a block that
// addPolygons didn't record.
WorldBlock* PlayerWorldTest::clientTwin(WorldBlock* block) const {
  for (const auto& twin : mTwins)
    if (twin.first == block)
      return twin.second;
  return nullptr;
}

WorldBlock* PlayerWorldTest::addBlock(const Box3F& box, U32 type) { return addPolygons(WorldBlock::boxFaces(box), type); }

WorldBlock* PlayerWorldTest::addFloor(F32 z) { return addBlock(Box3F(-100, -100, z - 1, 100, 100, z)); }

WorldBlock* PlayerWorldTest::addWall(F32 y, F32 height, U32 type) {
  return addBlock(Box3F(-10, y, 0, 10, y + 1, height), type);
}

WorldBlock* PlayerWorldTest::addStep(F32 y, F32 height) { return addBlock(Box3F(-10, y, 0, 10, y + 2, height)); }

WorldBlock* PlayerWorldTest::addSlope(F32 y0, F32 degrees) {
  const F32 len = 10.0f;
  // The height follows from the fixed length: 45 degrees rises to 10, and 30 degrees to about
  // 5.77. The angle must stay below 90.
  const F32 top = len * mTan(mDegToRad(degrees));
  const F32 y1 = y0 + len;
  // A wedge: bottom, sloped top, back wall and the two sides.
  return addPolygons({{{-10, y0, 0}, {-10, y1, 0}, {10, y1, 0}, {10, y0, 0}},
                      {{-10, y0, 0}, {10, y0, 0}, {10, y1, top}, {-10, y1, top}},
                      {{-10, y1, 0}, {-10, y1, top}, {10, y1, top}, {10, y1, 0}},
                      {{-10, y0, 0}, {-10, y1, top}, {-10, y1, 0}},
                      {{10, y0, 0}, {10, y1, 0}, {10, y1, top}}},
                     StaticObjectType | TerrainObjectType);
}

TSStatic* PlayerWorldTest::addStaticShape(const char* name, const Box3F& box, bool polySoupTimeHack,
                                          bool allowPlayerStep) {
  const std::string shape = std::string("static_") + name;
  addShape(shape, [box](TSShapeBuilder& b) {
    const S32 root = b.addNode("root", -1);
    b.addBoxMesh(b.addObject("body", root), b.addDetail("detail0", 0), box);
    b.addBoxMesh(b.addObject("col", root), b.addDetail("Collision-1", -1), box);
  });
  char script[512];
  std::snprintf(script, sizeof(script),
                "new TSStatic(%s) { shapeName = \"shapes/%s.sbt\"; usePolySoupTimeHack = %d; allowPlayerStep = %d; };",
                name, shape.c_str(), polySoupTimeHack, allowPlayerStep);
  Con::evaluate(script);
  TSStatic* obj = nullptr;
  Sim::findObject(name, obj);
  return obj;
}

// The position is the centre in x and y but the bottom in z. A box from (0, 0, 0) to (4, 4, 4)
// becomes position "2 2 0" with scale "4 4 4". addWater differs in using the minimum corner.
PhysicalZone* PlayerWorldTest::addZone(const Box3F& box, F32 velocityMod, F32 gravityMod) {
  const Point3F c = box.getCenter();
  const Point3F e = box.getExtents();
  char script[512];
  std::snprintf(script, sizeof(script),
                "return new PhysicalZone() { position = \"%g %g %g\"; scale = \"%g %g %g\"; velocityMod = %g;"
                " gravityMod = %g; };",
                c.x, c.y, box.minExtents.z, e.x, e.y, e.z, velocityMod, gravityMod);
  PhysicalZone* zone = nullptr;
  Sim::findObject(Con::evaluate(script), zone);
  return zone;
}

WaterBlock* PlayerWorldTest::addWater(const Box3F& box) {
  const Point3F& p = box.minExtents;
  const Point3F e = box.getExtents();
  char script[512];
  std::snprintf(script, sizeof(script), "return new WaterBlock() { position = \"%g %g %g\"; scale = \"%g %g %g\"; };",
                p.x, p.y, p.z, e.x, e.y, e.z);
  WaterBlock* water = nullptr;
  Sim::findObject(Con::evaluate(script), water);
  return water;
}

MissionArea* PlayerWorldTest::addMissionArea(S32 x, S32 y, S32 width, S32 height) {
  char script[256];
  std::snprintf(script, sizeof(script), "new MissionArea(GlobalMissionArea) { area = \"%d %d %d %d\"; };", x, y,
                width, height);
  Con::evaluate(script);
  MissionArea* area = nullptr;
  Sim::findObject("GlobalMissionArea", area);
  return area;
}

Player* PlayerWorldTest::placePlayer(PlayerData* data, const Point3F& pos, const char* name) {
  Player* player = makePlayer(data, name);
  if (!player)
    return nullptr;
  MatrixF at;
  at.setPosition(pos);
  player->setTransform(at);
  return player;
}

bool PlayerWorldTest::integrate(Player* player, const VectorF& velocity, F32 time) {
  // The velocity goes in first so that both the gathering of contacts and the move see it.
  // updatePos then works against the set just gathered.
  player->setVelocity(velocity);
  player->updateWorkingCollisionSet();
  return player->updatePos(time);
}

Player* PlayerWorldTest::clientCopy(Player* player) {
  if (!server)
    startConnections();
  return ghostAfterPackets(player);
}
