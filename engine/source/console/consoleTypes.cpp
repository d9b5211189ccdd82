/*
 * Turns console text into C++ values in memory and back. Static converter objects, one per
 * built-in type id, enter themselves in a registry through the ConsoleBaseType constructor.
 * Con::setData and Con::getData look a converter up by id, step to the wanted array element by the
 * type's size and call its virtual method. Number-like values pass through shared helpers that
 * split text into words and read or append one component, so the types differ mainly in which
 * members they list.
 */
#include "console/consoleTypes.h"

#include <cstring>
#include <string>
#include <vector>

#include "console/consoleObject.h"
#include "console/sim/sim.h"
#include "console/sim/simObject.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "math/mColor.h"
#include "math/mMathFn.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

namespace {

// The vector is built on the first call, so converters in any source file can register during
// static initialisation, in any order. It starts with all built-in slots present but null: a type
// asking for a free id gets 15 or higher even when it registers before the built-in ones.
std::vector<ConsoleBaseType*>& registry() {
  static std::vector<ConsoleBaseType*> types(NumBuiltinConsoleTypes, nullptr);
  return types;
}

// The text is copied out with its terminator because the caller's std::string dies on return.
const char* toReturnBuffer(const std::string& text) {
  char* buf = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return buf;
}

// ---- one component: read from text, append as text --------------------------------------------
void readComponent(const char* text, bool& out) { out = dAtob(text); }
void readComponent(const char* text, S32& out) { out = Con::parseInt(text); }
void readComponent(const char* text, F32& out) { out = F32(Con::parseNumber(text)); }
// Clamping comes before the narrowing cast: "300" gives 255 and "-5" gives 0, while a bare cast
// would wrap 300 round to 44.
void readComponent(const char* text, U8& out) { out = U8(mClamp(Con::parseInt(text), 0, 255)); }

void appendComponent(std::string& out, bool v) { out += v ? "1" : "0"; }
void appendComponent(std::string& out, S32 v) { out += std::to_string(v); }
void appendComponent(std::string& out, U8 v) { out += std::to_string(U32(v)); }
void appendComponent(std::string& out, F32 v) {
  char buf[32];
  Con::formatFloat(buf, sizeof(buf), F64(v));
  out += buf;
}

const char* returnText(const std::string& text) {
  char* buf = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(buf, text.c_str(), text.size() + 1);
  return buf;
}

// The words of the value: one text with blank-separated parts, or the parts given apart.
std::vector<std::string> valueWords(S32 argc, const char** argv) {
  // Both call forms end up alike: {"1 2 3"} and {"1", "2", "3"} each give three words. A null
  // argument adds none.
  std::vector<std::string> words;
  for (S32 i = 0; i < argc; ++i) {
    const char* p = argv[i] ? argv[i] : "";
    while (*p) {
      while (*p && dIsspace(*p))
        ++p;
      const char* start = p;
      while (*p && !dIsspace(*p))
        ++p;
      // After trailing blanks the scan stops at the terminator with p == start. This test keeps "1
      // " from yielding a second, empty word.
      if (p > start)
        words.emplace_back(start, size_t(p - start));
    }
  }
  return words;
}

// The pointer belongs to the string inside words, so it is good only while that vector lives
// unchanged. An index past the end gives "", which is how missing components come to read as 0.
const char* wordAt(const std::vector<std::string>& words, size_t i) {
  return i < words.size() ? words[i].c_str() : "";
}

// bool, S32, F32.
template <class T>
class ScalarType : public ConsoleBaseType {
public:
  ScalarType(S32 id, const char* name) : ConsoleBaseType(id, sizeof(T), name) {}
  // Only the first argument counts here; further ones are ignored, and a missing or null one is
  // read as "".
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    readComponent(argc > 0 && argv[0] ? argv[0] : "", *static_cast<T*>(dptr));
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    std::string out;
    appendComponent(out, *static_cast<T*>(dptr));
    return toReturnBuffer(out);
  }
};

// Points and colours: blank-separated components, missing ones read as 0.
template <class Store, auto... Members>
class TupleType : public ConsoleBaseType {
public:
  // The order of Members in the template arguments is the order of the components in the text, for
  // reading and writing alike.
  TupleType(S32 id, const char* name) : ConsoleBaseType(id, sizeof(Store), name) {}
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    readComponents(dptr, argc, argv);
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    const Store& s = *static_cast<const Store*>(dptr);
    std::string out;
    bool first = true;
    // The generic lambda lets each member's own type pick the appendComponent overload. The comma
    // fold below runs it left to right, so the components keep their order and the first gets no
    // leading blank.
    auto one = [&](auto v) {
      if (!first)
        out += ' ';
      first = false;
      appendComponent(out, v);
    };
    (one(s.*Members), ...);
    return toReturnBuffer(out);
  }

protected:
  // Reads the components in order (missing ones as 0); returns how many words the text had.
  size_t readComponents(void* dptr, S32 argc, const char** argv) const {
    Store& s = *static_cast<Store*>(dptr);
    const std::vector<std::string> words = valueWords(argc, argv);
    // The comma fold evaluates left to right, so i++ pairs word 0 with the first member, word 1
    // with the second and so on. With "1 2" and three members the third asks for word 2 and gets
    // "".
    size_t i = 0;
    (readComponent(wordAt(words, i++), s.*Members), ...);
    // This is the full word count, not the number of members filled: five words for a three-part
    // point return 5, with the last two unused. ColorType relies on it to notice an absent alpha.
    return words.size();
  }
};

// Colours: "r g b" without an alpha is opaque, the way scripts write colours.
template <class Store, auto... Members>
class ColorType : public TupleType<Store, Members...> {
  using Base = TupleType<Store, Members...>;

public:
  using Base::Base;
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    // For "1 0 0" the missing fourth word has just set alpha to 0, so the alpha of a default-built
    // Store replaces it. The test is for exactly three words: "1 0" keeps alpha 0, and a written
    // fourth word is left as read.
    if (this->readComponents(dptr, argc, argv) == 3)
      static_cast<Store*>(dptr)->alpha = Store().alpha;
  }
};

// Interned text, spelling kept.
class StringType : public ConsoleBaseType {
public:
  StringType(S32 id, const char* name) : ConsoleBaseType(id, sizeof(const char*), name) {}
  // The field holds a pointer into the string table and owns nothing, so the old text is not freed
  // when it is replaced.
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    *static_cast<const char**>(dptr) = StringTable->insert(argc > 0 && argv[0] ? argv[0] : "", true);
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    // A field that was never set may be null and shows as "". Otherwise the interned text itself
    // is returned, without a copy.
    const char* s = *static_cast<const char**>(dptr);
    return s ? s : "";
  }
};

// A file name, expanded against the running script ("~/", "./"); an illegal one keeps the old value.
class FilenameType : public StringType {
public:
  using StringType::StringType;
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    const char* text = argc > 0 && argv[0] ? argv[0] : "";
    // The expansion lands in a stack buffer, so it has to be interned before it is stored; the
    // field must not point at the buffer.
    char buffer[1024];
    if (!Con::expandScriptFilename(buffer, sizeof(buffer), text)) {
      Con::printf("(TypeFilename) illegal filename detected: %s", text);
      return;
    }
    *static_cast<const char**>(dptr) = StringTable->insert(buffer, true);
  }
};

class EnumType : public ConsoleBaseType {
public:
  EnumType(S32 id, const char* name) : ConsoleBaseType(id, sizeof(S32), name) {}
  // An unknown label gives the value 0.
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable* tbl) const override {
    const char* text = argc > 0 && argv[0] ? argv[0] : "";
    // The stored value is the matching entry's index member, not its position in the table. The
    // first match wins, and a null table leaves 0, as an unknown label does.
    S32 value = 0;
    for (S32 i = 0; tbl && i < tbl->size; ++i)
      if (!dStricmp(text, tbl->table[i].label)) {
        value = tbl->table[i].index;
        break;
      }
    *static_cast<S32*>(dptr) = value;
  }
  const char* getData(void* dptr, const EnumTable* tbl) const override {
    const S32 value = *static_cast<S32*>(dptr);
    // When several labels share a value, the first in the table is shown. A value without a label,
    // or a null table, gives "".
    for (S32 i = 0; tbl && i < tbl->size; ++i)
      if (tbl->table[i].index == value)
        return tbl->table[i].label;
    return "";
  }
};

// The position column of a matrix, "x y z".
class MatrixPositionType : public ConsoleBaseType {
public:
  MatrixPositionType(S32 id, const char* name) : ConsoleBaseType(id, sizeof(MatrixF), name) {}
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    // Missing words read as 0 here too, so "5 6" moves the matrix to 5 6 0.
    const std::vector<std::string> words = valueWords(argc, argv);
    Point3F p;
    readComponent(wordAt(words, 0), p.x);
    readComponent(wordAt(words, 1), p.y);
    readComponent(wordAt(words, 2), p.z);
    static_cast<MatrixF*>(dptr)->setPosition(p);
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    const Point3F p = static_cast<const MatrixF*>(dptr)->getPosition();
    std::string text;
    for (F32 v : {p.x, p.y, p.z}) {
      if (!text.empty()) text += ' ';
      appendComponent(text, v);
    }
    return returnText(text);
  }
};

// The rotation of a matrix as axis and angle in degrees, "x y z degrees"; the position stays.
class MatrixRotationType : public ConsoleBaseType {
public:
  MatrixRotationType(S32 id, const char* name) : ConsoleBaseType(id, sizeof(MatrixF), name) {}
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    const std::vector<std::string> words = valueWords(argc, argv);
    Point3F axis;
    F32 degrees = 0;
    readComponent(wordAt(words, 0), axis.x);
    readComponent(wordAt(words, 1), axis.y);
    readComponent(wordAt(words, 2), axis.z);
    readComponent(wordAt(words, 3), degrees);
    MatrixF* mat = static_cast<MatrixF*>(dptr);
    // The position is held back across setMatrix and written again afterwards, so it survives
    // whatever setMatrix does to the rest of the matrix.
    const Point3F position = mat->getPosition();
    AngAxisF(axis, mDegToRad(degrees)).setMatrix(mat);
    mat->setPosition(position);
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    const AngAxisF aa(QuatF(*static_cast<const MatrixF*>(dptr)));
    std::string text;
    // The angle is kept in radians and shown in degrees, so about 1.5708 appears as about 90. The
    // cast gives all four items one type, which a loop over a braced list requires.
    for (F32 v : {aa.axis.x, aa.axis.y, aa.axis.z, F32(mRadToDeg(aa.angle))}) {
      if (!text.empty()) text += ' ';
      appendComponent(text, v);
    }
    return returnText(text);
  }
};

class SimObjectPtrType : public ConsoleBaseType {
public:
  // The element size is that of SimObjectPtr, not of a bare pointer, so a field of this type must
  // really be a SimObjectPtr.
  SimObjectPtrType(S32 id, const char* name) : ConsoleBaseType(id, sizeof(SimObjectPtr<SimObject>), name) {}
  void setData(void* dptr, S32 argc, const char** argv, const EnumTable*) const override {
    *static_cast<SimObjectPtr<SimObject>*>(dptr) = Con::findObjectRef(argc > 0 ? argv[0] : "");
  }
  const char* getData(void* dptr, const EnumTable*) const override {
    return Con::objectRefText(static_cast<SimObjectPtr<SimObject>*>(dptr)->getObject());
  }
};

// Nothing refers to these objects by name; constructing them is what fills the registry. A new
// built-in type needs both an id in ConsoleTypeIds and an object here, or its slot stays null.
ScalarType<bool> sTypeBool(TypeBool, "TypeBool");
ScalarType<S32> sTypeS32(TypeS32, "TypeS32");
ScalarType<F32> sTypeF32(TypeF32, "TypeF32");
StringType sTypeString(TypeString, "TypeString");
StringType sTypeCaseString(TypeCaseString, "TypeCaseString");
FilenameType sTypeFilename(TypeFilename, "TypeFilename");
EnumType sTypeEnum(TypeEnum, "TypeEnum");
TupleType<Point2I, &Point2I::x, &Point2I::y> sTypePoint2I(TypePoint2I, "TypePoint2I");
TupleType<Point2F, &Point2F::x, &Point2F::y> sTypePoint2F(TypePoint2F, "TypePoint2F");
TupleType<Point3F, &Point3F::x, &Point3F::y, &Point3F::z> sTypePoint3F(TypePoint3F, "TypePoint3F");
ColorType<ColorF, &ColorF::red, &ColorF::green, &ColorF::blue, &ColorF::alpha> sTypeColorF(TypeColorF,
                                                                                          "TypeColorF");
ColorType<ColorI, &ColorI::red, &ColorI::green, &ColorI::blue, &ColorI::alpha> sTypeColorI(TypeColorI,
                                                                                          "TypeColorI");
MatrixPositionType sTypeMatrixPosition(TypeMatrixPosition, "TypeMatrixPosition");
MatrixRotationType sTypeMatrixRotation(TypeMatrixRotation, "TypeMatrixRotation");
SimObjectPtrType sTypeSimObjectPtr(TypeSimObjectPtr, "TypeSimObjectPtr");

}  // namespace

// The registry stores a bare pointer to this object, so a type has to outlive every look-up of its
// id.
ConsoleBaseType::ConsoleBaseType(S32 id, U32 size, const char* typeName)
    : mTypeID(id), mTypeSize(size), mTypeName(typeName) {
  std::vector<ConsoleBaseType*>& types = registry();
  // The id is taken before push_back, so it equals the index of the new slot: 15 for the first
  // such type, then 16.
  if (mTypeID < 0) {
    mTypeID = S32(types.size());
    types.push_back(this);
  } else {
    // A fixed id beyond the end grows the vector, and skipped slots stay null. Registering an id
    // twice leaves the later object in place.
    if (size_t(mTypeID) >= types.size())
      types.resize(size_t(mTypeID) + 1, nullptr);
    types[size_t(mTypeID)] = this;
  }
}

// An id out of range and a slot nobody filled both give nullptr, so callers need a single test.
ConsoleBaseType* ConsoleBaseType::getType(S32 typeID) {
  const std::vector<ConsoleBaseType*>& types = registry();
  return typeID >= 0 && size_t(typeID) < types.size() ? types[size_t(typeID)] : nullptr;
}

// Counts slots, including any still null, so it bounds the ids rather than telling how many types
// exist.
S32 ConsoleBaseType::getTypeCount() { return S32(registry().size()); }

namespace Con {

const char* getData(S32 type, void* dptr, S32 index, const EnumTable* tbl) {
  ConsoleBaseType* t = ConsoleBaseType::getType(type);
  if (!t || !dptr) {
    errorf("Con::getData: unknown console type %d.", type);
    return "";
  }
  // The cast to char* makes the step count in bytes: element 3 of a four-byte type starts 12 bytes
  // after dptr.
  return t->getData(static_cast<char*>(dptr) + dsize_t(index) * t->getTypeSize(), tbl);
}

void setData(S32 type, void* dptr, S32 index, S32 argc, const char** argv, const EnumTable* tbl) {
  ConsoleBaseType* t = ConsoleBaseType::getType(type);
  if (!t || !dptr) {
    errorf("Con::setData: unknown console type %d.", type);
    return;
  }
  t->setData(static_cast<char*>(dptr) + dsize_t(index) * t->getTypeSize(), argc, argv, tbl);
}

void setData(S32 type, void* dptr, S32 index, const char* value, const EnumTable* tbl) {
  // A value with several parts travels as one text, such as "1 2 3", and is split later by the
  // converter. Null becomes "".
  const char* argv[1] = {value ? value : ""};
  setData(type, dptr, index, 1, argv, tbl);
}

SimObject* findObjectRef(const char* text) {
  // "0" is matched as exact text and stands for no object, so it never reaches Sim::findObject;
  // "00" would.
  if (!text || !text[0] || !dStrcmp(text, "0"))
    return nullptr;
  return Sim::findObject(text);
}

const char* objectRefText(SimObject* obj) {
  // The "" for no object reads back as nullptr through findObjectRef.
  if (!obj)
    return "";
  return obj->getName() ? obj->getName() : obj->getIdString();
}

}  // namespace Con
