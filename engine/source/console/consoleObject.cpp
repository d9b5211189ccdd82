/*
 * Keeps the list of console classes and builds the field list of each. Reps link themselves in
 * when constructed; initialize later resolves names, parents and namespaces, has each class
 * register its fields, then runs the console inits. The registration methods are static and are
 * not told which class they serve: they write to the list that initialize has placed in the shared
 * init state. Outside that phase they print an error and change nothing.
 */
#include "console/consoleObject.h"

#include "console/consoleInternal.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"

namespace {
// What initPersistFields is filling: the list and the group fields join.
struct ClassInitState {
  AbstractClassRep::FieldList* fields = nullptr;
  StringTableEntry group = nullptr;
};
ClassInitState& initState() {
  static ClassInitState s;
  return s;
}

// Callers must stop on null: the error has already been printed and there is no list to write to.
AbstractClassRep::FieldList* fieldsOrComplain(const char* what, const char* name) {
  AbstractClassRep::FieldList* list = initState().fields;
  if (!list)
    Con::errorf("%s(%s) outside class initialisation: ignored.", what, name);
  return list;
}
}  // namespace

AbstractClassRep::AbstractClassRep(const char* className, bool isDataBlock)
    : mRawName(className), mIsDataBlock(isDataBlock) {
  // Pushes onto the front, so the list runs in reverse order of construction and a parent may come
  // before or after its children. Only the className pointer is kept, so the text must outlive the
  // rep.
  mNext = sFirst;
  sFirst = this;
}

// Compares pointers, not text, so fieldName must be the case-folded StringTable entry. The result
// points into the field list and goes stale once initialize or shutdown clears it.
const AbstractClassRep::Field* AbstractClassRep::findField(StringTableEntry fieldName) const {
  for (const Field& f : mFieldList)
    if (f.pFieldKey == fieldName && !f.isGroupMarker())
      return &f;
  return nullptr;
}

// A class counts as its own kind, and a null rep gives false. Parents are set by initialize;
// before that only the class itself matches.
bool AbstractClassRep::isClass(const AbstractClassRep* rep) const {
  for (const AbstractClassRep* r = this; r; r = r->mParent)
    if (r == rep)
      return true;
  return false;
}

AbstractClassRep* AbstractClassRep::findClassRep(const char* className) {
  if (!className)
    return nullptr;
  // Uses the raw names, so the search works even before initialize has filled in mClassName.
  for (AbstractClassRep* r = sFirst; r; r = r->mNext)
    if (!dStricmp(r->mRawName, className))
      return r;
  return nullptr;
}

ConsoleObject* AbstractClassRep::create(const char* className) {
  AbstractClassRep* rep = findClassRep(className);
  return rep ? rep->createInstance() : nullptr;
}

AbstractClassRep::FieldList* AbstractClassRep::currentFieldList() { return initState().fields; }

void AbstractClassRep::initialize() {
  for (AbstractClassRep* r = sFirst; r; r = r->mNext) {
    r->mClassName = StringTable->insert(r->mRawName);
    r->mParent = r->findParentRep();
    r->mNamespace = Namespace::find(r->mClassName);
  }
  // Needs its own pass: a parent can sit later in the list, and its namespace is known only once
  // the first loop has finished.
  for (AbstractClassRep* r = sFirst; r; r = r->mNext)
    if (r->mParent)
      r->mNamespace->classLinkTo(r->mParent->mNamespace);
  for (AbstractClassRep* r = sFirst; r; r = r->mNext) {
    // Clearing first keeps a repeated initialize from registering every field twice.
    r->mFieldList.clear();
    initState().fields = &r->mFieldList;
    // A group left open by one class must not spill over into the next.
    initState().group = nullptr;
    // When a class calls its parent's initPersistFields, the inherited fields land in this class's
    // own list. That is why findField searches one list and never walks up the parents.
    r->runInitPersistFields();
  }
  // Ends registration before any consoleInit runs, so an addField call made from there is refused.
  initState().fields = nullptr;
  initState().group = nullptr;
  for (AbstractClassRep* r = sFirst; r; r = r->mNext)
    r->runConsoleInit();
}

void AbstractClassRep::shutdown() {
  for (AbstractClassRep* r = sFirst; r; r = r->mNext)
    r->mFieldList.clear();
}

// ---- ConsoleObject ---------------------------------------------------------------------------------

StringTableEntry ConsoleObject::getClassName() const {
  AbstractClassRep* rep = getClassRep();
  return rep ? rep->getClassName() : "ConsoleObject";
}

const AbstractClassRep::Field* ConsoleObject::findField(StringTableEntry fieldName) const {
  AbstractClassRep* rep = getClassRep();
  return rep ? rep->findField(fieldName) : nullptr;
}

const AbstractClassRep::FieldList& ConsoleObject::getFieldList() const {
  // Static, so the reference returned for an object without a rep stays valid after the call.
  static const AbstractClassRep::FieldList empty;
  AbstractClassRep* rep = getClassRep();
  return rep ? rep->getFieldList() : empty;
}

namespace {
// A group's start or end marker in the field list; returns the group's name, or null when the
// class is not being initialised.
StringTableEntry addGroupMarker(const char* caller, const char* groupName, const char* docs, S32 type) {
  AbstractClassRep::FieldList* list = fieldsOrComplain(caller, groupName);
  if (!list)
    return nullptr;
  AbstractClassRep::Field f;
  f.pFieldname = StringTable->insert(groupName, true);
  f.pFieldKey = StringTable->insert(groupName);
  f.pGroupname = f.pFieldname;
  f.pFieldDocs = docs;
  f.type = type;
  // A marker has no storage behind it, hence no elements; real fields have at least one.
  f.elementCount = 0;
  list->push_back(f);
  return f.pGroupname;
}
}  // namespace

void ConsoleObject::addGroup(const char* groupName, const char* docs) {
  if (StringTableEntry group = addGroupMarker("addGroup", groupName, docs, AbstractClassRep::StartGroupFieldType))
    initState().group = group;
}

// Groups don't nest: fields added after this have no group, even if another was open before the
// last addGroup. The name goes only into the marker and is not checked against the open group.
void ConsoleObject::endGroup(const char* groupName) {
  if (addGroupMarker("endGroup", groupName, nullptr, AbstractClassRep::EndGroupFieldType))
    initState().group = nullptr;
}

namespace {
AbstractClassRep::Field makeField(const char* fieldName, S32 type, dsize_t offset, S32 elementCount,
                                  const EnumTable* table, const char* docs) {
  AbstractClassRep::Field f;
  f.pFieldname = StringTable->insert(fieldName, true);
  f.pFieldKey = StringTable->insert(fieldName);
  f.pGroupname = initState().group;
  f.pFieldDocs = docs;
  f.type = type;
  f.offset = offset;
  // A count of 0 or less becomes 1, a single value.
  f.elementCount = elementCount < 1 ? 1 : elementCount;
  f.table = table;
  return f;
}
}  // namespace

void ConsoleObject::addField(const char* fieldName, S32 type, dsize_t offset, S32 elementCount,
                             const EnumTable* table, const char* docs) {
  if (AbstractClassRep::FieldList* list = fieldsOrComplain("addField", fieldName))
    list->push_back(makeField(fieldName, type, offset, elementCount, table, docs));
}

void ConsoleObject::addField(const char* fieldName, S32 type, dsize_t offset, const char* docs) {
  addField(fieldName, type, offset, 1, nullptr, docs);
}

void ConsoleObject::addProtectedField(const char* fieldName, S32 type, dsize_t offset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, S32 elementCount,
                                      const EnumTable* table, const char* docs) {
  AbstractClassRep::FieldList* list = fieldsOrComplain("addProtectedField", fieldName);
  if (!list)
    return;
  AbstractClassRep::Field f = makeField(fieldName, type, offset, elementCount, table, docs);
  f.setDataFn = setDataFn;
  f.getDataFn = getDataFn;
  list->push_back(f);
}

void ConsoleObject::addFieldAfter(const char* afterField, const char* fieldName, S32 type, dsize_t offset,
                                  S32 elementCount, const EnumTable* table, const char* docs) {
  AbstractClassRep::FieldList* list = fieldsOrComplain("addFieldAfter", fieldName);
  if (!list)
    return;
  // Takes the currently open group for now, which remains only if afterField is not found.
  AbstractClassRep::Field f = makeField(fieldName, type, offset, elementCount, table, docs);
  StringTableEntry after = StringTable->insert(afterField);
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].pFieldKey == after && !(*list)[i].isGroupMarker()) {
      // The new field joins the group of the one it follows.
      f.pGroupname = (*list)[i].pGroupname;
      // With afterField at index 2, the new field lands at index 3 and later ones move up.
      // Returning at once means the first match decides and the changed list is not walked
      // further.
      list->insert(list->begin() + ptrdiff_t(i + 1), f);
      return;
    }
  Con::warnf("addFieldAfter: no field %s to put %s after; added at the end.", afterField, fieldName);
  list->push_back(f);
}

// Works on the list of the class being initialised, so a child can drop an inherited field without
// touching its parent's list. The parent's fields must be registered first, or there is nothing to
// find and the result is false.
bool ConsoleObject::removeField(const char* fieldName) {
  AbstractClassRep::FieldList* list = fieldsOrComplain("removeField", fieldName);
  if (!list)
    return false;
  StringTableEntry name = StringTable->insert(fieldName);
  for (size_t i = 0; i < list->size(); ++i)
    if ((*list)[i].pFieldKey == name && !(*list)[i].isGroupMarker()) {
      list->erase(list->begin() + ptrdiff_t(i));
      return true;
    }
  return false;
}
