#include "console/sim/simSet.h"
#include "console/sim/simState.h"

#include <algorithm>

#include "console/consoleTypes.h"
#include "core/stringFunctions.h"

IMPLEMENT_CONOBJECT(SimSet);
IMPLEMENT_CONOBJECT(SimGroup);


// ---- SimSet ---------------------------------------------------------------------------------------

SimSet::~SimSet() {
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

void SimSet::addObject(SimObject* obj) {
  if (!obj || obj == this || isMember(obj) || obj->isDeleted())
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
  mObjectList.erase(it);
  auto at = target ? std::find(mObjectList.begin(), mObjectList.end(), target) : mObjectList.end();
  mObjectList.insert(at, obj);
  return true;
}

void SimSet::pushObjectToBack(SimObject* obj) { reOrder(obj, nullptr); }

void SimSet::bringObjectToFront(SimObject* obj) {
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
  if (searchChildren)
    for (SimObject* obj : mObjectList)
      if (SimSet* set = dynamic_cast<SimSet*>(obj))
        if (SimObject* found = set->findObjectByInternalName(internalName, true))
          return found;
  return nullptr;
}

void SimSet::onDeleteNotify(SimObject* object) { Parent::onDeleteNotify(object); }

void SimSet::onRemove() {
  SimSet::clear();
  Parent::onRemove();
}

// ---- SimGroup -------------------------------------------------------------------------------------

void SimGroup::addObject(SimObject* obj) {
  if (!obj || obj == this || obj->isDeleted())
    return;
  if (obj->mGroup == this)
    return;
  if (obj->mGroup)
    obj->mGroup->removeObject(obj);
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
  // Owned members go with the group: newest first.
  while (!mObjectList.empty()) {
    SimObject* obj = mObjectList.back();
    obj->deleteObject();
    if (!mObjectList.empty() && mObjectList.back() == obj)
      removeObject(obj);
  }
}

void SimGroup::onRemove() {
  SimGroup::clear();
  Parent::onRemove();
}

// ---- SimSetIterator -------------------------------------------------------------------------------

SimSetIterator::SimSetIterator(SimSet* set) {
  if (set)
    mStack.push_back({set, 0});
  advance();
}

void SimSetIterator::advance() {
  mCurrent = nullptr;
  while (!mStack.empty()) {
    Frame& top = mStack.back();
    if (top.index >= top.set->size()) {
      mStack.pop_back();
      continue;
    }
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
