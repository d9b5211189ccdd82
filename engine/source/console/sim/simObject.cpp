/*
 * Carries an object from registration to deletion and gives scripts access to its fields.
 * Registering enters it in the dictionaries before onAdd runs; deletion marks it, runs onRemove,
 * cuts its links to other objects and leaves the dictionaries, and the use count decides when the
 * memory goes. Links are recorded on both sides, so whichever object goes first can undo them. The
 * get and set methods that take a slot name use resolveField to choose between a registered and a
 * dynamic field.
 */
#include "console/sim/simObject.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/sim/simEvent.h"
#include "console/sim/simSet.h"
#include "console/sim/simState.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"

IMPLEMENT_CONOBJECT(SimObject);

namespace {

// Makes text fit between double quotes in script source: a byte of value 1 becomes \x01, while
// bytes from 128 up pass unchanged.
void appendEscaped(std::string& out, const char* text) {
  for (const char* p = text; *p; ++p) {
    // Unsigned, because where char is signed the bytes above 127 would be negative and take the c
    // < 32 branch.
    const unsigned char c = static_cast<unsigned char>(*p);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 32) {
          char buf[8];
          dSprintf(buf, sizeof(buf), "\\x%02x", U32(c));
          out += buf;
        } else {
          out += char(c);
        }
    }
  }
}
}  // namespace

SimObject::SimObject() = default;

// After deleteObject or a refused registration mAdded is already false, so the dictionaries are
// not left a second time.
SimObject::~SimObject() {
  // A registered object deleted with `delete` still leaves everything it was part of.
  if (mAdded && !mDeleted) {
    Sim::cancelPendingEvents(this);
    SimState::removeFromDictionaries(this);
  }
  // Outside the test above, since an object that was never registered can still have listeners,
  // sets or SimObjectPtrs.
  clearReferences();
}

void SimObject::initPersistFields() {
  Parent::initPersistFields();
  addField("internalName", TypeCaseString, Offset(mInternalName, SimObject), "Name unique among siblings.");
  addField("Enabled", TypeBool, Offset(mEnabled, SimObject), "Whether the object takes part.");
}

// ---- identity -------------------------------------------------------------------------------------

void SimObject::setIdInternal(SimObjectId id) {
  mId = id;
  dSprintf(mIdString, sizeof(mIdString), "%u", id);
}

void SimObject::assignName(const char* name) {
  // Two entries for one name: "Door" and "door" keep their own spelling for display but share one
  // folded key for lookups.
  StringTableEntry spelled = (name && name[0]) ? StringTable->insert(name, true) : nullptr;
  StringTableEntry key = spelled ? StringTable->insert(name) : nullptr;
  // Has to come before mNameKey is overwritten, because the dictionary is given the old key along
  // with the new one.
  if (mAdded && !mDeleted)
    SimState::renameInDictionary(this, mNameKey, key);
  mObjectName = spelled;
  mNameKey = key;
  // With the name cleared this stays null, and getNamespace falls back to the class.
  mNameSpace = nullptr;
  linkNameNamespace();
}

void SimObject::linkNameNamespace() {
  if (!mNameKey)
    return;
  AbstractClassRep* rep = getClassRep();
  Namespace* classNs = rep ? rep->getNameSpace() : nullptr;
  Namespace* nameNs = Namespace::find(mNameKey);
  mNameSpace = nameNs;
  // An existing parent is left alone, so a second object of the same name does not relink the
  // namespace. mNameSpace is set by now in any case, so methods are looked up there even when no
  // link is made.
  if (!classNs || nameNs == classNs || nameNs->getParent())
    return;
  // An object named after a class of its own chain would close a loop: leave it unlinked.
  for (Namespace* ns = classNs; ns; ns = ns->getParent())
    if (ns == nameNs)
      return;
  nameNs->classLinkTo(classNs);
}

void SimObject::setInternalName(const char* name) {
  mInternalName = (name && name[0]) ? StringTable->insert(name, true) : nullptr;
}

Namespace* SimObject::getNamespace() const {
  if (mNameSpace)
    return mNameSpace;
  AbstractClassRep* rep = getClassRep();
  Namespace* ns = rep ? rep->getNameSpace() : nullptr;
  return ns ? ns : Namespace::global();
}

bool SimObject::isMethod(const char* methodName) const {
  // A name the string table does not know cannot belong to a method, so the search ends there.
  StringTableEntry fn = methodName ? StringTable->lookup(methodName) : nullptr;
  return fn && getNamespace()->lookup(fn) != nullptr;
}

bool SimObject::isMemberOfClass(const char* className) const {
  for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
    if (!dStricmp(rep->getClassName(), className))
      return true;
  return false;
}

// ---- life cycle -----------------------------------------------------------------------------------

bool SimObject::registerObject() { return registerObject(SimObjectId(0)); }

bool SimObject::registerObject(const char* name) {
  // Named first, so that the name is in place when addToDictionaries and onAdd run. While mAdded
  // is false assignName leaves the dictionaries alone. The name stays on the object if
  // registration fails.
  assignName(name);
  return registerObject(SimObjectId(0));
}

bool SimObject::registerObject(const char* name, SimObjectId id) {
  assignName(name);
  return registerObject(id);
}

bool SimObject::registerObject(SimObjectId id) {
  if (mAdded || mDeleted) {
    Con::errorf("%s %s: registered twice.", getClassName(), mIdString);
    return false;
  }
  if (!Sim::isActive()) {
    Con::errorf("%s: the simulation is not running; not registered.", getClassName());
    return false;
  }
  if (!SimState::addToDictionaries(this, id))
    return false;
  // Set before onAdd, so code running there sees a registered object and a rename made there
  // reaches the dictionaries.
  mAdded = true;
  linkNameNamespace();
  // A refusing onAdd gets no onRemove call: whatever it set up beyond events, dictionary entries
  // and the links cut by clearReferences is its own to undo.
  if (!onAdd()) {
    // Leave whatever onAdd joined; the id stays used.
    mAdded = false;
    Sim::cancelPendingEvents(this);
    SimState::removeFromDictionaries(this);
    clearReferences();
    return false;
  }
  return true;
}

void SimObject::clearReferences() {
  if (mGroup)
    mGroup->removeObject(this);
  // Relies on removeObject taking the set out of mSets; otherwise the loop would not end.
  while (!mSets.empty())
    mSets.back()->removeObject(this);
  // Listeners hear about it once; each may drop further listeners while it runs.
  while (!mNotifyList.empty()) {
    // The pair is taken out of both lists before the callback, so a listener that deletes itself
    // or calls removeDeleteNotify there meets no leftover entry. Reading the front anew each round
    // keeps the loop valid when the callback changes the list.
    SimObject* listener = mNotifyList.front();
    mNotifyList.erase(mNotifyList.begin());
    eraseOne(listener->mWatchedList, this);
    listener->onDeleteNotify(this);
  }
  // The other direction, without a callback. If the watched objects kept this entry, their later
  // deletion would call onDeleteNotify on freed memory.
  for (SimObject* watched : mWatchedList)
    eraseOne(watched->mNotifyList, this);
  mWatchedList.clear();
  // set(nullptr) unlinks the pointer at the head, which moves mPtrList on to the next until none
  // is left.
  while (mPtrList)
    mPtrList->set(nullptr);
}

std::string SimObject::getDeleteRefusal() const {
  return Sim::isBuiltIn(this) ? "it belongs to the program" : "";
}

std::string SimObject::describe() const {
  return mObjectName ? std::string(mObjectName) : std::string(getClassName()) + " " + mIdString;
}

bool SimObject::usesDataBlock(const SimDataBlock*) const { return false; }

void SimObject::deleteObject() {
  if (mDeleted)
    return;
  // An object that is not registered is not asked for a refusal.
  if (mAdded && !Sim::isShuttingDown()) {
    const std::string refusal = getDeleteRefusal();
    if (!refusal.empty()) {
      Con::errorf("%s cannot be deleted: %s.", describe().c_str(), refusal.c_str());
      return;
    }
  }
  // Set before any callback, so a deleteObject call from onRemove or a listener returns at the
  // top.
  mDeleted = true;
  // Holds the memory through the teardown. With no console call in progress the count goes 0, 1, 0
  // and the decUseCount at the end frees the object; with one in progress it goes 1, 2, 1 and that
  // call's own decUseCount frees it later.
  incUseCount();
  if (mAdded) {
    onRemove();
    // Follows onRemove so that events posted there are dropped as well.
    Sim::cancelPendingEvents(this);
  }
  clearReferences();
  // Comes after the listeners have been told: until then the object keeps its dictionary entries
  // and isProperlyAdded stays true.
  if (mAdded)
    SimState::removeFromDictionaries(this);
  mAdded = false;
  decUseCount();
}

// May free the object, so a caller must not touch it afterwards. The count stops at 0, and a live
// object at 0 is kept.
void SimObject::decUseCount() {
  if (mUseCount > 0)
    --mUseCount;
  if (mUseCount == 0 && mDeleted)
    delete this;
}

void SimObject::onDeleteNotify(SimObject*) {}

bool SimObject::processArguments(S32 argc, const char**) {
  if (argc == 0)
    return true;
  Con::errorf("%s: takes no creation arguments (%d given).", getClassName(), argc);
  return false;
}

void SimObject::addDeleteNotify(SimObject* listener) {
  if (!listener || listener == this)
    return;
  if (std::find(mNotifyList.begin(), mNotifyList.end(), listener) != mNotifyList.end())
    return;
  // Both lists change together; clearReferences needs each pair on both sides to undo it from
  // either end.
  mNotifyList.push_back(listener);
  listener->mWatchedList.push_back(this);
}

void SimObject::removeDeleteNotify(SimObject* listener) {
  if (!listener)
    return;
  eraseOne(mNotifyList, listener);
  eraseOne(listener->mWatchedList, this);
}

// ---- fields ---------------------------------------------------------------------------------------

void* SimObject::getFieldAddress(const AbstractClassRep::Field& field, S32 index) const {
  // The element size comes from the type: with offset 40 and a 4-byte type, index 3 lies at 40 + 3
  // * 4 = 52. An unknown type counts as size 0, so any index then gives the address of element 0.
  ConsoleBaseType* type = ConsoleBaseType::getType(field.type);
  const dsize_t size = type ? type->getTypeSize() : 0;
  // Console classes derive from SimObject as their first base, so offsets count from here.
  return const_cast<char*>(reinterpret_cast<const char*>(this)) + field.offset + dsize_t(index) * size;
}

// Compares pointers, not text, so name must be a StringTable entry folded like the stored ones.
// The result points into mDynamicFields and is good only until a field is added.
SimObject::DynamicField* SimObject::findDynamicField(StringTableEntry name) const {
  for (const DynamicField& f : mDynamicFields)
    if (f.name == name)
      return const_cast<DynamicField*>(&f);
  return nullptr;
}

void SimObject::setDynamicField(StringTableEntry name, const char* value) {
  if (DynamicField* f = findDynamicField(name)) {
    f->value.setText(value);
    return;
  }
  mDynamicFields.push_back({name, {}});
  mDynamicFields.back().value.setText(value);
}

void SimObject::setDynamicField(StringTableEntry name, const ScriptValue& value) {
  if (DynamicField* f = findDynamicField(name)) {
    f->value.assign(value);
    return;
  }
  // Copied first: the value may live in another field of this object, which a new one can move.
  ScriptValue copy;
  copy.assign(value);
  mDynamicFields.push_back({name, {}});
  mDynamicFields.back().value.moveFrom(copy);
}

// On true, either field and index are set or dynamicName is, never both. On false the index was
// out of range and field is already set, so callers must stop there.
bool SimObject::resolveField(StringTableEntry slotName, const char* array, const AbstractClassRep::Field*& field,
                             S32& index, StringTableEntry& dynamicName) {
  field = nullptr;
  index = 0;
  dynamicName = nullptr;
  const bool hasArray = array && array[0];
  if ((field = findField(slotName))) {
    if (hasArray) {
      index = Con::parseInt(array);
      // A field of 4 elements takes 0 to 3. A plain field, with a count of 1, accepts only index
      // 0.
      if (index < 0 || index >= field->elementCount) {
        Con::warnf("%s %s: field %s has no element %s.", getClassName(), mIdString, slotName, array);
        return false;
      }
    }
    return true;
  }
  if (!hasArray) {
    dynamicName = slotName;
    return true;
  }
  // Slot "Camnode" with array "3" becomes "Camnode3". If the class registers that name, it is used
  // with index 0; otherwise it names a dynamic field. insert returns the folded entry that the
  // pointer comparisons need.
  std::string joined(slotName);
  joined += array;
  dynamicName = StringTable->insert(joined.c_str());
  // Numbered field families ("Camnode3") are fields of their own.
  if ((field = findField(dynamicName)))
    dynamicName = nullptr;
  return true;
}

const char* SimObject::getRegisteredField(const AbstractClassRep::Field& field, S32 index) {
  const char* text = Con::getData(field.type, getFieldAddress(field, index), 0, field.table);
  // getDataFn receives the converted text and its result replaces it.
  return field.getDataFn ? field.getDataFn(this, text) : text;
}

void SimObject::setRegisteredField(const AbstractClassRep::Field& field, S32 index, const char* value) {
  // A setDataFn that returns false ends the assignment before the plain store; true lets
  // Con::setData go ahead.
  if (field.setDataFn && !field.setDataFn(this, value))
    return;
  Con::setData(field.type, getFieldAddress(field, index), 0, value, field.table);
}

const char* SimObject::getDataField(StringTableEntry slotName, const char* array) {
  if (!slotName)
    return "";
  const AbstractClassRep::Field* field;
  S32 index;
  StringTableEntry dynamicName;
  if (!resolveField(slotName, array, field, index, dynamicName))
    return "";
  if (field)
    return getRegisteredField(*field, index);
  const DynamicField* f = findDynamicField(dynamicName);
  return f ? f->value.getText() : "";
}

void SimObject::setDataField(StringTableEntry slotName, const char* array, const char* value) {
  if (!slotName)
    return;
  if (!value)
    value = "";
  const AbstractClassRep::Field* field;
  S32 index;
  StringTableEntry dynamicName;
  if (!resolveField(slotName, array, field, index, dynamicName))
    return;
  if (field)
    setRegisteredField(*field, index, value);
  else
    setDynamicField(dynamicName, value);
}

void SimObject::getDataFieldValue(StringTableEntry slotName, const char* array, ScriptValue& out) {
  const AbstractClassRep::Field* field;
  S32 index;
  StringTableEntry dynamicName;
  const DynamicField* f = nullptr;
  // The branches below are reached only once resolveField has run, which is what gives field,
  // index and dynamicName their values.
  if (!slotName || !resolveField(slotName, array, field, index, dynamicName))
    out.setEmpty();
  else if (field)
    out.setText(getRegisteredField(*field, index));
  else if ((f = findDynamicField(dynamicName)))
    out.assign(f->value);
  else
    out.setEmpty();
}

void SimObject::setDataFieldValue(StringTableEntry slotName, const char* array, const ScriptValue& value) {
  const AbstractClassRep::Field* field;
  S32 index;
  StringTableEntry dynamicName;
  if (!slotName || !resolveField(slotName, array, field, index, dynamicName))
    return;
  if (field)
    setRegisteredField(*field, index, value.getText());
  else
    setDynamicField(dynamicName, value);
}

ScriptValue* SimObject::dynamicFieldValue(StringTableEntry slotName, U32& at, bool make) {
  // The remembered position is checked for range and name before use, so a stale one, for instance
  // from another object, costs a search and nothing more.
  if (at < mDynamicFields.size() && mDynamicFields[at].name == slotName)
    return &mDynamicFields[at].value;
  const AbstractClassRep::Field* field;
  S32 index;
  StringTableEntry dynamicName;
  // The last test turns registered fields away: they are stored by type and have no ScriptValue to
  // hand out.
  if (!slotName || !resolveField(slotName, nullptr, field, index, dynamicName) || field)
    return nullptr;
  for (U32 i = 0; i < mDynamicFields.size(); ++i)
    if (mDynamicFields[i].name == dynamicName) {
      at = i;
      return &mDynamicFields[i].value;
    }
  if (!make)
    return nullptr;
  // Growing the vector can move the other fields, which invalidates pointers returned earlier.
  // Positions kept in at still hold, since the new field goes to the end.
  mDynamicFields.push_back({dynamicName, {}});
  at = U32(mDynamicFields.size() - 1);
  return &mDynamicFields.back().value;
}

void SimObject::assignFieldsFrom(SimObject* source) {
  if (!source || source == this)
    return;
  // Fields are matched by key and type, so source may be of another class; those this object lacks
  // or holds under a different type are skipped.
  for (const AbstractClassRep::Field& from : source->getFieldList()) {
    if (from.isGroupMarker())
      continue;
    const AbstractClassRep::Field* to = findField(from.pFieldKey);
    if (!to || to->type != from.type)
      continue;
    // With 8 elements on one side and 4 on the other, only the first 4 are copied.
    const S32 count = getMin(from.elementCount, to->elementCount);
    for (S32 i = 0; i < count; ++i) {
      // The value travels as text, written by the source's table and read by this object's.
      // getDataFn and setDataFn are not called, so it is the stored value that is copied.
      const char* text = Con::getData(from.type, source->getFieldAddress(from, i), 0, from.table);
      Con::setData(to->type, getFieldAddress(*to, i), 0, text, to->table);
    }
  }
  // Same-named dynamic fields are overwritten; those only this object has stay.
  for (const DynamicField& f : source->mDynamicFields)
    setDynamicField(f.name, f.value);
}

void SimObject::writeFields(std::string& out, U32 tabStop) const {
  const std::string indent(size_t(tabStop) * 3, ' ');
  // A single field gives name = "value"; and an array element gives name[2] = "value"; with its
  // own index.
  auto line = [&](const char* name, S32 index, bool isArray, const char* value) {
    out += indent;
    out += name;
    if (isArray) {
      out += '[';
      out += std::to_string(index);
      out += ']';
    }
    out += " = \"";
    appendEscaped(out, value);
    out += "\";\n";
  };
  for (const AbstractClassRep::Field& f : getFieldList()) {
    if (f.isGroupMarker())
      continue;
    for (S32 i = 0; i < f.elementCount; ++i) {
      const char* text = Con::getData(f.type, getFieldAddress(f, i), 0, f.table);
      // Applied as in getRegisteredField, so the line holds the text a script would read.
      if (f.getDataFn)
        text = f.getDataFn(const_cast<SimObject*>(this), text);
      // Skipping an empty element does not renumber the rest, because each line carries its index.
      if (text && text[0])
        line(f.pFieldname, i, f.elementCount > 1, text);
    }
  }
  for (const DynamicField& f : mDynamicFields)
    if (f.value.getTextLength() > 0)
      line(f.name, 0, false, f.value.getText());
}

// ---- SimObjectPtr ---------------------------------------------------------------------------------

void SimObjectPtrBase::set(SimObject* obj) {
  if (obj == mObj)
    return;
  // Leaves the old object's list. Without a previous entry this pointer is the head, so the
  // object's mPtrList moves on to mNext.
  if (mObj) {
    if (mPrev)
      mPrev->mNext = mNext;
    else
      mObj->mPtrList = mNext;
    if (mNext)
      mNext->mPrev = mPrev;
    mPrev = mNext = nullptr;
  }
  mObj = obj;
  if (obj) {
    // Joins at the head, which needs no walk through the list. mPrev is already null here, from
    // the unlinking above or from construction.
    mNext = obj->mPtrList;
    if (mNext)
      mNext->mPrev = this;
    obj->mPtrList = this;
  }
}

// ---- console methods ------------------------------------------------------------------------------

ConsoleMethod(SimObject, getId, S32, 2, 2, "() Returns the object's id.") { return S32(object->getId()); }

ConsoleMethod(SimObject, getName, const char*, 2, 2, "() Returns the object's name, \"\" when unnamed.") {
  return object->getName() ? object->getName() : "";
}

ConsoleMethod(SimObject, setName, void, 3, 3, "(newName) Names the object (\"\" clears the name).") {
  object->assignName(argv[2]);
}

ConsoleMethod(SimObject, getClassName, const char*, 2, 2, "() Returns the object's class name.") {
  return object->getClassName();
}

ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3, "(className) Whether the object is of that class or derives from it.") {
  return object->isMemberOfClass(argv[2]);
}

ConsoleMethod(SimObject, delete, void, 2, 2, "() Deletes the object.") { object->deleteObject(); }

ConsoleMethod(SimObject, getGroup, S32, 2, 2, "() Returns the id of the group holding the object, -1 when none.") {
  SimGroup* group = object->getGroup();
  return group ? S32(group->getId()) : -1;
}

ConsoleMethod(SimObject, getInternalName, const char*, 2, 2, "() Returns the object's internal name.") {
  return object->getInternalName() ? object->getInternalName() : "";
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "(internalName) Sets the object's internal name.") {
  object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "(methodName) Whether the object has that method.") {
  return object->isMethod(argv[2]);
}

ConsoleMethod(SimObject, schedule, S32, 4, 0, "(time, command, <arg1...argN>) Calls command on the object after time ms.") {
  // The event calls command(%this, args...): room for the id after the name.
  std::vector<const char*> args;
  args.push_back(argv[3]);
  args.push_back("");
  for (S32 i = 4; i < argc; ++i)
    args.push_back(argv[i]);
  // For obj.schedule(500, "fire", 3) argv holds the method name, the id, 500, fire and 3; args
  // becomes fire, "", 3, and the blank slot takes the object's id when the event fires.
  SimConsoleEvent* event = new SimConsoleEvent(S32(args.size()), args.data(), true);
  // Posted on the object itself, so deleting the object cancels the call through
  // cancelPendingEvents.
  return S32(Sim::postEvent(object, event, Sim::getCurrentTime() + SimTime(Con::parseInt(argv[2]))));
}
