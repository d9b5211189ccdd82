// The actions the move triggers start: attacks, combos, blocking, pushing, picking up and the
// enemy's attack requests.

#include "console/console.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "game/gameConnection.h"
#include "game/player/player.h"
#include "platform/platformRandom.h"
#include "sceneGraph/objectTypes.h"

namespace {
// First and last must bracket the actions in sCombos; updateActionTriggers locks the controls for
// this range.
constexpr U32 FirstComboAnim = 35;
constexpr U32 LastComboAnim = 40;
constexpr U32 DeathAnim = 42;
constexpr U32 MovingMeleeAnim = 52;
constexpr U32 PushAnim = 54;
constexpr U32 BrickAttackAnim = 56;
// Also the base of the random reactions in updateActionTriggers, which use the eight numbers after
// it.
constexpr U32 AttackRecoilAnim = 58;
// Below this local speed a melee attack is a standing one.
constexpr F32 MovingAttackSpeed = 0.5f;

struct Combo {
  const char* keys;
  U32 action;
};
const Combo sCombos[] = {{"Q", 35}, {"E", 36}, {"Q Q", 37}, {"E E", 38}, {"Q E", 39}, {"E Q", 40}};

struct MeleeWeapon {
  const char* type;
  // Note the order: variant1 comes before variant0 in each row.
  U32 variant1, variant0, special;
};
const MeleeWeapon sMeleeWeapons[] = {
    {"SmallMelee", 43, 44, 45},
    {"MediumMelee", 46, 47, 48},
    {"HeavyMelee", 49, 50, 51},
};
const char* const sRangedWeapons[] = {"Pistol", "ShotGun", "Automatic"};

// Scales the random value to a whole number so callers can take a remainder.
U32 randomNumber() { return U32(Platform::getRandom() * 16777216.0f); }

// Forward, running to its end before the next action is picked.
void startAction(Player* player, U32 action) { player->setActionThread(action, true, false, true, false, false); }

bool inFirstPerson(const Player* player) {
  const GameConnection* client = player->getControllingClient();
  return client && client->isFirstPerson();
}
}  // namespace

// Runs in a fixed order: requested attacks, death, the combo lock, then the triggers. A trigger
// starts something only while isActionOpen() holds, so an action begun earlier in the call can
// shut out later ones.
void Player::updateActionTriggers(const Move* move) {
  SharedState& shared = Player::shared();
  const Variables& vars = variables();
  const SimTime now = Sim::getCurrentTime();
  auto start = [this](U32 action) { startAction(this, action); };

  if (aiShootRequest) {
    start(throwBrick ? BrickAttackAnim : U32(PistolAttackAnim));
  } else if (isGhost() && aiAttackRequest && mDamageState != Disabled && isActionOpen()) {
    if (shared.blockAnimActive) {
      start(AttackRecoilAnim);
    } else {
      // A 0 plays AttackAnim, 1 to 8 play actions 59 to 66; 58 itself is left for the blocked
      // case.
      const U32 r = randomNumber() % 9;
      start(r == 0 ? U32(AttackAnim) : AttackRecoilAnim + r);
    }
  }

  const bool hero = isHero();
  const bool dead = !dStrcmp(getStateName(), "Dead");
  if (hero && dead)
    start(DeathAnim);

  bool attackAllowed = true;
  if (hero) {
    if (inFirstPerson(this) || vars.specialRopeWalk || vars.specialMoves || vars.ledgeMoves)
      attackAllowed = false;
    // Read before attack() runs below, so a combo started there is noticed here on a later call.
    const U32 action = mActionAnimation.action;
    if (action >= FirstComboAnim && action <= LastComboAnim) {
      Con::executef(1, "resetplayercontrols");
      Con::executef(1, "blockmoves");
      Con::executef(1, "blockjump");
      shared.blockJumpPending = true;
    }
  }

  // Re-arms the attack, so holding the trigger gives one attack, not a stream.
  if (!move->trigger[0])
    mAttackReleased = true;

  if (isGhost() && move->trigger[0] && !attackInProgress && isActionOpen() && attackAllowed && mAttackReleased &&
      !dead) {
    mAttackReleased = false;
    shared.playerIdle = false;
    shared.idleStartTime = now;
    attackInProgress = true;
    attack();
    // attack() calls into script, which may delete the player.
    if (isDeleted())
      return;
  }

  if (move->trigger[1] && isActionOpen()) {
    shared.idleStartTime = now;
    shared.playerIdle = false;
    const char* weapon = Con::executef(this, 1, "GetWeaponTypeInHand");
    if (isDeleted())
      return;
    const bool firstPersonHero = hero && !(mTypeMask & AIObjectType) && inFirstPerson(this);
    // Blocking needs something in hand, as an empty weapon type means none; a hero in first person
    // does not block.
    if (weapon[0] && !firstPersonHero) {
      start(BlockAnim);
      shared.blockAnimActive = true;
    }
  }

  if (move->trigger[6] && isActionOpen())
    start(PushAnim);
  if (move->trigger[7] && isActionOpen())
    start(PickupAnim);
}

// Tries a defended attack first, then combos, then melee, then ranged, and stops at the first
// match. An unknown weapon type starts nothing.
void Player::attack() {
  SharedState& shared = Player::shared();
  auto start = [this](U32 action) { startAction(this, action); };

  if (!dStrcmp(Con::executef(1, "GetAIReactionToAttack"), "Defending")) {
    Con::executef(1, "ResetAIReactionToAttack");
    start(AttackRecoilAnim);
    return;
  }

  // Kept: the next call may reuse the console's result buffer.
  const StringTableEntry weapon = StringTable->insert(Con::executef(this, 1, "GetWeaponTypeInHand"), true);
  shared.comboKeyString = StringTable->insert(Con::executef(1, "getkeystring"), true);
  // Cleared once read, so the same keys do not count towards the next attack.
  Con::executef(1, "resetkeystring");

  for (const Combo& combo : sCombos) {
    // The whole string must match: "Q Q" starts 37, not the single "Q" action 35.
    if (dStrcmp(shared.comboKeyString, combo.keys))
      continue;
    start(combo.action);
    Con::executef(this, 2, "PlayCombo", shared.comboKeyString);
    shared.comboKeyString = StringTable->insert("");
    return;
  }

  for (const MeleeWeapon& melee : sMeleeWeapons) {
    if (dStrcmp(weapon, melee.type))
      continue;
    // -1 stands for the special move, otherwise 0 or 1. The script receives it even when the
    // moving animation replaces the variant's own.
    const S32 variant = specialMove ? -1 : S32(randomNumber() % 2);
    VectorF local;
    getWorldTransform().mulV(mVelocity, &local);
    // Exactly 0.5 already counts as moving.
    mMovingAttack = local.len() >= MovingAttackSpeed;
    if (mMovingAttack)
      start(MovingMeleeAnim);
    else
      start(variant < 0 ? melee.special : (variant ? melee.variant1 : melee.variant0));
    char variantText[16];
    char movingText[16];
    dSprintf(variantText, sizeof(variantText), "%d", variant);
    dSprintf(movingText, sizeof(movingText), "%d", S32(mMovingAttack));
    Con::executef(3, "CallMeleeWeaponFire", variantText, movingText);
    return;
  }

  for (const char* ranged : sRangedWeapons)
    if (!dStrcmp(weapon, ranged)) {
      start(throwBrick ? BrickAttackAnim : U32(PistolAttackAnim));
      return;
    }
}
