// The enemy on its navigation graph: assignment, node places, the nearest node, the path it
// follows, and its receiver on the message bus.

#include "game/ai/aiPlayer.h"

#include "console/console.h"
#include "core/stringFunctions.h"
#include "game/ai/navGraph.h"
#include "game/cms.h"

void AIPlayer::assignNavGraph(NavGraph* graph, S32 index) {
  if (!graph)
    return;
  mGraphAssign = graph;
  mCurrentNode = index;
  setTransform(getNavNodeTransform(index));
  CMS::registerReceiver(CMS::AI_Module, &AIPlayer::onCmsMessage);
}

MatrixF AIPlayer::getNavNodeTransform(S32 index) const {
  NavGraph* graph = getNavGraph();
  return graph ? graph->getNodeTransform(index) : MatrixF();
}

Point3F AIPlayer::getNavNodePosition(S32 index) const { return getNavNodeTransform(index).getPosition(); }

S32 AIPlayer::findNearestNode(const Point3F& point) const {
  NavGraph* graph = getNavGraph();
  return graph ? graph->findNearestNode(point) : -1;
}

void AIPlayer::findNavPath(S32 start, S32 goal) {
  mPath.clear();
  NavGraph* graph = getNavGraph();
  if (!graph)
    return;
  graph->findPath(start, goal, &mPath);
  // Far from the start node, the enemy walks back to it first.
  if ((getPosition() - graph->getNodePosition(start)).len() > mTargetOffset)
    mPath.insert(mPath.begin(), start);
}

void AIPlayer::onCmsMessage(const char* text) {
  if (!dStrcmp(text, "ai_touched_player"))
    Con::errorf("AI: Recv from CMS");
  else if (!dStrcmp(text, "player_spotted"))
    Con::errorf("AI: Player Spotted");
}
