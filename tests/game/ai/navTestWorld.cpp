/*
 * Supplies the navigation tests with a rectangular grid of linked markers and with a wall that
 * rays can hit. The grid is only script text, which the caller has to evaluate; the wall is a
 * scene object that answers ray and convex queries from its object box.
 */
#include "game/ai/navTestWorld.h"

#include "collision/boxConvex.h"
#include "console/sim/sim.h"
#include "console/sim/simSet.h"
#include "sceneGraph/objectTypes.h"

namespace {
std::string nodeName(S32 x, S32 y) { return "N" + std::to_string(x) + "_" + std::to_string(y); }
}  // namespace

std::string navGridScript(const char* graph, S32 w, S32 h, F32 spacing, const std::string& extra) {
  std::string script = std::string("new NavGraph(") + graph + ") {";
  // Markers are written row by row, so node (x, y) has member index y * w + x.
  for (S32 y = 0; y < h; y++)
    for (S32 x = 0; x < w; x++) {
      std::string c;
      if (x > 0) c += nodeName(x - 1, y) + " ";
      if (x < w - 1) c += nodeName(x + 1, y) + " ";
      if (y > 0) c += nodeName(x, y - 1) + " ";
      if (y < h - 1) c += nodeName(x, y + 1);
      script += " new NavMarker(" + nodeName(x, y) + ") { position = \"" + std::to_string(F32(x) * spacing) + " " +
                std::to_string(F32(y) * spacing) + " 0\"; Connections = \"" + c + "\"; };";
    }
  return script + extra + " };";
}

IMPLEMENT_CONOBJECT(SightWall);

SightWall::SightWall() { mTypeMask |= StaticObjectType; }

bool SightWall::onAdd() {
  if (!Parent::onAdd())
    return false;
  addToScene();
  return true;
}

bool SightWall::castRay(const Point3F& start, const Point3F& end, RayInfo* info) {
  return getObjBox().collideLine(start, end, &info->t, &info->normal);
}

void SightWall::buildConvex(const Box3F& box, Convex* convex) { BoxConvex::addObjectBox(this, box, convex); }

SightWall* SightWall::place(const Point3F& pos, const Box3F& box, U32 type) {
  SightWall* wall = new SightWall;
  // Replaces the type bits set by the constructor, so a wall can also be something other than
  // static.
  wall->mTypeMask = type;
  MatrixF mat;
  mat.setPosition(pos);
  wall->setTransform(mat);
  wall->setObjBox(box);
  // A refused wall belongs to no group yet, so it is deleted here and the caller gets null.
  if (!wall->registerObject()) {
    delete wall;
    return nullptr;
  }
  Sim::getRootGroup()->addObject(wall);
  return wall;
}
