/*
 * Watches a box-like volume and tells scripts when objects enter it, stay in it and leave it. An
 * object offered to potentialEnterObject is tested against the volume's planes and joins the
 * occupant list; processTick tests the occupants again on the server and drops those that have
 * left, while a delete notification drops those that were destroyed. Each change calls a method on
 * the datablock, and the default methods at the end pass the news on to the members of the
 * trigger's group. The volume and the transform share one mask bit and travel to the ghosts
 * together.
 */
#include "game/trigger.h"

#include <algorithm>
#include <cstdio>

#include "collision/boxConvex.h"
#include "collision/earlyOutPolyList.h"
#include "console/sim/simSet.h"
#include "core/bitStream.h"
#include "sceneGraph/objectTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(TriggerData);
IMPLEMENT_CONSOLETYPE(TriggerData);

// ---- the volume as a console type -----------------------------------------------------------------

bool TriggerPolyhedron::operator==(const TriggerPolyhedron& other) const {
  return origin == other.origin && edge[0] == other.edge[0] && edge[1] == other.edge[1] &&
         edge[2] == other.edge[2];
}

Box3F TriggerPolyhedron::getBox() const {
  Box3F box(origin, origin);
  // The three bits of i choose which edges to add, which visits every corner: i = 5 (binary 101)
  // is origin + edge[0] + edge[2]. Corner 0 is the origin, already in the box. Taking minima and
  // maxima lets edges point in negative directions.
  for (S32 i = 1; i < 8; ++i) {
    Point3F p = origin;
    for (S32 e = 0; e < 3; ++e)
      if (i & (1 << e)) p += edge[e];
    box.minExtents.setMin(p);
    box.maxExtents.setMax(p);
  }
  return box;
}

void TriggerPolyhedron::buildPlanes(const MatrixF& transform, const Point3F& scale,
                                    std::vector<PlaneF>* planes) const {
  // Scale is applied in object space, before the rotation. The corner then goes through mulP,
  // which includes the translation, while the edges are directions and go through mulV, which does
  // not.
  Point3F o = origin;
  o.convolve(scale);
  transform.mulP(o);
  Point3F e3[3];
  for (S32 e = 0; e < 3; ++e) {
    e3[e] = edge[e];
    e3[e].convolve(scale);
    transform.mulV(e3[e]);
  }
  const Point3F centre = o + (e3[0] + e3[1] + e3[2]) * 0.5f;
  planes->clear();
  for (S32 e = 0; e < 3; ++e) {
    const Point3F n = mCross(e3[(e + 1) % 3], e3[(e + 2) % 3]);
    // The face through the corner and the one opposite it, both facing away from the centre.
    for (const Point3F& at : {o, o + e3[e]}) {
      PlaneF plane(at, n);
      // The sign of the cross product depends on the order and direction of the edges, so the
      // centre decides. For a unit cube and e = 0 the normal is (1, 0, 0): the centre is 0.5 in
      // front of the plane at the corner, which is flipped, and 0.5 behind the opposite one, which
      // is kept.
      if (plane.distToPlane(centre) > 0.0f) plane.invert();
      planes->push_back(plane);
    }
  }
}

namespace {
class TriggerPolyhedronType : public ConsoleBaseType {
 public:
  TriggerPolyhedronType() : ConsoleBaseType(-1, sizeof(TriggerPolyhedron), "TypeTriggerPolyhedron") {}
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    // Numbers that are not supplied stay zero, so a short list gives a flat or empty volume, not
    // random values.
    F32 v[12] = {};
    // The value arrives either as one string of twelve numbers or as separate arguments; surplus
    // arguments are ignored.
    if (argc == 1) {
      std::sscanf(argv[0], "%g %g %g %g %g %g %g %g %g %g %g %g", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                  &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    } else {
      for (S32 i = 0; i < argc && i < 12; ++i) v[i] = F32(Con::parseNumber(argv[i]));
    }
    TriggerPolyhedron* poly = static_cast<TriggerPolyhedron*>(dptr);
    poly->origin.set(v[0], v[1], v[2]);
    // The first three numbers are the corner, then three per edge: edge[1] takes v[6], v[7] and
    // v[8].
    for (S32 e = 0; e < 3; ++e) poly->edge[e].set(v[3 + e * 3], v[4 + e * 3], v[5 + e * 3]);
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    const TriggerPolyhedron* p = static_cast<const TriggerPolyhedron*>(dptr);
    // Twelve floats of up to 12 characters, such as -1.17549e-38, with 11 spaces need 155
    // characters, so 256 is enough. %g keeps six significant digits, so finer detail is lost in
    // the text form.
    char* buf = Con::getReturnBuffer(256);
    std::snprintf(buf, 256, "%g %g %g %g %g %g %g %g %g %g %g %g", p->origin.x, p->origin.y, p->origin.z,
                  p->edge[0].x, p->edge[0].y, p->edge[0].z, p->edge[1].x, p->edge[1].y, p->edge[1].z,
                  p->edge[2].x, p->edge[2].y, p->edge[2].z);
    return buf;
  }
};
TriggerPolyhedronType sTriggerPolyhedronType;
}  // namespace

// This must stay below sTriggerPolyhedronType: globals in one source file are initialised in order
// of definition, and the ID is read from that object.
S32 TypeTriggerPolyhedron = sTriggerPolyhedronType.getTypeID();

// ---- Trigger --------------------------------------------------------------------------------------

IMPLEMENT_CONOBJECT(Trigger);

Trigger::Trigger() { mTypeMask |= TriggerObjectType; }

Trigger::~Trigger() = default;

void Trigger::initPersistFields() {
  Parent::initPersistFields();
  addField("polyhedron", TypeTriggerPolyhedron, Offset(mPolyhedron, Trigger));
}

bool Trigger::onAdd() {
  if (!Parent::onAdd()) return false;
  // The polyhedron field is written straight into mPolyhedron without setTriggerPolyhedron, so the
  // box is worked out here, before the object joins the scene.
  updateObjBox();
  addToScene();
  if (isServerObject()) scriptOnAdd();
  return true;
}

void Trigger::onRemove() {
  // At shutdown the datablock may be gone before the trigger.
  if (isServerObject() && mTriggerData) scriptOnRemove();
  // Each occupant holds a request to notify this trigger of its deletion; left in place, it would
  // later call a trigger that no longer exists.
  for (GameBase* obj : mObjects) obj->removeDeleteNotify(this);
  mObjects.clear();
  removeFromScene();
  Parent::onRemove();
}

bool Trigger::onNewDataBlock(GameBaseData* dptr) {
  TriggerData* data = dynamic_cast<TriggerData*>(dptr);
  if (!data || !Parent::onNewDataBlock(dptr)) return false;
  // Stored only once both checks pass, so a refused datablock leaves the earlier one in place.
  mTriggerData = data;
  scriptOnNewDataBlock();
  return true;
}

void Trigger::setTransform(const MatrixF& mat) {
  Parent::setTransform(mat);
  if (isServerObject()) setMaskBits(TransformMask);
}

void Trigger::setTriggerPolyhedron(const TriggerPolyhedron& poly) {
  mPolyhedron = poly;
  updateObjBox();
  if (isServerObject()) setMaskBits(TransformMask);
}

bool Trigger::testObject(GameBase* enter) {
  if (!enter) return false;
  EarlyOutPolyList list;
  // The planes are built in world space on each call, so a moved or rescaled trigger needs no
  // cached state refreshed. One piece of the object's geometry inside them is enough to count as
  // inside; the world box and sphere only tell the object which region is of interest.
  mPolyhedron.buildPlanes(getTransform(), getScale(), &list.mPlaneList);
  enter->buildPolyList(&list, getWorldBox(), getWorldSphere());
  return !list.isEmpty();
}

bool Trigger::isOccupant(GameBase* obj) const {
  return std::find(mObjects.begin(), mObjects.end(), obj) != mObjects.end();
}

bool Trigger::addOccupant(GameBase* obj) {
  // Refusing duplicates keeps one list entry matched to one delete notification, which the removal
  // code relies on.
  if (!obj || isOccupant(obj)) return false;
  mObjects.push_back(obj);
  obj->addDeleteNotify(this);
  return true;
}

void Trigger::buildConvex(const Box3F& box, Convex* convex) { BoxConvex::addObjectBox(this, box, convex); }

void Trigger::potentialEnterObject(GameBase* enter) {
  if (!enter || isOccupant(enter) || !testObject(enter)) return;
  // The object joins the list before the callback, so the script already finds it among the
  // occupants.
  addOccupant(enter);
  if (mTriggerData) Con::executeMethod2(mTriggerData, "onEnterTrigger", getIdString(), enter->getIdString());
}

void Trigger::onDeleteNotify(SimObject* object) {
  auto it = std::find(mObjects.begin(), mObjects.end(), object);
  if (it != mObjects.end()) {
    // Erased before the callback, so the occupant list no longer holds the dying object when the
    // script runs.
    mObjects.erase(it);
    // The id text survives the callback even if the script deletes this trigger.
    incUseCount();
    if (mTriggerData && !isDeleted())
      Con::executeMethod2(mTriggerData, "onLeaveTrigger", getIdString(), object->getIdString());
    decUseCount();
    return;
  }
  Parent::onDeleteNotify(object);
}

void Trigger::processTick(const Move* move) {
  Parent::processTick(move);
  if (isGhost() || !mTriggerData) return;
  // Callbacks may delete occupants or this trigger: walk a snapshot and keep this object alive.
  incUseCount();
  std::vector<SimObjectPtr<GameBase>> snapshot(mObjects.begin(), mObjects.end());
  for (SimObjectPtr<GameBase>& ptr : snapshot) {
    if (isDeleted()) break;
    GameBase* obj = ptr.getObject();
    // Skips an object that was deleted, one that an earlier callback in this loop already took off
    // the list, and one that is still inside.
    if (!obj || !isOccupant(obj) || testObject(obj)) continue;
    mObjects.erase(std::find(mObjects.begin(), mObjects.end(), obj));
    // Withdrawn before the callback: if the script deletes obj there, onDeleteNotify does not
    // report the same departure again.
    obj->removeDeleteNotify(this);
    if (mTriggerData) Con::executeMethod2(mTriggerData, "onLeaveTrigger", getIdString(), obj->getIdString());
  }
  // Comes after the leavers are gone, so it runs once per tick, and only while somebody remains
  // inside.
  if (!isDeleted() && !mObjects.empty() && mTriggerData)
    Con::executeMethod1(mTriggerData, "onTickTrigger", getIdString());
  decUseCount();
}

U32 Trigger::packUpdate(NetConnection* conn, U32 mask, BitStream* stream) {
  U32 retMask = Parent::packUpdate(conn, mask, stream);
  if (stream->writeFlag(mask & (U32(TransformMask) | U32(InitialUpdateMask)))) {
    stream->writeAffineTransform(getTransform());
    stream->write(mPolyhedron.origin.x);
    stream->write(mPolyhedron.origin.y);
    stream->write(mPolyhedron.origin.z);
    for (const Point3F& e : mPolyhedron.edge) {
      stream->write(e.x);
      stream->write(e.y);
      stream->write(e.z);
    }
  }
  return retMask;
}

void Trigger::unpackUpdate(NetConnection* conn, BitStream* stream) {
  Parent::unpackUpdate(conn, stream);
  if (stream->readFlag()) {
    MatrixF mat;
    stream->readAffineTransform(&mat);
    TriggerPolyhedron poly;
    stream->read(&poly.origin.x);
    stream->read(&poly.origin.y);
    stream->read(&poly.origin.z);
    for (Point3F& e : poly.edge) {
      stream->read(&e.x);
      stream->read(&e.y);
      stream->read(&e.z);
    }
    // The new volume and its box are in place before setTransform moves the trigger, so the move
    // does not work with the old box.
    mPolyhedron = poly;
    updateObjBox();
    setTransform(mat);
  }
}

// ---- TriggerData's default answers: tell the trigger's group -------------------------------------

void Trigger::callGroup(const char* method, const char* flag) {
  SimGroup* group = getGroup();
  if (!group) return;
  // Callbacks may delete members or change the group, so the walk uses a copy whose pointers
  // become null when their object dies.
  std::vector<SimObjectPtr<SimObject>> members(group->begin(), group->end());
  // A 32-bit id has at most 10 digits, so 16 bytes are enough. The local copy stays valid even if
  // a callback deletes the trigger.
  char idText[16];
  std::snprintf(idText, sizeof(idText), "%u", getId());
  for (SimObjectPtr<SimObject>& member : members) {
    if (member.isNull() || !member->isMethod(method)) continue;
    if (flag)
      Con::executeMethod2(member, method, idText, flag);
    else
      Con::executeMethod1(member, method, idText);
  }
}

void Trigger::tellGroup(GroupEvent event) {
  switch (event) {
    case GroupEvent::Enter:
      callGroup("onTrigger", "1");
      break;
    case GroupEvent::Leave:
      // The group hears "1" for each arrival but "0" only once the volume is empty: two objects
      // entering and leaving give "1", "1", nothing, "0".
      if (getNumTriggeringObjects() == 0) callGroup("onTrigger", "0");
      break;
    case GroupEvent::Tick:
      callGroup("onTriggerTick", nullptr);
      break;
  }
}

// argv[2] is the trigger. The intruder in argv[3] is not passed on, so group members learn only
// which trigger fired.
ConsoleMethod(TriggerData, onEnterTrigger, void, 4, 4, "( Trigger t, SimObject intruder)") {
  tellTriggerGroup<Trigger>(argv[2], Trigger::GroupEvent::Enter);
}

ConsoleMethod(TriggerData, onLeaveTrigger, void, 4, 4, "( Trigger t, SimObject intruder)") {
  tellTriggerGroup<Trigger>(argv[2], Trigger::GroupEvent::Leave);
}

ConsoleMethod(TriggerData, onTickTrigger, void, 3, 3, "(Trigger t)") {
  tellTriggerGroup<Trigger>(argv[2], Trigger::GroupEvent::Tick);
}
