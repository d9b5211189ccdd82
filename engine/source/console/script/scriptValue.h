#pragma once
// A script value: text, a number, or both. Numbers keep their double and make their text only when
// someone asks for it; text keeps the number it parses to once it has been read as a number.

#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/types.h"


class ScriptValue {
public:
  ScriptValue() = default;

  void setEmpty() {
    dropUnits();
    mShared.reset();
    mText.clear();
    mHasText = true;
    mHasNumber = true;
    mIsNumber = false;
    mNumber = 0;
  }
  void setNumber(F64 value) {
    dropUnits();
    mShared.reset();
    mNumber = value;
    mHasNumber = true;
    mHasText = false;
    mIsNumber = true;
  }
  // The text may be this value's own: it is copied before a shared one is let go.
  void setText(const char* text) {
    dropUnits();
    mText.assign(text);
    mShared.reset();
    mHasText = true;
    mHasNumber = false;
    mIsNumber = false;
  }
  void setText(const char* text, dsize_t length) {
    dropUnits();
    mText.assign(text, length);
    mShared.reset();
    mHasText = true;
    mHasNumber = false;
    mIsNumber = false;
  }
  void setText(std::string&& text) {
    dropUnits();
    mText = std::move(text);
    mShared.reset();
    mHasText = true;
    mHasNumber = false;
    mIsNumber = false;
  }
  // A long text is shared with `other` (with its word index) rather than copied; whichever
  // value changes it first takes a copy of its own.
  void assign(const ScriptValue& other) {
    if (&other == this)
      return;
    dropUnits();
    mNumber = other.mNumber;
    mHasNumber = other.mHasNumber;
    mHasText = other.mHasText;
    mIsNumber = other.mIsNumber;
    if (!other.mHasText) {
      mShared.reset();
    } else if (other.text().size() >= kShareLength) {
      other.share();
      mShared = other.mShared;
      mText.clear();
    } else {
      mText.assign(other.text());
      mShared.reset();
    }
  }

  // Takes the other's value, leaving it "" (its text buffer is kept for reuse).
  void moveFrom(ScriptValue& other) {
    dropUnits();
    mNumber = other.mNumber;
    mHasNumber = other.mHasNumber;
    mHasText = other.mHasText;
    mIsNumber = other.mIsNumber;
    mShared = std::move(other.mShared);
    if (other.mHasText) {
      mText.swap(other.mText);
      mUnits.swap(other.mUnits);
    }
    other.setEmpty();
  }

  F64 getNumber() const {
    if (!mHasNumber) {
      mNumber = Con::parseNumber(text().c_str());
      mHasNumber = true;
    }
    return mNumber;
  }
  const char* getText() const {
    makeText();
    return text().c_str();
  }
  dsize_t getTextLength() const {
    makeText();
    return text().size();
  }
  // Text to append to: the value becomes text only (and its own, if it was shared).
  std::string& editText() {
    dropUnits();
    unshare();
    makeText();
    mHasNumber = false;
    mIsNumber = false;
    return mText;
  }
  // Appends the text (made once and kept, so a number joined in a loop is formatted once).
  void appendTo(std::string& out) const {
    makeText();
    out.append(text());
  }
  // True when the value was made as a number: any text it has was made from that number, so the
  // number, not the text, is what a variable should keep.
  bool isNumber() const { return mIsNumber; }

  // Where each unit of the text starts, for one set of separators (`key`): made by `build` at the
  // first call and kept until the text changes, so word and field look-ups need not rescan it.
  using UnitBuilder = void (*)(const char* text, dsize_t length, const void* key, std::vector<U32>& starts);
  const std::vector<U32>& unitStarts(const void* key, UnitBuilder build) const {
    makeText();
    std::vector<UnitIndex>& units = mShared ? mShared->units : mUnits;
    for (const UnitIndex& u : units)
      if (u.key == key)
        return u.starts;
    units.push_back({key, {}});
    build(text().data(), text().size(), key, units.back().starts);
    return units.back().starts;
  }

private:
  // Shorter texts are copied: below this, a copy costs less than sharing. Well above the
  // string's inline capacity, so moving a text into a shared block keeps where it lives.
  static constexpr dsize_t kShareLength = 1024;

  struct UnitIndex {
    const void* key;
    std::vector<U32> starts;
  };
  // A text held by several values; never changed while shared.
  struct SharedText {
    std::string text;
    std::vector<UnitIndex> units;
  };

  const std::string& text() const { return mShared ? mShared->text : mText; }
  void dropUnits() {
    if (!mUnits.empty())
      mUnits.clear();
  }
  // Moves the own text, and its index, into a block others can share.
  void share() const {
    if (mShared)
      return;
    mShared = std::make_shared<SharedText>();
    mShared->text.swap(mText);
    mShared->units.swap(mUnits);
  }
  void unshare() {
    if (!mShared)
      return;
    if (mShared.use_count() == 1)
      mText.swap(mShared->text);
    else
      mText.assign(mShared->text);
    mShared.reset();
  }
  void makeText() const {
    if (!mHasText) {
      char buffer[32];
      mText.assign(buffer, Con::formatNumber(buffer, 32, mNumber));
      mHasText = true;
    }
  }

  mutable F64 mNumber = 0;
  mutable std::string mText;          // the text, unless it is shared
  mutable std::vector<UnitIndex> mUnits;
  mutable std::shared_ptr<SharedText> mShared;
  mutable bool mHasNumber = true;
  mutable bool mHasText = true;
  bool mIsNumber = false;
};
