/*
 * Keeps the console's global variables by name and serves each as text or as a number. An unbound
 * entry, marked by type -1, holds its own value; bind switches it to a console type and a C++
 * address, and reads and writes then go there. Numeric access touches bool, S32 and F32 storage
 * directly, while other bound types pass through text in both directions.
 */
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "core/stringFunctions.h"

namespace Con {

Dictionary::Entry* Dictionary::lookup(StringTableEntry name) const {
  auto it = mEntries.find(name);
  return it == mEntries.end() ? nullptr : it->second.get();
}

Dictionary::Entry* Dictionary::add(StringTableEntry name) {
  if (!name)
    return nullptr;
  if (Entry* e = lookup(name))
    return e;
  auto entry = std::make_unique<Entry>();
  entry->name = name;
  Entry* e = entry.get();
  // The map holds a pointer to the entry, so the address returned here stays good when the map
  // rehashes.
  mEntries.emplace(name, std::move(entry));
  return e;
}

void Dictionary::bind(StringTableEntry name, S32 type, void* addr) {
  Entry* e = add(name);
  if (!e)
    return;
  e->mType = type;
  e->mDataPtr = addr;
  // A value set before binding is dropped, not copied into the C++ storage.
  e->mValue.setEmpty();
}

namespace {
bool isNumericType(S32 type) { return type == TypeBool || type == TypeS32 || type == TypeF32; }
}  // namespace

bool Dictionary::Entry::isNumber() const { return mType >= 0 ? isNumericType(mType) : mValue.isNumber(); }

void Dictionary::reset() { mEntries.clear(); }

const char* Dictionary::Entry::getStringValue() {
  if (mType >= 0)
    return Con::getData(mType, mDataPtr, 0);
  return mValue.getText();
}

void Dictionary::Entry::setStringValue(const char* value) {
  if (!value)
    value = "";
  if (mType >= 0) {
    Con::setData(mType, mDataPtr, 0, value);
    return;
  }
  mValue.setText(value);
}

std::string* Dictionary::Entry::editText() {
  if (mType >= 0)
    return nullptr;
  return &mValue.editText();
}

F64 Dictionary::Entry::getFloatValue() {
  if (mType >= 0) {
    switch (mType) {
      case TypeF32:
        return *static_cast<F32*>(mDataPtr);
      case TypeS32:
        return *static_cast<S32*>(mDataPtr);
      case TypeBool:
        return *static_cast<bool*>(mDataPtr) ? 1 : 0;
      default:
        return Con::parseNumber(getStringValue());
    }
  }
  return mValue.getNumber();
}

void Dictionary::Entry::setFloatValue(F64 value) {
  switch (mType) {
    case -1:
      mValue.setNumber(value);
      return;
    case TypeF32:
      *static_cast<F32*>(mDataPtr) = F32(value);
      return;
    case TypeS32:
      *static_cast<S32*>(mDataPtr) = Con::toS32(value);
      return;
    // Compared with zero rather than truncated, so 0.5 stores true.
    case TypeBool:
      *static_cast<bool*>(mDataPtr) = value != 0;
      return;
    default: {
      char buf[64];
      Con::formatNumber(buf, sizeof(buf), value);
      setStringValue(buf);
      return;
    }
  }
}

S32 Dictionary::Entry::getIntValue() {
  if (mType == TypeS32)
    return *static_cast<S32*>(mDataPtr);
  return Con::toS32(getFloatValue());
}

// An F64 holds every S32 exactly, but F32 storage may still round: 16777217 is stored as 16777216.
void Dictionary::Entry::setIntValue(S32 value) { setFloatValue(F64(value)); }

}  // namespace Con
