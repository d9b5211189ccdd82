#pragma once
// A script value: text, a number, or both. Numbers keep their double and make their text only when
// someone asks for it; text keeps the number it parses to once it has been read as a number.

#include <string>
#include <vector>

#include "console/console.h"
#include "core/types.h"


class ScriptValue {
public:
  ScriptValue() = default;

  void setEmpty() {
    dropUnits();
    mText.clear();
    mHasText = true;
    mHasNumber = true;
    mIsNumber = false;
    mNumber = 0;
  }
  void setNumber(F64 value) {
    dropUnits();
    mNumber = value;
    mHasNumber = true;
    mHasText = false;
    mIsNumber = true;
  }
  void setText(const char* text) {
    dropUnits();
    mText.assign(text);
    mHasText = true;
    mHasNumber = false;
    mIsNumber = false;
  }
  void setText(const char* text, dsize_t length) {
    dropUnits();
    mText.assign(text, length);
    mHasText = true;
    mHasNumber = false;
    mIsNumber = false;
  }
  void setText(std::string&& text) {
    dropUnits();
    mText = std::move(text);
    mHasText = true;
    mHasNumber = false;
    mIsNumber = false;
  }
  void assign(const ScriptValue& other) {
    if (&other == this)
      return;
    dropUnits();
    mNumber = other.mNumber;
    mHasNumber = other.mHasNumber;
    mHasText = other.mHasText;
    mIsNumber = other.mIsNumber;
    if (other.mHasText)
      mText.assign(other.mText);
  }

  // Takes the other's value, leaving it "" (its text buffer is kept for reuse).
  void moveFrom(ScriptValue& other) {
    dropUnits();
    mNumber = other.mNumber;
    mHasNumber = other.mHasNumber;
    mHasText = other.mHasText;
    mIsNumber = other.mIsNumber;
    if (other.mHasText) {
      mText.swap(other.mText);
      mUnits.swap(other.mUnits);
    }
    other.setEmpty();
  }

  F64 getNumber() const {
    if (!mHasNumber) {
      mNumber = Con::parseNumber(mText.c_str());
      mHasNumber = true;
    }
    return mNumber;
  }
  const char* getText() const {
    makeText();
    return mText.c_str();
  }
  dsize_t getTextLength() const {
    makeText();
    return mText.size();
  }
  // Text to append to: the value becomes text only.
  std::string& editText() {
    dropUnits();
    makeText();
    mHasNumber = false;
    mIsNumber = false;
    return mText;
  }
  // Appends the text (made once and kept, so a number joined in a loop is formatted once).
  void appendTo(std::string& out) const {
    makeText();
    out.append(mText);
  }
  // True when the value was made as a number: any text it has was made from that number, so the
  // number, not the text, is what a variable should keep.
  bool isNumber() const { return mIsNumber; }

  // Where each unit of the text starts, for one set of separators (`key`): made by `build` at the
  // first call and kept until the text changes, so word and field look-ups need not rescan it.
  using UnitBuilder = void (*)(const char* text, dsize_t length, const void* key, std::vector<U32>& starts);
  const std::vector<U32>& unitStarts(const void* key, UnitBuilder build) const {
    makeText();
    for (const UnitIndex& u : mUnits)
      if (u.key == key)
        return u.starts;
    mUnits.push_back({key, {}});
    build(mText.data(), mText.size(), key, mUnits.back().starts);
    return mUnits.back().starts;
  }

private:
  struct UnitIndex {
    const void* key;
    std::vector<U32> starts;
  };
  void dropUnits() {
    if (!mUnits.empty())
      mUnits.clear();
  }
  void makeText() const {
    if (!mHasText) {
      char buffer[32];
      mText.assign(buffer, Con::formatNumber(buffer, 32, mNumber));
      mHasText = true;
    }
  }

  mutable F64 mNumber = 0;
  mutable std::string mText;
  mutable std::vector<UnitIndex> mUnits;
  mutable bool mHasNumber = true;
  mutable bool mHasText = true;
  bool mIsNumber = false;
};
