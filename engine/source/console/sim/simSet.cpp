/*
 * Keeps ordered member lists whose links run both ways: a set lists its members, and each member's
 * mSets lists the sets holding it. addMember and removeMember change both sides together, and the
 * public calls do their checks before reaching them. A group adds ownership through the member's
 * mGroup, so adding moves an object out of its former group and clearing deletes it. Nesting is
 * kept free of cycles on entry, which the recursive name search and the iterator rely on to
 * finish.
 */
#include "console/sim/simSet.h"
#include "console/sim/simState.h"

#include <algorithm>
#include <unordered_set>

#include "console/console.h"
#include "console/sim/simDataBlock.h"

#include "console/consoleTypes.h"
#include "core/stringFunctions.h"

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);


// ---- SimSet ---------------------------------------------------------------------------------------

SimSet::~SimSet() {
  // Only the members' back links are cut here. mObjectList must not change while this loop runs
  // over it, so it is emptied afterwards.
  for (SimObject* obj : mObjectList)
    eraseOne(obj->mSets, static_cast<SimSet*>(this));
  mObjectList.clear();
}

void SimSet::addMember(SimObject* obj) {
  mObjectList.push_back(obj);
  obj->mSets.push_back(this);
}

void SimSet::removeMember(SimObject* obj) {
  eraseOne(mObjectList, obj);
  eraseOne(obj->mSets, static_cast<SimSet*>(this));
}

// Depth-first search with its own stack. The seen list makes a set reached by two paths get
// expanded once.
bool SimSet::holds(const SimSet* set) const {
  std::vector<const SimSet*> open{this};
  std::unordered_set<const SimSet*> seen{this};
  while (!open.empty()) {
    const SimSet* at = open.back();
    open.pop_back();
    if (at == set)
      return true;
    for (SimObject* member : at->mObjectList)
      if (const SimSet* inner = dynamic_cast<const SimSet*>(member))
        if (seen.insert(inner).second)
          open.push_back(inner);
  }
  return false;
}

// The question is asked of obj, not of this set: if A holds B, then B.addObject(A) is refused
// because A->holds(B) is true.
bool SimSet::refusesAsMember(SimObject* obj) const {
  const SimSet* set = dynamic_cast<const SimSet*>(obj);
  if (!set || !set->holds(this))
    return false;
  // A set inside itself would have no end for anything that walks nested sets.
  Con::errorf("%s cannot be added to %s: it is that set or holds it.", obj->describe().c_str(), describe().c_str());
  return true;
}

void SimSet::addObject(SimObject* obj) {
  // refusesAsMember comes last because it walks nested sets and prints an error, while the cases
  // before it are silent.
  if (!obj || isMember(obj) || obj->isDeleted() || refusesAsMember(obj))
    return;
  addMember(obj);
}

void SimSet::removeObject(SimObject* obj) {
  if (obj && isMember(obj))
    removeMember(obj);
}

bool SimSet::isMember(SimObject* obj) const {
  return std::find(mObjectList.begin(), mObjectList.end(), obj) != mObjectList.end();
}

bool SimSet::reOrder(SimObject* obj, SimObject* target) {
  auto it = std::find(mObjectList.begin(), mObjectList.end(), obj);
  if (it == mObjectList.end() || obj == target)
    return false;
  // erase invalidates iterators, so target is looked up only afterwards. With [a, b, c], moving c
  // before a leaves [a, b], finds a at 0 and gives [c, a, b].
  mObjectList.erase(it);
  auto at = target ? std::find(mObjectList.begin(), mObjectList.end(), target) : mObjectList.end();
  mObjectList.insert(at, obj);
  return true;
}

void SimSet::pushObjectToBack(SimObject* obj) { reOrder(obj, nullptr); }

void SimSet::bringObjectToFront(SimObject* obj) {
  // front() is undefined on an empty list. An object already in front is its own target, and
  // reOrder leaves it there.
  if (!empty())
    reOrder(obj, mObjectList.front());
}

void SimSet::clear() {
  while (!mObjectList.empty())
    removeObject(mObjectList.back());
}

SimObject* SimSet::findObjectByInternalName(const char* internalName, bool searchChildren) const {
  if (!internalName)
    return nullptr;
  for (SimObject* obj : mObjectList)
    if (obj->getInternalName() && !dStricmp(obj->getInternalName(), internalName))
      return obj;
  // Nested sets are searched only after all direct members have failed, so a direct match wins
  // over a deeper one.
  if (searchChildren)
    for (SimObject* obj : mObjectList)
      if (SimSet* set = dynamic_cast<SimSet*>(obj))
        if (SimObject* found = set->findObjectByInternalName(internalName, true))
          return found;
  return nullptr;
}

void SimSet::onDeleteNotify(SimObject* object) { Parent::onDeleteNotify(object); }

void SimSet::onRemove() {
  // Named explicitly so that the virtual clear is not run: this step detaches members, where
  // SimGroup::clear would delete them.
  SimSet::clear();
  Parent::onRemove();
}

// ---- SimGroup -------------------------------------------------------------------------------------

void SimGroup::addObject(SimObject* obj) {
  // Refusal is settled before the old group is touched, so a refused object keeps its owner.
  if (!obj || obj->isDeleted() || obj->mGroup == this || refusesAsMember(obj))
    return;
  if (obj->mGroup)
    obj->mGroup->removeObject(obj);
  // Set after the old group's removeObject, which resets mGroup to null. The object may already be
  // listed here without being owned, hence the membership test below.
  obj->mGroup = this;
  if (!isMember(obj))
    addMember(obj);
}

void SimGroup::removeObject(SimObject* obj) {
  if (!obj)
    return;
  if (obj->mGroup == this)
    obj->mGroup = nullptr;
  Parent::removeObject(obj);
}

void SimGroup::clear() {
  // Owned members go with the group: newest first. One that refuses to go stays where it is.
  std::unordered_set<SimObject*> refused;
  // Deleting a member may change the list, so each pass starts again from its current end. With
  // [a, b, c] where c refuses, the passes try c, then b, then a, and leave [c].
  for (;;) {
    size_t at = mObjectList.size();
    while (at > 0 && refused.count(mObjectList[at - 1]))
      --at;
    if (at == 0)
      break;
    SimObject* obj = mObjectList[at - 1];
    obj->deleteObject();
    // Only the pointer is compared, since obj may no longer exist. It is used again only if the
    // list still holds it in this slot.
    if (at - 1 >= mObjectList.size() || mObjectList[at - 1] != obj)
      continue;   // it left, as a deleted member does
    // A member marked deleted but still listed must be taken out, or the next pass would pick it
    // again.
    if (obj->isDeleted())
      removeObject(obj);
    else
      refused.insert(obj);
  }
}

void SimGroup::onRemove() {
  SimGroup::clear();
  // What stayed goes home rather than into no group at all.
  while (!mObjectList.empty()) {
    SimObject* obj = mObjectList.back();
    SimGroup* home = dynamic_cast<SimDataBlock*>(obj) ? Sim::getDataBlockGroup() : Sim::getRootGroup();
    // addObject on the new home also takes obj out of this group, which shortens the list. When
    // this group is itself the home, the member is just detached.
    if (home && home != this && !home->isDeleted())
      home->addObject(obj);
    else
      removeObject(obj);
  }
  Parent::onRemove();
}

// ---- SimSetIterator -------------------------------------------------------------------------------

SimSetIterator::SimSetIterator(SimSet* set) {
  if (set)
    mStack.push_back({set, 0});
  advance();
}

// Yields a set before its contents: [a, T[b], c] gives a, T, b, c. A set nested in two places is
// walked at both.
void SimSetIterator::advance() {
  mCurrent = nullptr;
  while (!mStack.empty()) {
    Frame& top = mStack.back();
    if (top.index >= top.set->size()) {
      mStack.pop_back();
      continue;
    }
    // The index moves on before the push below, which may reallocate mStack and leave top
    // dangling. It also lets the outer set resume after the inner one.
    mCurrent = top.set->at(top.index++);
    if (SimSet* inner = dynamic_cast<SimSet*>(mCurrent))
      mStack.push_back({inner, 0});
    return;
  }
}

SimSetIterator& SimSetIterator::operator++() {
  advance();
  return *this;
}

// ---- console methods ------------------------------------------------------------------------------

ConsoleMethod(SimSet, add, void, 3, 0, "(obj1, ...) Adds the objects to the set.") {
  for (S32 i = 2; i < argc; ++i) {
    if (SimObject* obj = Sim::findObject(argv[i]))
      object->addObject(obj);
    else
      Con::printf("Set::add: Object \"%s\" doesn't exist", argv[i]);
  }
}

ConsoleMethod(SimSet, remove, void, 3, 0, "(obj1, ...) Removes the objects from the set.") {
  for (S32 i = 2; i < argc; ++i) {
    SimObject* obj = Sim::findObject(argv[i]);
    // removeObject ignores non-members silently, so membership is tested here to be able to report
    // them.
    if (obj && object->isMember(obj))
      object->removeObject(obj);
    else
      Con::printf("Set::remove: Object \"%s\" does not exist in set", argv[i]);
  }
}

ConsoleMethod(SimSet, getCount, S32, 2, 2, "() Returns the number of objects in the set.") {
  return S32(object->size());
}

ConsoleMethod(SimSet, getObject, S32, 3, 3, "(index) Returns the id of the object at that index, -1 when out of range.") {
  const S32 index = Con::parseInt(argv[2]);
  if (index < 0 || U32(index) >= object->size()) {
    Con::errorf("Set::getObject: index %s out of range.", argv[2]);
    return -1;
  }
  return S32(object->at(U32(index))->getId());
}

ConsoleMethod(SimSet, clear, void, 2, 2, "() Empties the set (a group deletes its objects).") { object->clear(); }

ConsoleMethod(SimSet, isMember, bool, 3, 3, "(object) Whether the object is in the set.") {
  SimObject* obj = Sim::findObject(argv[2]);
  return obj && object->isMember(obj);
}
