// The script methods of "AIPlayer".

#include <cstdio>

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/ai/aiPlayer.h"
#include "game/ai/navGraph.h"

namespace {
// "x y z" with missing parts 0.
Point3F pointArg(const char* text) {
  // The zeros stay where sscanf converts nothing, since it stops at the first part that is not a
  // number: "3 4" gives (3, 4, 0) and "1 x 3" gives (1, 0, 0).
  Point3F p(0.0f, 0.0f, 0.0f);
  std::sscanf(text, "%g %g %g", &p.x, &p.y, &p.z);
  return p;
}
}  // namespace

// The two counts are the least and most arguments, with the method name and the object included,
// so 2, 2 takes none from the script and the first real argument is argv[2].
ConsoleMethod(AIPlayer, GetDodgePercent, S32, 2, 2, "") { return object->getDodgePercent(); }

ConsoleMethod(AIPlayer, GetDodgeRollPercent, S32, 2, 2, "") { return object->getDodgeRollPercent(); }

ConsoleMethod(AIPlayer, GetDefendPercent, S32, 2, 2, "") { return object->getDefendPercent(); }

ConsoleMethod(AIPlayer, assignNavGraph, void, 4, 4, "") {
  NavGraph* graph = nullptr;
  // An unknown graph ends the call here, so the enemy keeps its graph, node and place.
  if (!Sim::findObject(argv[2], graph)) {
    Con::warnf("Could not assign Navigation graph %s to the AIPlayer!", argv[2]);
    return;
  }
  object->assignNavGraph(graph, dAtoi(argv[3]));
}

ConsoleMethod(AIPlayer, setMoveDestination, void, 3, 4,
              "(Point3F goal, bool slowDown=true)Tells the AI to move to the location provided.") {
  // slowDown is accepted for the scripts' sake; the enemy never slows down.
  object->setMoveDestination(pointArg(argv[2]));
}

ConsoleMethod(AIPlayer, setTargetObject, void, 3, 3, "") {
  SceneObject* target = nullptr;
  // When nothing is found, target is still null and is passed on as such.
  Sim::findObject(argv[2], target);
  object->setTargetObject(target);
}

ConsoleMethod(AIPlayer, getTargetObject, S32, 2, 2, "") {
  SceneObject* target = object->getTargetObject();
  // 0 tells the script that there is no target.
  return target ? S32(target->getId()) : 0;
}

ConsoleMethod(AIPlayer, startChase, void, 2, 2, "") { object->chaseTarget(); }

ConsoleMethod(AIPlayer, getLOSState, bool, 2, 2, "") { return object->isTargetInLOS(); }

ConsoleMethod(AIPlayer, goToSafePoint, void, 3, 4, "") {
  // The flag is optional, so argc is tested before argv[3] is read; left out, it counts as false.
  object->goToPoint(pointArg(argv[2]), argc > 3 && dAtob(argv[3]));
}

ConsoleMethod(AIPlayer, SetDodgeState, void, 3, 3, "") { object->startDodge(); }

ConsoleMethod(AIPlayer, setDodgepos, void, 3, 3, "receive pos") {
  // The position goes into the shared object, not into the enemy the method was called on.
  AIPlayer::shared().dodgePosition = pointArg(argv[2]);
}

ConsoleMethod(AIPlayer, getPlayerIdentity, S32, 2, 2, "") { return object->getPlayerIdentity(); }

ConsoleMethod(AIPlayer, GetPatrollingStatus, bool, 2, 2, "gets mPatrolling val") { return object->isPatrolling(); }
