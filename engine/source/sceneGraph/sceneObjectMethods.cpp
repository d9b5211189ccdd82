// Script methods every scene object answers: its right-hand axis, and moving it without turning it.

#include <cstdio>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "sceneGraph/sceneObject.h"

ConsoleMethod(SceneObject, getRightVector, const char*, 2, 2,
              "Returns a vector indicating the direction this object is facing.") {
  Point3F right;
  object->getTransform().getColumn(0, &right);
  char* buf = Con::getReturnBuffer(100);
  dSprintf(buf, 100, "%g %g %g", right.x, right.y, right.z);
  return buf;
}

ConsoleMethod(SceneObject, setPosition, void, 3, 3, "PathCamera.setPosition(pos);") {
  // Components the text leaves out are taken as 0.
  Point3F pos(0.0f, 0.0f, 0.0f);
  dSscanf(argv[2], "%f %f %f", &pos.x, &pos.y, &pos.z);
  MatrixF mat = object->getTransform();
  mat.setPosition(pos);
  // Through the virtual, so objects that do more on a move (cameras, players) do all of it.
  object->setTransform(mat);
}
