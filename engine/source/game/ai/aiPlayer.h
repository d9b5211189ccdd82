#pragma once
// The enemy: a Player whose moves come from its own decisions on the server. It guards a post,
// chases its target (straight at it in sight, to where it was last seen, or along a navigation
// graph), resumes a patrol, catches the target, and tells the scripts what it sees. Its strength
// follows the difficulty setting.

#include <vector>

#include "game/player/player.h"

class NavGraph;

class AIPlayer : public Player {
  typedef Player Parent;

 public:
  enum MoveStates : S32 { MoveStopped = 0, MoveMoving = 1 };

  // The dodge position, one for every enemy.
  struct SharedState {
    Point3F dodgePosition{0.0f, 0.0f, 0.0f};
  };
  static SharedState& shared();
  static void resetGlobals();

  AIPlayer();
  ~AIPlayer() override;
  DECLARE_CONOBJECT(AIPlayer);
  static void initPersistFields();

  // On the server the difficulty table sets the datablock's strength and the dodge, roll and
  // defend percentages.
  bool onAdd() override;
  bool getAIMove(Move* move) override;

  // ---- decisions --------------------------------------------------------------------------------
  void updateLineOfSight();
  // Whether the target lies within angle (or half of it) of the enemy's heading.
  bool isInVisionCone(F32 angle, bool halve);
  // Starts or re-plans a chase of the target: straight at it in sight, to the last-seen place, or
  // along the graph.
  void chaseTarget();
  void setMoveDestination(const Point3F& point);
  // A fixed destination (a post, a safe point): no "onReachDestination" unless patrolling.
  void goToPoint(const Point3F& point, bool walk);
  // The AI module's receiver on the message bus.
  static void onCmsMessage(const char* text);

  // ---- navigation graph -------------------------------------------------------------------------
  // Places the enemy at the node and puts the AI receiver on the bus; a null graph does nothing.
  void assignNavGraph(NavGraph* graph, S32 index);
  NavGraph* getNavGraph() const;
  MatrixF getNavNodeTransform(S32 index) const;
  Point3F getNavNodePosition(S32 index) const;
  // -1 without a graph or for an empty one.
  S32 findNearestNode(const Point3F& point) const;
  // Fills the path from start toward goal; the start leads it when the enemy stands farther than
  // "TargetOffset" from it.
  void findNavPath(S32 start, S32 goal);

  // The eye transform's translation.
  Point3F getEyePosition();

  // ---- state ------------------------------------------------------------------------------------
  // None: no target, and unless patrolling the enemy stops.
  void setTargetObject(SceneObject* target);
  SceneObject* getTargetObject() const { return mTargetObject.getObject(); }
  // Walks to the shared dodge position, unless already dodging.
  void startDodge();
  S32 getMoveState() const { return mMoveState; }
  const Point3F& getMoveDestination() const { return mMoveDestination; }
  F32 getMoveSpeed() const { return mMoveSpeed; }
  bool isTargetInLOS() const { return mTargetInLOS; }
  bool isChasing() const { return mChasing; }
  bool isPursuingLastSeen() const { return mPursuingLastSeen; }
  const Point3F& getLastSeenPosition() const { return mLastSeenPosition; }
  bool isFollowingPath() const { return mFollowingPath; }
  const std::vector<S32>& getPath() const { return mPath; }
  S32 getCurrentNode() const { return mCurrentNode; }
  S32 getTargetNode() const { return mTargetNode; }
  bool hasFixedDestination() const { return mFixedDestination; }
  bool isDodging() const { return mDodging; }
  bool isPatrolling() const { return mIsPatrolling; }
  S32 getPlayerIdentity() const { return mPlayerIdentity; }
  S32 getDodgePercent() const { return mDodgePercent; }
  S32 getDodgeRollPercent() const { return mDodgeRollPercent; }
  S32 getDefendPercent() const { return mDefendPercent; }

 protected:
  // The difficulty table's row for this enemy at difficulty 0, 1 or 2.
  void applyDifficulty();
  // The sight state and its callbacks.
  void enterSight();
  void leaveSight();
  // Arrived at the destination while chasing: next node, straight at the target, or the catch.
  void arriveWhileChasing();
  void catchTest();
  // Raises the target-height and taunt callbacks.
  void updateTargetHeight(const Point3F& eye);
  // Callbacks: a method of the enemy, or of its datablock with the enemy's id.
  void callOwn(const char* name);
  void callData(const char* name);

  // ---- script fields ----------------------------------------------------------------------------
  SimObjectPtr<SimObject> mSoundEmitter;
  const char* mChasingSound = nullptr;
  const char* mPatrollingSound = nullptr;
  const char* mTauntingSound = nullptr;
  // Fields hold any object (they clear themselves); uses take them as the class they need.
  SimObjectPtr<SimObject> mGraphAssign;
  const char* mSpawnPoint = nullptr;
  SimObjectPtr<SimObject> mPatrolPath;
  F32 mWalkSpeed = 0.8f;
  F32 mRunSpeed = 1.0f;
  bool mIsGuarding = false;
  Point3F mGuardPosition{0.0f, 0.0f, 0.0f};
  F32 mTargetOffset = 0.75f;
  F32 mShootRadius = 15.0f;
  bool mIsPatrolling = false;
  bool mSwitchOffLOS = false;
  F32 mDamageToPlayer = 0.1f;
  bool mDoNotAttack = false;
  F32 mZVisionDist = 3.0f;
  F32 mAwarenessRadius = 20.0f;
  F32 mCatchRadius = 2.0f;
  bool mChaseGuard = true;
  bool mResumePatrol = true;
  bool mWillTaunt = false;
  S32 mDodgePercent = 0;
  S32 mDodgeRollPercent = 0;
  S32 mDefendPercent = 0;
  bool mIsCSBoss = false;
  bool mIsStreetBoss = false;
  bool mIsStreetBossHelper = false;
  bool mIsOHBoss = false;
  bool mIsOHTowerAI = false;
  F32 mCrouchedVisionAngle = 1.5707964f;
  F32 mNormalVisionAngle = 3.1415927f;

  // ---- decision state ---------------------------------------------------------------------------
  S32 mMoveState = MoveStopped;
  Point3F mMoveDestination{0.0f, 0.0f, 0.0f};
  F32 mMoveSpeed = 0.8f;
  Point3F mLastLocation{0.0f, 0.0f, 0.0f};
  // Whether the previous AI move was moving and not arrived: only then is the eye compared with
  // mLastLocation, so a move after a stop does not stop again at once.
  bool mLastMoveWasMoving = false;
  SimObjectPtr<SceneObject> mTargetObject;
  bool mTargetInLOS = false;
  bool mChasing = false;
  bool mPursuingLastSeen = false;
  Point3F mLastSeenPosition{0.0f, 0.0f, 0.0f};
  bool mFollowingPath = false;
  std::vector<S32> mPath;
  S32 mCurrentNode = 0;
  S32 mTargetNode = 0;
  bool mFixedDestination = false;
  bool mDodging = false;
  bool mTargetHighNotified = false;
  bool mTauntActive = false;
  S32 mPlayerIdentity = 0;
};
