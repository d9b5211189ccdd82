#pragma once
// Console classes: a class rep per C++ class (made before main by IMPLEMENT_CONOBJECT), creation by
// class name, and the script-visible fields each class registers in initPersistFields.

#include <cstddef>
#include <vector>

#include "console/console.h"
#include "console/sim/simComponent.h"

// Value/label pairs of an enum field; labels compare ignoring case.
struct EnumTable {
  struct Enums {
    S32 index;
    const char* label;
  };
  S32 size;
  const Enums* table;
  constexpr EnumTable(S32 count, const Enums* entries) : size(count), table(entries) {}
};

class ConsoleObject;

class AbstractClassRep {
public:
  // A protected field's setter returns true to let the value be stored as usual; the getter gets
  // the stored text and returns the text to show.
  using SetDataNotify = bool (*)(ConsoleObject* obj, const char* data);
  using GetDataNotify = const char* (*)(ConsoleObject* obj, const char* data);

  enum FieldKinds : S32 {
    StartGroupFieldType = -2,
    EndGroupFieldType = -3,
  };

  struct Field {
    StringTableEntry pFieldname = nullptr;   // the spelling the class gave
    StringTableEntry pFieldKey = nullptr;    // the same name case folded: what look-ups compare
    StringTableEntry pGroupname = nullptr;   // the group a field sits in (or the group a marker names)
    const char* pFieldDocs = nullptr;
    S32 type = 0;   // a console type id, or one of FieldKinds for group markers
    dsize_t offset = 0;
    S32 elementCount = 1;
    const EnumTable* table = nullptr;
    SetDataNotify setDataFn = nullptr;
    GetDataNotify getDataFn = nullptr;
    bool isGroupMarker() const { return type == StartGroupFieldType || type == EndGroupFieldType; }
  };
  using FieldList = std::vector<Field>;

  AbstractClassRep(const AbstractClassRep&) = delete;
  AbstractClassRep& operator=(const AbstractClassRep&) = delete;

  StringTableEntry getClassName() const { return mClassName; }
  AbstractClassRep* getParentClass() const { return mParent; }
  Namespace* getNameSpace() const { return mNamespace; }
  const FieldList& getFieldList() const { return mFieldList; }
  const Field* findField(StringTableEntry fieldName) const;
  // This class or one of its ancestors is `rep`.
  bool isClass(const AbstractClassRep* rep) const;
  bool isDataBlock() const { return mIsDataBlock; }
  AbstractClassRep* getNextClass() const { return mNext; }
  virtual ConsoleObject* createInstance() const = 0;

  static AbstractClassRep* getClassList() { return sFirst; }
  static AbstractClassRep* findClassRep(const char* className);   // ignoring case
  static ConsoleObject* create(const char* className);             // nullptr when unknown

  // Con::init / Con::shutdown: class namespaces linked up the class chain, field lists built,
  // every class's consoleInit run; shutdown empties the field lists.
  static void initialize();
  static void shutdown();
  // The field list initPersistFields is filling (nullptr outside class initialisation).
  static FieldList* currentFieldList();

protected:
  AbstractClassRep(const char* className, bool isDataBlock);
  virtual AbstractClassRep* findParentRep() const = 0;
  virtual void runInitPersistFields() = 0;
  virtual void runConsoleInit() = 0;

private:
  const char* mRawName;
  StringTableEntry mClassName = nullptr;
  bool mIsDataBlock;
  AbstractClassRep* mParent = nullptr;
  Namespace* mNamespace = nullptr;
  FieldList mFieldList;
  AbstractClassRep* mNext = nullptr;
  static inline AbstractClassRep* sFirst = nullptr;   // constant-initialised: safe before main
};

template <class T>
class ConcreteClassRep : public AbstractClassRep {
public:
  ConcreteClassRep(const char* className, bool isDataBlock) : AbstractClassRep(className, isDataBlock) {}
  ConsoleObject* createInstance() const override { return new T; }

protected:
  AbstractClassRep* findParentRep() const override { return T::getParentStaticClassRep(); }
  void runInitPersistFields() override { T::initPersistFields(); }
  void runConsoleInit() override { T::consoleInit(); }
};

class ConsoleObject : public SimComponent {
public:
  ~ConsoleObject() override = default;

  virtual AbstractClassRep* getClassRep() const { return nullptr; }
  static AbstractClassRep* getStaticClassRep() { return nullptr; }
  static AbstractClassRep* getParentStaticClassRep() { return nullptr; }
  StringTableEntry getClassName() const;

  // Each class registers its fields here, calling Parent::initPersistFields() first.
  static void initPersistFields() {}
  // Each class binds its console variables here (run at every Con::init).
  static void consoleInit() {}

  static ConsoleObject* create(const char* className) { return AbstractClassRep::create(className); }

  const AbstractClassRep::Field* findField(StringTableEntry fieldName) const;
  const AbstractClassRep::FieldList& getFieldList() const;

  // ---- field registration (inside initPersistFields) ------------------------------------------
  static void addGroup(const char* groupName, const char* docs = nullptr);
  static void endGroup(const char* groupName);
  static void addField(const char* fieldName, S32 type, dsize_t offset, S32 elementCount = 1,
                       const EnumTable* table = nullptr, const char* docs = nullptr);
  static void addField(const char* fieldName, S32 type, dsize_t offset, const char* docs);
  static void addProtectedField(const char* fieldName, S32 type, dsize_t offset,
                                AbstractClassRep::SetDataNotify setDataFn,
                                AbstractClassRep::GetDataNotify getDataFn = &defaultProtectedGetFn,
                                S32 elementCount = 1, const EnumTable* table = nullptr,
                                const char* docs = nullptr);
  // Inserts right after the field `afterField` (at the end, with a warning, when it is missing).
  static void addFieldAfter(const char* afterField, const char* fieldName, S32 type, dsize_t offset,
                            S32 elementCount = 1, const EnumTable* table = nullptr, const char* docs = nullptr);
  static bool removeField(const char* fieldName);

  static bool defaultProtectedSetFn(ConsoleObject*, const char*) { return true; }
  static const char* defaultProtectedGetFn(ConsoleObject*, const char* data) { return data; }

protected:
  ConsoleObject() = default;
};

// The byte offset of a member, for addField. offsetof on classes with virtual functions is
// supported by both compilers; only the standard-layout warning needs silencing.
#define Offset(member, className)                                                 \
  ([]() constexpr -> dsize_t {                                                    \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") \
    return offsetof(className, member);                                           \
    _Pragma("GCC diagnostic pop")                                                 \
  }())

// In the class body (the class also declares `typedef Base Parent;`).
#define DECLARE_CONOBJECT(className)                        \
  static ConcreteClassRep<className> dynClassRep;           \
  static AbstractClassRep* getParentStaticClassRep();       \
  static AbstractClassRep* getStaticClassRep();             \
  AbstractClassRep* getClassRep() const override

#define IMPLEMENT_CLASSREP_(className, isDataBlock)                                                   \
  AbstractClassRep* className::getClassRep() const { return &className::dynClassRep; }                \
  AbstractClassRep* className::getStaticClassRep() { return &className::dynClassRep; }                \
  AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); }      \
  ConcreteClassRep<className> className::dynClassRep(#className, isDataBlock)

#define IMPLEMENT_CONOBJECT(className) IMPLEMENT_CLASSREP_(className, false)
#define IMPLEMENT_CO_DATABLOCK_V1(className) IMPLEMENT_CLASSREP_(className, true)
