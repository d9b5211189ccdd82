#pragma once
// Console types: how a field or bound variable of each C++ type is set from text and shown as
// text. Built-in ids are fixed; pointer-to-datablock types get theirs at start-up.

#include "console/console.h"
#include "console/sim/simObject.h"

struct EnumTable;

enum ConsoleTypeIds : S32 {
  TypeBool = 0,         // bool: "true" (any case) or a non-zero number; shown "1"/"0"
  TypeS32,              // S32: decimal or "0x" hex as signed 32-bit; "%d"
  TypeF32,              // F32: "%g"
  TypeString,           // const char*: interned, spelling kept
  TypeCaseString,       // const char*: interned, spelling kept
  TypeFilename,         // const char*: expanded through Con::expandScriptFilename
  TypeEnum,             // S32 through an EnumTable; labels compare ignoring case
  TypePoint2I,          // Point2I "x y"
  TypePoint2F,          // Point2F "x y"
  TypePoint3F,          // Point3F "x y z"
  TypeColorF,           // ColorF "r g b a"
  TypeColorI,           // ColorI "r g b a", components clamped to 0..255
  TypeMatrixPosition,   // MatrixF: its position "x y z"
  TypeMatrixRotation,   // MatrixF: its rotation as axis and angle "x y z degrees"
  TypeSimObjectPtr,     // SimObjectPtr<SimObject>: by name or id; shown as the name, else the id
  NumBuiltinConsoleTypes
};

class ConsoleBaseType {
public:
  // id < 0: take the next free id (pointer types).
  ConsoleBaseType(S32 id, U32 size, const char* typeName);
  virtual ~ConsoleBaseType() = default;
  ConsoleBaseType(const ConsoleBaseType&) = delete;
  ConsoleBaseType& operator=(const ConsoleBaseType&) = delete;

  S32 getTypeID() const { return mTypeID; }
  U32 getTypeSize() const { return mTypeSize; }
  const char* getTypeName() const { return mTypeName; }

  // Missing numbers read as 0 ("1 2" into a Point3F gives z = 0). argc > 1 gives the parts apart.
  virtual void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl) const = 0;
  // Text in a console return buffer.
  virtual const char* getData(void* dptr, const EnumTable* tbl) const = 0;

  static ConsoleBaseType* getType(S32 typeID);   // nullptr when unknown
  static S32 getTypeCount();

private:
  S32 mTypeID;
  U32 mTypeSize;
  const char* mTypeName;
};

namespace Con {
  // Element `index` of an array of `type` at dptr.
  const char* getData(S32 type, void* dptr, S32 index, const EnumTable* tbl = nullptr);
  void setData(S32 type, void* dptr, S32 index, S32 argc, const char** argv, const EnumTable* tbl = nullptr);
  void setData(S32 type, void* dptr, S32 index, const char* value, const EnumTable* tbl = nullptr);

  // Object references as text: by name or id ("" and "0" give nullptr); shown as the name, else
  // the id, "" for none.
  SimObject* findObjectRef(const char* text);
  const char* objectRefText(SimObject* obj);
}

// Reference to a datablock class T, kept in a SimObjectPtr<T> so that it reads as none once the
// datablock is deleted: set by name or id with a class check (a wrong or unknown object prints one
// normal-level line and clears the reference; more than one text prints one and changes nothing),
// shown as the object's name.
template <class T>
class DataBlockPtrType : public ConsoleBaseType {
public:
  DataBlockPtrType(const char* typeName, const char* className)
      : ConsoleBaseType(-1, sizeof(SimObjectPtr<T>), typeName), mClassName(className) {}
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    // One reference takes one text; the value stays as it was.
    if (argc > 1) {
      Con::printf("Cannot set multiple args to a single pointer.");
      return;
    }
    SimObjectPtr<T>& target = *static_cast<SimObjectPtr<T>*>(dptr);
    const char* text = argc > 0 ? argv[0] : "";
    SimObject* found = Con::findObjectRef(text);
    target = found ? dynamic_cast<T*>(found) : nullptr;
    if (target.isNull() && text[0])
      Con::printf("Object '%s' is not a member of the '%s' data block class", text, mClassName);
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    return Con::objectRefText(static_cast<SimObjectPtr<T>*>(dptr)->getObject());
  }

private:
  const char* mClassName;
};

// In a header: DECLARE_CONSOLETYPE(ExplosionData) declares TypeExplosionDataPtr; in the class's
// .cpp: IMPLEMENT_CONSOLETYPE(ExplosionData).
#define DECLARE_CONSOLETYPE(T) extern S32 Type##T##Ptr
#define IMPLEMENT_CONSOLETYPE(T)                                              \
  static DataBlockPtrType<T> sConsoleType##T("Type" #T "Ptr", #T);            \
  S32 Type##T##Ptr = sConsoleType##T.getTypeID()
