// The navigation graph: the path search against a table of graphs and against the plain form on
// random graphs and on grids of equally short routes, connection lists, the nearest node,
// assignNavGraph through the console, and markers that no ray finds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "game/ai/aiFixture.h"
#include "game/ai/navTestWorld.h"
#include "game/ai/navPathLiteral.h"
#include "game/cms.h"
#include "math/mRandom.h"
#include "sceneGraph/container.h"

namespace {

// Adds a way to compare paths by node name, which keeps the tables below readable.
class NavGraphTest : public AITest {
 protected:
  // Node names of an enemy's path.
  std::vector<std::string> pathNames(AIPlayer* enemy, NavGraph* graph) {
    // The path holds member indexes, so the graph passed in must be the one the enemy searched,
    // with its members unchanged since.
    std::vector<std::string> names;
    for (S32 index : enemy->getPath())
      names.push_back(graph->at(U32(index))->getName());
    return names;
  }
};

TEST_F(NavGraphTest, SearchFindsTheShortestRouteAndPutsTheStartFirstWhenTheEnemyIsAway) {
  // A-B-D is 2 + 2; A-C-D is 3 + 3. E is only reachable from D; F is an island.
  const std::vector<Node> nodes = {
      {"A", {0, 0, 0}, "B C"},   {"B", {0, 2, 0}, "A D"}, {"C", {3, 0, 0}, "A D"},
      {"D", {0, 4, 0}, "B C E"}, {"E", {0, 6, 0}, ""},    {"F", {9, 9, 0}, "A"},
  };
  struct Case {
    const char* what;
    const char* start;
    const char* goal;
    std::vector<std::string> path;
  };
  // By their positions A-B-D measures 2 + 2 = 4 and A-C-D 3 + 5 = 8, so the route by B wins. F
  // lists A, but no node lists F, and a connection only leads from the node that lists it.
  const Case cases[] = {
      {"the shorter of two routes", "A", "D", {"B", "D"}},
      {"a one-way edge forward", "D", "E", {"E"}},
      {"a one-way edge never backward", "E", "D", {}},
      {"an unreachable goal", "A", "F", {}},
      {"start at the goal", "B", "B", {}},
      {"an adjacent goal", "A", "B", {"B"}},
  };
  NavGraph* graph = makeGraph("G", nodes);
  ASSERT_NE(graph, nullptr);
  AIPlayer* enemy = makeEnemy("E1", "graphAssign = G;");
  ASSERT_NE(enemy, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Holds the last member index, the bound of the loop below; the two ends of the search are s
    // and g, looked up by name.
    const S32 start = S32(graph->getNodeCount() - 1);
    S32 s = -1, g = -1;
    for (S32 i = 0; i <= start; i++) {
      if (!dStrcmp(graph->at(U32(i))->getName(), c.start)) s = i;
      if (!dStrcmp(graph->at(U32(i))->getName(), c.goal)) g = i;
    }
    // Within "TargetOffset" (0.75) of the start on both axes: the start is left out.
    place(enemy, graph->getNodePosition(s) + Point3F(0.5f, 0.5f, 0.0f));
    // The offset (0.5, 0.5) is about 0.71 long, which is under 0.75.
    enemy->findNavPath(s, g);
    EXPECT_EQ(pathNames(enemy, graph), c.path);
    // Farther: the enemy walks back to the start first.
    place(enemy, graph->getNodePosition(s) + Point3F(0.6f, 0.6f, 0.0f));
    // The offset (0.6, 0.6) is about 0.85 long and so over 0.75, although each axis alone is under
    // it: the length decides.
    enemy->findNavPath(s, g);
    // The start is expected even where the search finds nothing, so from A to the unreachable F
    // the path is just A.
    std::vector<std::string> withStart = c.path;
    withStart.insert(withStart.begin(), c.start);
    EXPECT_EQ(pathNames(enemy, graph), withStart);
  }
}

TEST_F(NavGraphTest, ConnectionsSplitAtBlanksTabsAndNewlinesAndSkipWhatIsNoMarkerOfTheGraph) {
  // Elsewhere is a real marker at B's position, but a member of another graph, so its name must
  // not give an edge.
  makeGraph("Other", {{"Elsewhere", {0, 1, 0}, ""}});
  Con::evaluate("new SimObject(NotAMarker);");
  // Every name but C is something the search must pass over, though each lies on a shorter line.
  NavGraph* graph = makeGraph("G", {{"A", {0, 0, 0}, "Elsewhere\\tNotAMarker  Nobody\\nC"},
                                    {"B", {0, 1, 0}, ""},
                                    {"C", {0, 5, 0}, "B"}});
  ASSERT_NE(graph, nullptr);
  std::vector<S32> path;
  // B is only 1 away from A, but A does not list it, so the route goes by C: 5 + 4 = 9, indexes 2
  // and 1.
  graph->findPath(0, 1, &path);
  EXPECT_EQ(path, (std::vector<S32>{2, 1}));
  graph->findPath(0, 2, &path);
  EXPECT_EQ(path, (std::vector<S32>{2}));
  // A rename changes the edges at the next search: nothing is cached.
  Con::evaluate("C.setName(\"D\");");
  // A still lists "C", which no longer names anything. The vector held {2} from the search before,
  // so this also shows that a search empties it first.
  graph->findPath(0, 2, &path);
  EXPECT_TRUE(path.empty());
}

TEST_F(NavGraphTest, NearestNodeKeepsTheLowerIndexOnTiesAndPositionsOutsideTheGraphAreTheOrigin) {
  makeGraph("G", {{"A", {4, 0, 0}, ""}, {"B", {-4, 0, 0}, ""}, {"C", {0, 3, 0}, ""}});
  AIPlayer* enemy = makeEnemy("E1", "graphAssign = G;");
  // The distances are 4, 4 and 3, so C at index 2 is nearest.
  EXPECT_EQ(enemy->findNearestNode(Point3F(0, 0, 0)), 2);
  EXPECT_EQ(enemy->findNearestNode(Point3F(0, -3, 0)), 0);   // A and B tie at 5
  // A is 7 away, B 1 and C about 4.2.
  EXPECT_EQ(enemy->findNearestNode(Point3F(-3, 0, 0)), 1);
  // Index 3 is one past the last member and -1 lies before the first; both give the origin and no
  // error.
  EXPECT_EQ(enemy->getNavNodePosition(3), Point3F(0, 0, 0));
  EXPECT_EQ(enemy->getNavNodePosition(-1), Point3F(0, 0, 0));
  EXPECT_EQ(enemy->getNavNodePosition(1), Point3F(-4, 0, 0));

  // A graph without members has no nearest node, which is reported as -1.
  Con::evaluate("new NavGraph(Empty);");
  Con::evaluate("E1.graphAssign = Empty;");
  EXPECT_EQ(enemy->findNearestNode(Point3F(0, 0, 0)), -1);
}

// Assigning a graph also moves and turns the enemy at once, so it starts far from the node to make
// both visible.
TEST_F(NavGraphTest, AssignNavGraphPlacesTheEnemyAndPutsTheReceiverOnTheBus) {
  makeGraph("G", {{"A", {1, 0, 0}, ""}, {"B", {2, 0, 0}, ""}, {"C", {5, 6, 7}, ""}});
  Con::evaluate("C.rotation = \"0 0 1 90\";");
  AIPlayer* enemy = makeEnemy("E1");
  place(enemy, Point3F(9, 9, 9), 1.0f);

  Con::evaluate("E1.assignNavGraph(G, \"2\");");
  EXPECT_EQ(enemy->getNavGraph(), Sim::findObject("G"));
  EXPECT_EQ(enemy->getCurrentNode(), 2);
  EXPECT_TRUE(enemy->getPosition().equal(Point3F(5, 6, 7)));
  // The absolute value leaves the direction of the turn open and checks only its size, 90 degrees
  // or pi / 2.
  EXPECT_NEAR(std::fabs(enemy->getRotation().z), 1.5707964f, 1e-5f);
  clearLines();
  Con::evaluate("postEvent(\"ai_touched_player\", \"AI_Module\"); postEvent(\"player_spotted\", \"AI_Module\");"
                "postEvent(\"other\", \"AI_Module\");");
  CMS::dispatchEvents();
  // The line for player_spotted is expected first although it was posted second, and "other"
  // leaves no error line.
  EXPECT_EQ(linesAt(ConsoleLogEntry::Error), (std::vector<std::string>{"AI: Player Spotted", "AI: Recv from CMS"}));

  // Past the last member: the origin, no rotation.
  Con::evaluate("E1.assignNavGraph(G, 3);");
  // The index is kept as given, although the graph has only members 0 to 2.
  EXPECT_EQ(enemy->getCurrentNode(), 3);
  EXPECT_EQ(enemy->getPosition(), Point3F(0, 0, 0));
  EXPECT_EQ(enemy->getRotation().z, 0.0f);
}

TEST_F(NavGraphTest, AssignNavGraphWarnsOfAnUnknownNameOrAnObjectThatIsNoGraphAndChangesNothing) {
  makeGraph("G", {{"A", {1, 0, 0}, ""}});
  AIPlayer* enemy = makeEnemy("E1");
  place(enemy, Point3F(3, 3, 0));
  // An unknown name, a marker that is no graph, and a name full of format signs, which must come
  // out in the warning as plain text.
  for (const char* name : {"Nobody", "A", "%s%s%n"}) {
    SCOPED_TRACE(name);
    clearLines();
    Con::evaluate((std::string("E1.assignNavGraph(\"") + name + "\", 0);").c_str());
    EXPECT_EQ(linesAt(ConsoleLogEntry::Warning),
              (std::vector<std::string>{std::string("Could not assign Navigation graph ") + name + " to the AIPlayer!"}));
    EXPECT_EQ(enemy->getNavGraph(), nullptr);
    EXPECT_EQ(enemy->getPosition(), Point3F(3, 3, 0));
  }
  // Nothing is on the bus either.
  clearLines();
  // Only a receiver for another module is registered, so the event for AI_Module finds none and is
  // discarded. Had a refused assignment registered the enemies' receiver, that line would be
  // missing.
  CMS::postEvent("ai_touched_player", CMS::AI_Module);
  CMS::registerReceiver(CMS::HUD_Module, [](const char*) {});
  CMS::dispatchEvents();
  EXPECT_TRUE(hasLine(ConsoleLogEntry::Error, "No receiver for this event! Discarding!!"));
}

TEST_F(NavGraphTest, MarkersHaveASmallBoxAndNoRayFindsThem) {
  makeGraph("G", {{"A", {0, 5, 1}, ""}});
  NavMarker* marker = nullptr;
  ASSERT_TRUE(Sim::findObject("A", marker));
  EXPECT_EQ(marker->getObjBox(), Box3F(-0.15f, -0.15f, -0.15f, 0.15f, 0.15f, 0.15f));
  // The marker belongs to no container, which is why the casts below miss it.
  EXPECT_EQ(marker->getContainer(), nullptr);
  RayInfo info;
  // The ray runs straight through the marker at (0, 5, 1) with every type bit set, so neither its
  // direction nor its mask explains the miss.
  EXPECT_FALSE(gServerContainer.castRayAllObjects(Point3F(0, 0, 1), Point3F(0, 10, 1), 0xffffffff, &info));
  EXPECT_FALSE(gServerContainer.castRay(Point3F(0, 0, 1), Point3F(0, 10, 1), 0xffffffff, &info));
}

TEST_F(NavGraphTest, NavInfoKeepsItsFieldsForTheScripts) {
  Con::evaluate("new NavInfo(Info);");
  EXPECT_STREQ(Con::evaluate("return Info.graphNodeAssign;"), "-1");
  EXPECT_STREQ(Con::evaluate("return Info.graphAssign @ \"|\" @ Info.patrolPath;"), "|");
  // This test makes no graph G, so the trigger gives the name back as text without needing the
  // object.
  Con::evaluate("datablock TriggerData(ZoneData) {}; new AITrigger(Zone) { dataBlock = ZoneData; graphAssign = \"G\"; };");
  EXPECT_STREQ(Con::evaluate("return Zone.graphAssign;"), "G");
}

// The real search and the plain one give the same nodes.
void expectSameAsLiteral(NavGraph* graph, S32 start, S32 goal) {
  std::vector<S32> path;
  graph->findPath(start, goal, &path);
  EXPECT_EQ(path, literalNavPath(*graph, start, goal)) << "from " << start << " to " << goal;
}

TEST_F(NavGraphTest, SearchMatchesThePlainFormOnRandomGraphs) {
  // The fixed seed gives the same graphs on each run, so a failure can be repeated.
  MRandomLCG random(20);
  for (S32 round = 0; round < 6; round++) {
    const S32 count = 30;
    std::vector<Node> nodes;
    // Names carry the round because connections are looked up by name and the graphs of earlier
    // rounds still exist. A node may list itself, or the same neighbour twice.
    for (S32 i = 0; i < count; i++) {
      std::string connections;
      for (S32 k = 0; k < 3; k++)
        connections += "R" + std::to_string(round) + "N" + std::to_string(random.randI(0, count - 1)) + " ";
      // Whole-number places make equal sums common.
      nodes.push_back({"R" + std::to_string(round) + "N" + std::to_string(i),
                       Point3F(F32(random.randI(0, 6)), F32(random.randI(0, 6)), 0.0f), connections});
    }
    NavGraph* graph = makeGraph(("Random" + std::to_string(round)).c_str(), nodes);
    for (S32 k = 0; k < 40; k++)
      expectSameAsLiteral(graph, random.randI(0, count - 1), random.randI(0, count - 1));
  }
}

TEST_F(NavGraphTest, SearchMatchesThePlainFormOnGridsFullOfEquallyShortRoutes) {
  const S32 w = 7, h = 5;
  Con::evaluate(navGridScript("Grid", w, h, 5.0f).c_str());
  NavGraph* graph = nullptr;
  ASSERT_TRUE(Sim::findObject("Grid", graph));
  // The steps of 3 and 2 give 12 starts and 18 goals, 216 pairs in all, some with the start as its
  // own goal.
  for (S32 start = 0; start < w * h; start += 3)
    for (S32 goal = 0; goal < w * h; goal += 2)
      expectSameAsLiteral(graph, start, goal);
  // Corner to corner: 10 steps, one of the many equally short routes.
  std::vector<S32> path;
  // The start is not part of the path, so 6 steps across and 4 up give 10 nodes.
  graph->findPath(0, w * h - 1, &path);
  EXPECT_EQ(path.size(), size_t(w - 1 + h - 1));
}

}  // namespace
