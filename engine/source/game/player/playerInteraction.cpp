// The contact search of every move: ground for running and jumping, triggers, corpses, items.

#include <vector>

#include "collision/clippedPolyList.h"
#include "game/damageTrigger.h"
#include "game/gameConnection.h"
#include "game/item.h"
#include "game/player/player.h"
#include "game/trigger.h"

namespace {
// How far below the feet ground still counts as under them.
constexpr F32 TractionDistance = 0.03f;

ClippedPolyList& contactPolys() {
  static ClippedPolyList list;
  return list;
}

// A contact of the walk: trigger callbacks and the hero's sections run scripts that may delete
// objects (and with them their convexes), so each is checked again before it is used.
struct Contact {
  SimObjectPtr<SceneObject> object;
  Convex* convex;
};

bool inWorkingList(CollisionWorkingList& working, const Convex* convex) {
  for (CollisionWorkingList* e = working.wLink.mNext; e != &working; e = e->wLink.mNext)
    if (e->mConvex == convex)
      return true;
  return false;
}
}  // namespace

void Player::findInteraction(bool* run, bool* jump, Point3F* contactNormal) {
  const Point3F pos = getPosition();
  Box3F searchBox;
  searchBox.minExtents = pos + mScaledBox.minExtents;
  searchBox.minExtents.z -= TractionDistance;
  searchBox.maxExtents.set(pos.x + mScaledBox.maxExtents.x, pos.y + mScaledBox.maxExtents.y,
                           pos.z + mScaledBox.minExtents.z + TractionDistance);
  ClippedPolyList& polys = contactPolys();
  polys.clear();
  polys.mNormal.set(0.0f, 0.0f, 0.0f);
  polys.setInterestNormal(Point3F(0.0f, 0.0f, -1.0f));
  polys.setBoxPlanes(searchBox);

  const U32 mask = isGhost() ? ClientContactMask : ServerContactMask;

  // The client copy of an AI player takes its server object's result rather than guess.
  Player* serverParent = nullptr;
  if (isGhost())
    if (auto* parent = dynamic_cast<Player*>(getServerObject()))
      if (GameConnection* client = parent->getControllingClient(); client && client->isAIControlled())
        serverParent = parent;

  CollisionWorkingList& working = mConvex.getWorkingList();
  std::vector<Contact> contacts;
  for (CollisionWorkingList* e = working.wLink.mNext; e != &working; e = e->wLink.mNext)
    contacts.push_back({e->mConvex->getObject(), e->mConvex});

  for (const Contact& contact : contacts) {
    SceneObject* obj = contact.object;
    if (!obj || !inWorkingList(working, contact.convex))
      continue;
    const U32 type = obj->getTypeMask();

    if (!findHeroInteractions(obj, type) || isDeleted())
      return;
    // The hero's scripts may have deleted the contact.
    if (!contact.object || !inWorkingList(working, contact.convex))
      continue;

    if (type & TriggerObjectType) {
      // A damage trigger takes the player in its own way: hurt once, no entry callback.
      if (auto* damage = dynamic_cast<DamageTrigger*>(obj))
        damage->onPlayerContact(this);
      else if (auto* trigger = dynamic_cast<Trigger*>(obj))
        trigger->potentialEnterObject(this);
    } else if (type & CorpseObjectType) {
      auto* corpse = dynamic_cast<ShapeBase*>(obj);
      if (corpse && getWorldBox().isOverlapped(corpse->getWorldBox()))
        queueCollision(corpse, getVelocity() - corpse->getVelocity());
    } else if (type & ItemObjectType) {
      auto* item = dynamic_cast<Item*>(obj);
      if (item && getWorldBox().isOverlapped(item->getWorldBox()))
        queueCollision(item, getVelocity() - item->getVelocity());
    } else if ((type & mask) && !(type & PhysicalZoneObjectType)) {
      if (!serverParent && contact.convex->getBoundingBox().isOverlapped(searchBox))
        contact.convex->getPolyList(&polys);
    }
    if (isDeleted())
      return;

    // The climbing flags as the scripts see them; whichever player searched last sets them.
    Variables& vars = variables();
    if (mFlags.onPipe || mFlags.onLadder) {
      vars.ledgeMoves = false;
      vars.specialMoves = true;
      vars.specialRopeWalk = false;
    } else {
      vars.specialMoves = false;
    }
    if (mFlags.onLedge) {
      vars.specialRopeWalk = false;
      vars.specialMoves = false;
      vars.ledgeMoves = true;
    } else {
      vars.ledgeMoves = false;
    }
    if (mFlags.onRope) {
      vars.ledgeMoves = false;
      vars.specialMoves = false;
      vars.specialRopeWalk = true;
    } else {
      vars.specialRopeWalk = false;
    }
  }

  const bool climbing = mFlags.onLadder || mFlags.onPipe;
  const StoredPolyList::Poly* pick = nullptr;
  if (serverParent) {
    *jump = serverParent->mContactJump;
    *run = serverParent->mContactRun;
    if (serverParent->mContacted)
      *contactNormal = serverParent->mContactNormal;
  } else {
    // The steepest-up ground polygon decides; earlier polygons win ties.
    for (const StoredPolyList::Poly& poly : polys.mPolyList)
      if (!pick || poly.plane.z > pick->plane.z)
        pick = &poly;
    if (pick) {
      *contactNormal = pick->plane.getNormal();
      *run = pick->plane.z > mDataBlock->runSurfaceCos || climbing;
      *jump = pick->plane.z > mDataBlock->jumpSurfaceCos || climbing;
    } else {
      // Mid-ladder there is no ground, yet the climber must run and jump.
      *run = climbing;
      *jump = climbing;
    }
  }

  mContacted = pick != nullptr;
  mContactRun = *run;
  mContactJump = *jump;
  mContactNormal = pick ? pick->plane.getNormal() : Point3F(1.0f, 1.0f, 1.0f);
}
