#pragma once
// The console's inside: namespaces holding functions and methods, and the dictionary of global
// variables. The script language works on these directly for speed.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/console.h"
#include "console/script/scriptValue.h"

class Namespace {
public:
  enum EntryType {
    ScriptFunctionType = 0,
    StringCallbackType,
    IntCallbackType,
    FloatCallbackType,
    VoidCallbackType,
    BoolCallbackType,
  };

  class Entry {
  public:
    Namespace* mNamespace = nullptr;   // the namespace that holds this entry
    StringTableEntry mFunctionName = nullptr;
    const char* mUsage = "";
    S32 mMinArgs = 0;   // counts include the name (and the object for methods); 0 = no limit
    S32 mMaxArgs = 0;
    S32 mType = ScriptFunctionType;
    union {
      Con::StringCallback mStringCallbackFunc;
      Con::IntCallback mIntCallbackFunc;
      Con::FloatCallback mFloatCallbackFunc;
      Con::VoidCallback mVoidCallbackFunc;
      Con::BoolCallback mBoolCallbackFunc;
    } cb = {nullptr};

    // Checks the counts (printing "NAME: wrong number of arguments." and "usage: USAGE" as
    // warnings and giving "" outside them), keeps thisObj alive for the call and returns the result
    // as text ("%d", "%g", "1"/"0" for numbers).
    const char* execute(S32 argc, const char** argv, SimObject* thisObj);
    // True inside the registered counts; otherwise prints the two warnings.
    bool checkArgCount(S32 argc) const;
    Con::ScriptFunctionBody* getScriptBody() const {
      return mType == ScriptFunctionType ? mScriptBody : nullptr;
    }
    // "name" for global functions, "Ns::name" for methods: what the count warning names.
    const char* getQualifiedName() const;

  private:
    friend class Namespace;
    Con::ScriptFunctionBody* mScriptBody = nullptr;
  };

  // The global namespace; its name is EmptyString.
  static Namespace* global();
  // The namespace of that name, made on first use (null or "" gives the global one).
  static Namespace* find(StringTableEntry name);
  // Like find, but never makes one.
  static Namespace* findExisting(StringTableEntry name);

  StringTableEntry getName() const { return mName; }
  Namespace* getParent() const { return mParent; }
  // Links `parent` above this namespace. Relinking to the same parent is fine; another parent, or
  // a link that would close a cycle, prints an error and is refused.
  bool classLinkTo(Namespace* parent);

  // Walks this namespace and its parents; names are StringTable entries (case folded).
  Entry* lookup(StringTableEntry fn) const;
  Entry* lookupRecursive(StringTableEntry fn) const { return lookup(fn); }
  // This namespace only.
  Entry* lookupLocal(StringTableEntry fn) const;
  // Entries in the order they were first added.
  const std::vector<Entry*>& getEntries() const { return mEntryList; }

  // The namespace takes ownership of body. Redefining replaces the body in the same Entry; the old
  // body is kept until Con::shutdown, since it may still be running.
  Entry* addScriptFunction(StringTableEntry name, Con::ScriptFunctionBody* body);
  Entry* addCommand(StringTableEntry name, Con::StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  Entry* addCommand(StringTableEntry name, Con::IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  Entry* addCommand(StringTableEntry name, Con::FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  Entry* addCommand(StringTableEntry name, Con::VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  Entry* addCommand(StringTableEntry name, Con::BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);

  // Bumps whenever any namespace's functions or links change (never goes back, not even across
  // shutdown), so callers may cache look-ups keyed by it.
  static U32 getVersion();

  // Con::shutdown: every namespace forgets its entries and links (the Namespace objects stay, so
  // pointers held elsewhere stay valid).
  static void shutdownAll();

private:
  explicit Namespace(StringTableEntry name) : mName(name) {}
  Entry* addEntry(StringTableEntry name);

  StringTableEntry mName;
  Namespace* mParent = nullptr;
  std::unordered_map<StringTableEntry, Entry*> mEntries;
  std::vector<Entry*> mEntryList;
};

namespace Con {
  struct ScriptFunctionBody {
    virtual ~ScriptFunctionBody() = default;
    // argv[0] name; for methods argv[1] id text; thisObj null for plain functions.
    virtual const char* call(Namespace::Entry* entry, SimObject* thisObj, S32 argc, const char** argv) = 0;
  };

  // Global variables. A variable holds what it was given: text (which may also cache its number)
  // or a number (whose text is made by the number rule when asked for). A bound variable reads
  // and writes its C++ storage; numbers go straight into bool, S32 and F32 storage, everything
  // else through the console type's text.
  class Dictionary {
  public:
    class Entry {
    public:
      StringTableEntry name = nullptr;   // without the '$'

      const char* getStringValue();
      void setStringValue(const char* value);
      F64 getFloatValue();
      void setFloatValue(F64 value);
      S32 getIntValue();
      void setIntValue(S32 value);
      // True when the value is a number (assigned as one, or bound to bool, S32 or F32 storage).
      bool isNumber() const;
      // The text to append to in place (the value becomes text only), or null when bound.
      std::string* editText();
      // The value itself, or null when bound (a bound variable lives in its C++ storage).
      ScriptValue* getValue() { return mType >= 0 ? nullptr : &mValue; }
      bool isBound() const { return mType >= 0; }
      S32 getBoundType() const { return mType; }
      void* getBoundAddress() const { return mDataPtr; }

    private:
      friend class Dictionary;
      S32 mType = -1;
      void* mDataPtr = nullptr;
      ScriptValue mValue;   // unless bound
    };

    Entry* lookup(StringTableEntry name) const;
    Entry* add(StringTableEntry name);
    void bind(StringTableEntry name, S32 type, void* addr);
    void reset();

  private:
    std::unordered_map<StringTableEntry, std::unique_ptr<Entry>> mEntries;
  };

  // The global variable entry of `name` (with or without the '$'); stable until shutdown.
  Dictionary::Entry* lookupGlobal(StringTableEntry name, bool create);
}
