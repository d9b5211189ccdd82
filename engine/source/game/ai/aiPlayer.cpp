// The enemy's construction, its script fields, the difficulty table applied when it is added on
// the server, and registerAI.

#include "game/ai/aiPlayer.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stringFunctions.h"
#include "game/ai/navGraph.h"
#include "game/cms.h"
#include "sceneGraph/objectTypes.h"

IMPLEMENT_CONOBJECT(AIPlayer);

namespace {
AIPlayer::SharedState sShared;

// maxDamage and the dodge, roll and defend percentages at one difficulty.
struct DifficultyRow {
  F32 maxDamage;
  S32 dodge, roll, defend;
};
// The order must match the rows of KindRows, which is indexed by these values.
enum Kind { CSBoss, StreetBossHelper, StreetBoss, OHTowerAI, OHBoss, Other, KindCount };
// Indexed by kind, then by difficulty 0 to 2, each row giving maxDamage, dodge, roll, defend. A
// street boss helper at difficulty 1 gets 200, 30, 0 and 30.
constexpr DifficultyRow KindRows[KindCount][3] = {
    {{150, 10, 10, 20}, {200, 15, 15, 25}, {250, 20, 20, 30}},  // CS boss
    {{150, 25, 0, 25}, {200, 30, 0, 30}, {250, 35, 0, 35}},     // street boss helper
    {{200, 25, 25, 50}, {250, 25, 25, 50}, {300, 25, 25, 50}},  // street boss
    {{100, 10, 0, 10}, {120, 20, 0, 20}, {140, 30, 0, 30}},     // tower
    {{300, 35, 30, 35}, {400, 35, 30, 35}, {500, 35, 30, 35}},  // OH boss
    {{100, 0, 0, 0}, {120, 0, 0, 0}, {140, 0, 0, 0}},           // others: percentages by area
};
// Ordinary enemies' percentages in mission areas 5, 6 and 7.
constexpr DifficultyRow AreaRows[3][3] = {
    {{0, 5, 0, 5}, {0, 10, 0, 10}, {0, 15, 0, 15}},
    {{0, 0, 10, 5}, {0, 0, 20, 10}, {0, 0, 30, 15}},
    {{0, 5, 10, 5}, {0, 10, 20, 10}, {0, 15, 30, 15}},
};
// Area 5 is row 0 of AreaRows, so the area less this value is the index.
constexpr S32 FirstArea = 5;
}  // namespace

AIPlayer::SharedState& AIPlayer::shared() { return sShared; }
void AIPlayer::resetGlobals() { sShared = SharedState(); }

AIPlayer::AIPlayer() {
  // Added to the bits the base class has set, so type searches for those still find the enemy.
  mTypeMask |= AIObjectType;
  mFlags.walking = true;
}

AIPlayer::~AIPlayer() {
  // One receiver serves every enemy: any enemy going takes it off until a graph is assigned again.
  CMS::unregisterReceiver(CMS::AI_Module);
}

void AIPlayer::initPersistFields() {
  Parent::initPersistFields();
  addGroup("Sounds");
  addField("SoundEmitter", TypeSimObjectPtr, Offset(mSoundEmitter, AIPlayer));
  addField("Chasing", TypeFilename, Offset(mChasingSound, AIPlayer));
  addField("Patrolling", TypeFilename, Offset(mPatrollingSound, AIPlayer));
  addField("Taunting", TypeFilename, Offset(mTauntingSound, AIPlayer));
  endGroup("Sounds");
  addField("graphAssign", TypeSimObjectPtr, Offset(mGraphAssign, AIPlayer));
  addField("spawnPoint", TypeString, Offset(mSpawnPoint, AIPlayer));
  addField("patrolPath", TypeSimObjectPtr, Offset(mPatrolPath, AIPlayer));
  addField("walkSpeed", TypeF32, Offset(mWalkSpeed, AIPlayer));
  addField("runSpeed", TypeF32, Offset(mRunSpeed, AIPlayer));
  addField("isGuarding", TypeBool, Offset(mIsGuarding, AIPlayer));
  addField("GuardPosition", TypePoint3F, Offset(mGuardPosition, AIPlayer));
  addField("TargetOffset", TypeF32, Offset(mTargetOffset, AIPlayer));
  addField("ShootRadius", TypeF32, Offset(mShootRadius, AIPlayer));
  addField("isPatrolling", TypeBool, Offset(mIsPatrolling, AIPlayer));
  addField("switchOffLOS", TypeBool, Offset(mSwitchOffLOS, AIPlayer));
  addField("DamageToPlayer", TypeF32, Offset(mDamageToPlayer, AIPlayer));
  addField("DoNotAttack", TypeBool, Offset(mDoNotAttack, AIPlayer));
  addField("ZVisionDist", TypeF32, Offset(mZVisionDist, AIPlayer));
  addField("awarenessRadius", TypeF32, Offset(mAwarenessRadius, AIPlayer));
  addField("catchRadius", TypeF32, Offset(mCatchRadius, AIPlayer));
  addField("ThrowBrick", TypeBool, Offset(throwBrick, AIPlayer));
  addField("Chase_Guard", TypeBool, Offset(mChaseGuard, AIPlayer));
  addField("ResumePatrol", TypeBool, Offset(mResumePatrol, AIPlayer));
  addField("willTaunt", TypeBool, Offset(mWillTaunt, AIPlayer));
  // On the server onAdd overwrites these three from the difficulty table. The script's own values
  // stay only when the difficulty is outside 0 to 2, or for an ordinary enemy outside areas 5 to
  // 7.
  addField("dodgePercent", TypeS32, Offset(mDodgePercent, AIPlayer));
  addField("dodgeRollPercent", TypeS32, Offset(mDodgeRollPercent, AIPlayer));
  addField("defendPercent", TypeS32, Offset(mDefendPercent, AIPlayer));
  addField("isCSBoss", TypeBool, Offset(mIsCSBoss, AIPlayer));
  addField("isStreetBoss", TypeBool, Offset(mIsStreetBoss, AIPlayer));
  addField("isStreetBossHelper", TypeBool, Offset(mIsStreetBossHelper, AIPlayer));
  addField("isOHBoss", TypeBool, Offset(mIsOHBoss, AIPlayer));
  addField("isOHTowerAI", TypeBool, Offset(mIsOHTowerAI, AIPlayer));
  addField("CrouchedVisionAngle", TypeF32, Offset(mCrouchedVisionAngle, AIPlayer));
  addField("NormalVisionAngle", TypeF32, Offset(mNormalVisionAngle, AIPlayer));
}

bool AIPlayer::onAdd() {
  // The datablock is required here because applyDifficulty writes through it without a test of its
  // own.
  if (!Parent::onAdd() || !mDataBlock)
    return false;
  if (isServerObject())
    applyDifficulty();
  return true;
}

void AIPlayer::applyDifficulty() {
  // A difficulty outside 0 to 2 would index past the tables, so it leaves the datablock and the
  // percentages as they are.
  const S32 difficulty = dAtoi(Con::getVariable("$Pref::Server::Difficulty"));
  if (difficulty < 0 || difficulty > 2)
    return;
  // The first flag that is set wins: an enemy marked both isCSBoss and isStreetBoss gets the CS
  // boss row. With no flag it stays Other.
  Kind kind = Other;
  if (mIsCSBoss)
    kind = CSBoss;
  else if (mIsStreetBossHelper)
    kind = StreetBossHelper;
  else if (mIsStreetBoss)
    kind = StreetBoss;
  else if (mIsOHTowerAI)
    kind = OHTowerAI;
  else if (mIsOHBoss)
    kind = OHBoss;

  // The datablock is shared: the last enemy added sets the strength of every one using it.
  const DifficultyRow* row = &KindRows[kind][difficulty];
  // Set before the area is looked at, so an ordinary enemy gets its strength in every area, even
  // where its percentages are left alone.
  mDataBlock->maxDamage = row->maxDamage;
  if (kind == Other) {
    // The area comes from a script function, so it must be known by the time the enemy is added.
    // Area 6 at difficulty 2 picks AreaRows[1][2]: dodge 0, roll 30, defend 15.
    const S32 area = dAtoi(Con::executef(1, "GetTestMissionAreaID"));
    if (area < FirstArea || area >= FirstArea + 3)
      return;
    // Only the percentages are taken from this row; its maxDamage of 0 is a filler that never
    // reaches the datablock.
    row = &AreaRows[area - FirstArea][difficulty];
  }
  mDodgePercent = row->dodge;
  mDodgeRollPercent = row->roll;
  mDefendPercent = row->defend;
}

// The script field accepts any object, so the cast gives null both for an empty field and for an
// object of another class. Callers must test the result.
NavGraph* AIPlayer::getNavGraph() const { return dynamic_cast<NavGraph*>(mGraphAssign.getObject()); }

ConsoleFunction(registerAI, void, 2, 2, "") {
  // Looked up and checked only; there is nothing further to register.
  AIPlayer* ai = nullptr;
  Sim::findObject(argv[1], ai);
}
