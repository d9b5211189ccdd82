#pragma once
// Ordered sets of objects (a member that is deleted leaves every set), groups that own their
// members, and a depth-first iterator over nested sets.

#include <vector>

#include "console/sim/simObject.h"

class SimSet : public SimObject {
  typedef SimObject Parent;

public:
  SimSet() = default;
  ~SimSet() override;
  DECLARE_CONOBJECT(SimSet);

  using iterator = std::vector<SimObject*>::const_iterator;

  // Adding a member again changes nothing. A set is never added to itself or to a set it holds
  // (one error line).
  virtual void addObject(SimObject* obj);
  virtual void removeObject(SimObject* obj);
  // Moves obj right before target (to the end when target is null or not a member).
  bool reOrder(SimObject* obj, SimObject* target = nullptr);
  void pushObjectToBack(SimObject* obj);     // last
  void bringObjectToFront(SimObject* obj);   // first
  // Removes every member (a group deletes them).
  virtual void clear();

  U32 size() const { return U32(mObjectList.size()); }
  bool empty() const { return mObjectList.empty(); }
  SimObject* at(U32 index) const { return index < mObjectList.size() ? mObjectList[index] : nullptr; }
  SimObject* operator[](U32 index) const { return at(index); }
  SimObject* first() const { return at(0); }
  SimObject* last() const { return empty() ? nullptr : mObjectList.back(); }
  iterator begin() const { return mObjectList.begin(); }
  iterator end() const { return mObjectList.end(); }
  bool isMember(SimObject* obj) const;
  // Compares internal names ignoring case; searchChildren descends into member sets.
  SimObject* findObjectByInternalName(const char* internalName, bool searchChildren = false) const;

  void onDeleteNotify(SimObject* object) override;
  void onRemove() override;

  // Whether set is this set or one nested in it, at any depth.
  bool holds(const SimSet* set) const;

protected:
  // True (with one error line) when obj is a set that is this one or holds it.
  bool refusesAsMember(SimObject* obj) const;
  void addMember(SimObject* obj);
  void removeMember(SimObject* obj);
  std::vector<SimObject*> mObjectList;
};

// Owns its members: an object is in at most one group, and deleting the group deletes them
// (newest first).
class SimGroup : public SimSet {
  typedef SimSet Parent;

public:
  SimGroup() = default;
  DECLARE_CONOBJECT(SimGroup);

  // Takes obj out of its previous group.
  void addObject(SimObject* obj) override;
  void removeObject(SimObject* obj) override;
  void clear() override;
  void onRemove() override;
};

// Every object of a set and, depth first, of the sets inside it.
class SimSetIterator {
public:
  explicit SimSetIterator(SimSet* set);
  SimObject* operator*() const { return mCurrent; }
  SimObject* operator->() const { return mCurrent; }
  SimSetIterator& operator++();
  bool isEnd() const { return mCurrent == nullptr; }

private:
  struct Frame {
    SimSet* set;
    U32 index;
  };
  void advance();
  std::vector<Frame> mStack;
  SimObject* mCurrent = nullptr;
};
