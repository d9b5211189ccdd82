/*
 * Keeps the namespaces and their functions, finds a function by walking from a namespace up
 * through its parents, and runs the entry found. Script bodies and native callbacks share one
 * Entry type, and execute turns every kind of result into text. Adding or redefining a function,
 * linking a parent and shutting down each raise one shared version number, by which call sites can
 * tell that a remembered look-up is stale.
 */
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/consoleInternal.h"
#include "console/sim/simObject.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"

namespace {

struct NamespaceState {
  // Keys are compared as string table pointers, not as text, so names must be interned before they
  // come here. Holding each Namespace through a unique_ptr keeps its address fixed when the map
  // rehashes.
  std::unordered_map<StringTableEntry, std::unique_ptr<Namespace>> namespaces;
  Namespace* global = nullptr;
  // A fresh ScriptCallCache starts at 0xFFFFFFFF, so it does not match this first version.
  U32 version = 1;
  // Bodies replaced by a redefinition; one of them may still be running.
  std::vector<std::unique_ptr<Con::ScriptFunctionBody>> retiredBodies;
};

NamespaceState& nsState() {
  static NamespaceState s;
  return s;
}

}  // namespace


Namespace* Namespace::global() {
  NamespaceState& s = nsState();
  // Found once and then kept. The pointer stays good after shutdownAll, which empties namespaces
  // but does not delete them.
  if (!s.global)
    s.global = find(EmptyString);
  return s.global;
}

Namespace* Namespace::findExisting(StringTableEntry name) {
  if (!name)
    name = EmptyString;
  NamespaceState& s = nsState();
  auto it = s.namespaces.find(name);
  return it == s.namespaces.end() ? nullptr : it->second.get();
}

Namespace* Namespace::find(StringTableEntry name) {
  if (!name)
    name = EmptyString;
  if (Namespace* ns = findExisting(name))
    return ns;
  Namespace* ns = new Namespace(name);
  nsState().namespaces.emplace(name, std::unique_ptr<Namespace>(ns));
  return ns;
}

bool Namespace::classLinkTo(Namespace* parent) {
  // Linking to the present parent again succeeds without touching the version; a null parent
  // fails. Any other change of an existing parent is refused below.
  if (!parent || parent == mParent)
    return parent != nullptr;
  if (mParent) {
    Con::errorf("Error: cannot change namespace parent linkage of %s from %s to %s.", mName, mParent->mName,
                parent->mName);
    return false;
  }
  // With B already under A, linking A to B walks B, then A, and meets this. Without the test,
  // lookup would circle forever on a name that none of them has.
  for (Namespace* p = parent; p; p = p->mParent)
    if (p == this) {
      Con::errorf("Error: linking namespace %s to %s would make a cycle.", mName, parent->mName);
      return false;
    }
  mParent = parent;
  // Functions of the new parent become visible from here, so remembered misses and hits are both
  // out of date.
  ++nsState().version;
  return true;
}

Namespace::Entry* Namespace::lookupLocal(StringTableEntry fn) const {
  auto it = mEntries.find(fn);
  return it == mEntries.end() ? nullptr : it->second;
}

Namespace::Entry* Namespace::lookup(StringTableEntry fn) const {
  // The nearest namespace wins, so a child's function hides one of the same name in a parent.
  for (const Namespace* ns = this; ns; ns = ns->mParent)
    if (Entry* e = ns->lookupLocal(fn))
      return e;
  return nullptr;
}

Namespace::Entry* Namespace::addEntry(StringTableEntry name) {
  ++nsState().version;
  // A redefinition reuses the Entry, so pointers to it stay valid. The old body moves to
  // retiredBodies and the field is cleared, which leaves it one owner; otherwise shutdownAll would
  // delete it twice.
  if (Entry* e = lookupLocal(name)) {
    if (e->mScriptBody) {
      nsState().retiredBodies.emplace_back(e->mScriptBody);
      e->mScriptBody = nullptr;
    }
    return e;
  }
  Entry* e = new Entry;
  e->mNamespace = this;
  e->mFunctionName = name;
  // The map serves look-ups; the list keeps the order of definition and is what shutdownAll walks
  // to delete entries.
  mEntries.emplace(name, e);
  mEntryList.push_back(e);
  return e;
}

// The entry takes ownership of body, which is deleted in shutdownAll or after being retired by a
// later definition.
Namespace::Entry* Namespace::addScriptFunction(StringTableEntry name, Con::ScriptFunctionBody* body) {
  Entry* e = addEntry(name);
  e->mType = ScriptFunctionType;
  e->mScriptBody = body;
  e->mUsage = "";
  e->mMinArgs = 0;
  e->mMaxArgs = 0;
  e->cb.mStringCallbackFunc = nullptr;
  return e;
}

// Makes one addCommand overload per callback type. The type id must name the same member of cb
// that is set, because execute chooses the member by mType. A null usage becomes "", since
// checkArgCount prints it with %s.
#define NS_ADD_COMMAND(CallbackType, member, typeId)                                                     \
  Namespace::Entry* Namespace::addCommand(StringTableEntry name, CallbackType cb, const char* usage,      \
                                          S32 minArgs, S32 maxArgs) {                                     \
    Entry* e = addEntry(name);                                                                           \
    e->mType = typeId;                                                                                   \
    e->cb.member = cb;                                                                                   \
    e->mUsage = usage ? usage : "";                                                                      \
    e->mMinArgs = minArgs;                                                                               \
    e->mMaxArgs = maxArgs;                                                                               \
    return e;                                                                                            \
  }
NS_ADD_COMMAND(Con::StringCallback, mStringCallbackFunc, StringCallbackType)
NS_ADD_COMMAND(Con::IntCallback, mIntCallbackFunc, IntCallbackType)
NS_ADD_COMMAND(Con::FloatCallback, mFloatCallbackFunc, FloatCallbackType)
NS_ADD_COMMAND(Con::VoidCallback, mVoidCallbackFunc, VoidCallbackType)
NS_ADD_COMMAND(Con::BoolCallback, mBoolCallbackFunc, BoolCallbackType)
#undef NS_ADD_COMMAND

U32 Namespace::getVersion() { return nsState().version; }

void Namespace::shutdownAll() {
  NamespaceState& s = nsState();
  for (auto& [name, ns] : s.namespaces) {
    // Both containers hold the same Entry pointers, so entries are deleted through the list alone
    // and then both are cleared. No script body may be running by now, as the retired ones go too.
    for (Entry* e : ns->mEntryList) {
      delete e->mScriptBody;
      delete e;
    }
    ns->mEntries.clear();
    ns->mEntryList.clear();
    ns->mParent = nullptr;
  }
  s.retiredBodies.clear();
  // Entries remembered by call sites are now deleted, and the new version keeps them from being
  // used.
  ++s.version;
}

// ---- entries -------------------------------------------------------------------------------------

const char* Namespace::Entry::getQualifiedName() const {
  if (!mNamespace || !mNamespace->mName[0])
    return mFunctionName;
  // The 3 covers "::" and the terminator: "Foo" and "bar" need 3 + 3 + 3 = 9 bytes for "Foo::bar".
  const dsize_t len = dStrlen(mNamespace->mName) + dStrlen(mFunctionName) + 3;
  char* buf = Con::getReturnBuffer(U32(len));
  dSprintf(buf, len, "%s::%s", mNamespace->mName, mFunctionName);
  return buf;
}

bool Namespace::Entry::checkArgCount(S32 argc) const {
  if (mType == ScriptFunctionType)
    return true;
  // A limit of 0 means no limit: with minimum 2 and maximum 0, any count from 2 up passes.
  if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs)) {
    Con::warnf("%s: wrong number of arguments.", getQualifiedName());
    Con::warnf("usage: %s", mUsage);
    return false;
  }
  return true;
}

const char* Namespace::Entry::execute(S32 argc, const char** argv, SimObject* thisObj) {
  // This check comes before pushCallFrame, so the early return leaves no frame to pop.
  if (!checkArgCount(argc))
    return "";
  Con::pushCallFrame();
  // The hold keeps the object in memory even if the called function deletes it.
  if (thisObj)
    thisObj->incUseCount();
  const char* result = "";
  char* buf = nullptr;
  switch (mType) {
    case ScriptFunctionType:
      if (mScriptBody)
        result = mScriptBody->call(this, thisObj, argc, argv);
      break;
    case StringCallbackType:
      result = cb.mStringCallbackFunc(thisObj, argc, argv);
      break;
    case IntCallbackType:
      buf = Con::getReturnBuffer(16);
      dSprintf(buf, 16, "%d", cb.mIntCallbackFunc(thisObj, argc, argv));
      result = buf;
      break;
    case FloatCallbackType:
      buf = Con::getReturnBuffer(32);
      Con::formatFloat(buf, 32, F64(cb.mFloatCallbackFunc(thisObj, argc, argv)));
      result = buf;
      break;
    case VoidCallbackType:
      cb.mVoidCallbackFunc(thisObj, argc, argv);
      break;
    case BoolCallbackType:
      result = cb.mBoolCallbackFunc(thisObj, argc, argv) ? "1" : "0";
      break;
    default:
      break;
  }
  if (!result)
    result = "";
  if (thisObj) {
    // The object may go with this call; its text must not go with it.
    if (thisObj->isDeleted() && thisObj->getUseCount() == 1 && result[0]) {
      // A use count of 1 is the hold taken above, so decUseCount may free the object along with
      // text that result points into. The copy therefore has to come first.
      const dsize_t len = dStrlen(result) + 1;
      char* copy = Con::getReturnBuffer(U32(len));
      std::memcpy(copy, result, len);
      result = copy;
    }
    thisObj->decUseCount();
  }
  Con::popCallFrame();
  return result;
}
