#pragma once
// A script value: text, a number, or both. Numbers keep their double and make their text only when
// someone asks for it; text keeps the number it parses to once it has been read as a number.

#include <string>

#include "core/types.h"

namespace ScriptNumber {
  // The console's reading of text as a number: decimal with optional fraction and exponent, or
  // "0x" hex taken as a signed 32-bit value; leading blanks are skipped; anything else reads as 0.
  F64 parse(const char* text);
  // Whole numbers inside the signed 32-bit range print as "%d", everything else as "%g".
  // `buffer` holds at least 32 characters; returns the length written.
  S32 format(F64 value, char* buffer);
  // The signed 32-bit value integer operators work on: truncated toward zero, wrapped modulo
  // 2^32 (so 4294967295 is -1); NaN and values beyond the 64-bit range give 0.
  S32 toS32(F64 value);
}

class ScriptValue {
public:
  ScriptValue() = default;

  void setEmpty() {
    mText.clear();
    mHasText = true;
    mHasNumber = true;
    mNumber = 0;
  }
  void setNumber(F64 value) {
    mNumber = value;
    mHasNumber = true;
    mHasText = false;
  }
  void setText(const char* text) {
    mText.assign(text);
    mHasText = true;
    mHasNumber = false;
  }
  void setText(const char* text, dsize_t length) {
    mText.assign(text, length);
    mHasText = true;
    mHasNumber = false;
  }
  void setText(std::string&& text) {
    mText = std::move(text);
    mHasText = true;
    mHasNumber = false;
  }
  void assign(const ScriptValue& other) {
    mNumber = other.mNumber;
    mHasNumber = other.mHasNumber;
    mHasText = other.mHasText;
    if (other.mHasText)
      mText.assign(other.mText);
  }

  F64 getNumber() const {
    if (!mHasNumber) {
      mNumber = ScriptNumber::parse(mText.c_str());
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
    makeText();
    mHasNumber = false;
    return mText;
  }
  // Appends the text (made once and kept, so a number joined in a loop is formatted once).
  void appendTo(std::string& out) const {
    makeText();
    out.append(mText);
  }
  // True when the value was made as a number (no text has been given).
  bool isNumberOnly() const { return mHasNumber && !mHasText; }
  bool hasText() const { return mHasText; }

private:
  void makeText() const {
    if (!mHasText) {
      char buffer[32];
      mText.assign(buffer, ScriptNumber::format(mNumber, buffer));
      mHasText = true;
    }
  }

  mutable F64 mNumber = 0;
  mutable std::string mText;
  mutable bool mHasNumber = true;
  mutable bool mHasText = true;
};
