#pragma once
// A small world for the players to move in: blocks of convex polygons (floors, walls, steps,
// slopes) typed as the test wants, a static shape with the polygon-soup flags, a physical zone, a
// water block and the mission area, in the server scene (and, through the ghosts, the client's).

#include <utility>
#include <vector>

#include "game/missionArea.h"
#include "game/physicalZone.h"
#include "game/player/playerFixture.h"
#include "game/tsStatic.h"
#include "game/waterBlock.h"
#include "sceneGraph/objectTypes.h"

// Static geometry as convex polygons in world space (the block's transform stays the identity),
// counter-clockwise seen from outside. It hands moving bodies one convex of all its polygons and
// answers rays and polygon queries with them.
class WorldBlock : public SceneObject {
  typedef SceneObject Parent;

 public:
  DECLARE_CONOBJECT(WorldBlock);
  WorldBlock() { mTypeMask = StaticObjectType | TerrainObjectType; }
  void setType(U32 mask) { mTypeMask = mask; }
  // Before registration: the block joins the client scene instead of the server's.
  void setClientSide() { mNetFlags.set(IsGhost); }
  void addPolygon(const std::vector<Point3F>& points);
  void addBox(const Box3F& box);
  // The six faces of a box, outward.
  static std::vector<std::vector<Point3F>> boxFaces(const Box3F& box);
  const std::vector<std::vector<Point3F>>& getPolygons() const { return mPolys; }

  bool onAdd() override;
  void onRemove() override;
  bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
  bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
  void buildConvex(const Box3F& box, Convex* convex) override;

 private:
  std::vector<std::vector<Point3F>> mPolys;
};

class PlayerWorldTest : public PlayerTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The player's box is 1 x 1 x 2.3 with its feet at its position; "walker" has every action.
  PlayerData* makeWalkerData(const char* name, const char* fields = "");

  // Blocks, registered, in the server scene with a twin in the client scene (blocks are not
  // ghosted); default type static terrain. The server block is returned.
  WorldBlock* addBlock(const Box3F& box, U32 type = StaticObjectType | TerrainObjectType);
  // 200 x 200 with its top at z.
  WorldBlock* addFloor(F32 z = 0.0f);
  // A wall across x from y to y + 1, standing on the floor.
  WorldBlock* addWall(F32 y, F32 height = 2.0f, U32 type = StaticObjectType | InteriorObjectType);
  // A ledge of the given height across x from y to y + 2.
  WorldBlock* addStep(F32 y, F32 height = 0.4f);
  // A ramp rising along +y from y0 at the given angle (degrees), 20 wide and 10 long.
  WorldBlock* addSlope(F32 y0, F32 degrees);
  // The client twin of a block.
  WorldBlock* clientTwin(WorldBlock* block) const;
  // A static shape of one collision box; null when refused.
  TSStatic* addStaticShape(const char* name, const Box3F& box, bool polySoupTimeHack, bool allowPlayerStep = true);
  PhysicalZone* addZone(const Box3F& box, F32 velocityMod, F32 gravityMod = 1.0f);
  WaterBlock* addWater(const Box3F& box);
  // "GlobalMissionArea" with the rectangle x y width height.
  MissionArea* addMissionArea(S32 x, S32 y, S32 width, S32 height);

  // A server player standing at pos.
  Player* placePlayer(PlayerData* data, const Point3F& pos, const char* name = nullptr);
  // The player's client copy (the connections start with the first call); null when none.
  Player* clientCopy(Player* player);
  // One integration step as the tick runs it: the working set, then the move at this velocity.
  bool integrate(Player* player, const VectorF& velocity, F32 time = Player::TickSec);

  using Polygons = std::vector<std::vector<Point3F>>;
  // A block of these polygons in both scenes.
  WorldBlock* addPolygons(const Polygons& polys, U32 type = StaticObjectType | TerrainObjectType);

  PlayerData* walker = nullptr;

 private:
  std::vector<std::pair<WorldBlock*, WorldBlock*>> mTwins;
};
