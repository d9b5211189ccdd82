#pragma once
// The base of every simulation object: id, names, registration, deletion (deferred while a console
// call still runs on the object), fields (registered and dynamic), groups and delete notification.

#include <string>
#include <vector>

#include "console/consoleObject.h"
#include "console/script/scriptValue.h"
#include "console/sim/sim.h"

class SimDataBlock;
class SimGroup;
class SimSet;
class SimObjectPtrBase;

class SimObject : public ConsoleObject {
  typedef ConsoleObject Parent;

public:
  SimObject();
  ~SimObject() override;
  SimObject(const SimObject&) = delete;
  SimObject& operator=(const SimObject&) = delete;

  DECLARE_CONOBJECT(SimObject);
  // Fields "internalName" and "Enabled".
  static void initPersistFields();

  // ---- identity -------------------------------------------------------------------------------
  SimObjectId getId() const { return mId; }
  const char* getIdString() const { return mIdString; }
  StringTableEntry getName() const { return mObjectName; }
  // Names ignore case and keep their spelling; null or "" clears. Naming links the name's
  // namespace above the class namespace (when that namespace has no parent yet).
  void assignName(const char* name);
  StringTableEntry getInternalName() const { return mInternalName; }
  void setInternalName(const char* name);

  // ---- life cycle -----------------------------------------------------------------------------
  // Takes an id (datablocks 3..1026, others 1027 on, never reused) and runs onAdd; false (and not
  // registered) when onAdd refuses, the id is taken or none is left. On false the caller still
  // owns the object and deletes it with `delete`.
  bool registerObject();
  bool registerObject(SimObjectId id);
  bool registerObject(const char* name);
  bool registerObject(const char* name, SimObjectId id);
  // Runs onRemove, drops pending events, leaves the group and every set, notifies, clears
  // SimObjectPtrs and forgets the id and name; the memory goes once no console call in progress
  // uses the object. A second call does nothing. An object that refuses (getDeleteRefusal) stays
  // as it was, with one error line; while the simulation shuts down nothing refuses.
  void deleteObject();
  // Why the object may not be deleted now, "" when it may: the built-in groups and sets stay for
  // the simulation's life.
  virtual std::string getDeleteRefusal() const;
  // The name, or the class and id of an unnamed object, for messages.
  std::string describe() const;
  // Whether the object works with the datablock (its own, a mounted image, ...): such a datablock
  // is not deleted under it.
  virtual bool usesDataBlock(const SimDataBlock* block) const;

  virtual bool onAdd() { return true; }
  virtual void onRemove() {}
  // `object`, which this object asked to hear about (see addDeleteNotify), is being deleted.
  virtual void onDeleteNotify(SimObject* object);
  // Arguments after the name in `new Class(Name, args...)`; by default none are accepted.
  virtual bool processArguments(S32 argc, const char** argv);
  // The inspector has written this object's fields; by default nothing follows from it.
  virtual void inspectPostApply() {}

  bool isProperlyAdded() const { return mAdded; }
  bool isDeleted() const { return mDeleted; }

  // A console call in progress keeps the object's memory alive past deleteObject.
  void incUseCount() { ++mUseCount; }
  void decUseCount();
  U32 getUseCount() const { return mUseCount; }

  // ---- fields ---------------------------------------------------------------------------------
  // slotName is a case-folded StringTable entry (StringTable->insert(name)).
  // Registered fields first (array index as text, "" or null for element 0); a family member
  // such as "Camnode3" is also reached as slot "Camnode" with array "3". Unknown names are dynamic
  // fields of this object ("" when unset; slot and array joined into one name).
  const char* getDataField(StringTableEntry slotName, const char* array);
  void setDataField(StringTableEntry slotName, const char* array, const char* value);
  // The same for script values: a dynamic field keeps a number as that number, as a variable
  // does; a registered field takes and gives text through its type.
  void getDataFieldValue(StringTableEntry slotName, const char* array, ScriptValue& out);
  void setDataFieldValue(StringTableEntry slotName, const char* array, const ScriptValue& value);
  // The dynamic field `slotName` (no array) itself, to read, write or append to in place; null
  // for a registered field, or one unset unless `make`. `at` remembers where it was found: a
  // caller asking again for the same field of the same object skips the search.
  ScriptValue* dynamicFieldValue(StringTableEntry slotName, U32& at, bool make);
  // Copies every registered field of the same class chain and every dynamic field from source.
  void assignFieldsFrom(SimObject* source);
  // "name = \"value\";" lines for every registered field with a non-empty text and every dynamic
  // field, indented by tabStop levels of three blanks.
  void writeFields(std::string& out, U32 tabStop) const;
  U32 getDynamicFieldCount() const { return U32(mDynamicFields.size()); }

  // ---- relations ------------------------------------------------------------------------------
  // The name's namespace when named, else the class's.
  Namespace* getNamespace() const;
  SimGroup* getGroup() const { return mGroup; }
  bool isEnabled() const { return mEnabled; }
  void setEnabled(bool enabled) { mEnabled = enabled; }
  bool isMethod(const char* methodName) const;
  bool isMemberOfClass(const char* className) const;

  // listener->onDeleteNotify(this) runs when this object is deleted. Each pair is kept once; a
  // listener deleted first is dropped silently.
  void addDeleteNotify(SimObject* listener);
  void removeDeleteNotify(SimObject* listener);

protected:
  // ConsoleObject field storage of this object, element `index`.
  void* getFieldAddress(const AbstractClassRep::Field& field, S32 index) const;

private:
  friend class SimSet;
  friend class SimGroup;
  friend class SimObjectPtrBase;
  friend struct SimState;

  struct DynamicField {
    StringTableEntry name;
    ScriptValue value;
  };
  DynamicField* findDynamicField(StringTableEntry name) const;
  const char* getRegisteredField(const AbstractClassRep::Field& field, S32 index);
  void setRegisteredField(const AbstractClassRep::Field& field, S32 index, const char* value);
  void setDynamicField(StringTableEntry name, const char* value);
  void setDynamicField(StringTableEntry name, const ScriptValue& value);
  bool resolveField(StringTableEntry slotName, const char* array, const AbstractClassRep::Field*& field,
                    S32& index, StringTableEntry& dynamicName);
  void linkNameNamespace();
  void setIdInternal(SimObjectId id);
  void clearReferences();

  SimObjectId mId = 0;
  char mIdString[12] = "0";
  StringTableEntry mObjectName = nullptr;   // spelled as given
  StringTableEntry mNameKey = nullptr;      // case folded: dictionary and namespace key
  Namespace* mNameSpace = nullptr;
  StringTableEntry mInternalName = nullptr;
  bool mEnabled = true;
  bool mAdded = false;
  bool mDeleted = false;
  U32 mUseCount = 0;
  SimGroup* mGroup = nullptr;
  std::vector<SimSet*> mSets;   // every set (and the group) holding this object
  std::vector<DynamicField> mDynamicFields;
  std::vector<SimObject*> mNotifyList;    // told when this object goes
  std::vector<SimObject*> mWatchedList;   // objects whose notify list holds this object
  SimObjectPtrBase* mPtrList = nullptr;   // SimObjectPtrs to clear
};

// A reference that becomes null when its object is deleted.
class SimObjectPtrBase {
public:
  SimObjectPtrBase() = default;
  ~SimObjectPtrBase() { set(nullptr); }
  SimObjectPtrBase(const SimObjectPtrBase& other) { set(other.mObj); }
  SimObjectPtrBase& operator=(const SimObjectPtrBase& other) {
    if (this != &other)
      set(other.mObj);
    return *this;
  }

protected:
  void set(SimObject* obj);
  SimObject* mObj = nullptr;

private:
  friend class SimObject;
  SimObjectPtrBase* mPrev = nullptr;
  SimObjectPtrBase* mNext = nullptr;
};

template <class T>
class SimObjectPtr : public SimObjectPtrBase {
public:
  SimObjectPtr() = default;
  SimObjectPtr(T* obj) { set(obj); }   // NOLINT: converts like a plain pointer
  SimObjectPtr& operator=(T* obj) {
    set(obj);
    return *this;
  }
  T* getObject() const { return static_cast<T*>(mObj); }
  T* operator->() const { return getObject(); }
  T& operator*() const { return *getObject(); }
  operator T*() const { return getObject(); }   // NOLINT
  bool isNull() const { return mObj == nullptr; }
};

namespace Sim {
  // findObject into a self-clearing reference.
  template <class T>
  bool findObject(SimObjectId id, SimObjectPtr<T>& out) {
    T* found = nullptr;
    findObject(id, found);
    out = found;
    return found != nullptr;
  }
}
