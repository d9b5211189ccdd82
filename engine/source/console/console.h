#pragma once
// The console: printing, global variables, calling functions and methods by name, tagged strings.
// Everything the game's data and scripts reach goes through here. Values are text; failures are a
// console line and a default result ("" or 0), never an exception.

#include <cstdarg>
#include <type_traits>

#include "core/stringFunctions.h"
#include "core/stringTable.h"
#include "core/types.h"

class SimObject;
class Namespace;
struct EnumTable;

struct ConsoleLogEntry {
  enum Level { Normal = 0, Warning = 1, Error = 2, NUM_CLASS };
  enum Type { General = 0, Assert, Script, GUI, Network, NUM_TYPE };
};

namespace Con {
  class Dictionary;

  // C++ bodies of console functions and methods. `obj` is null for plain functions; argv[0] is the
  // function name, for methods argv[1] is the object's id text; argc counts both.
  using StringCallback = const char* (*)(SimObject* obj, S32 argc, const char** argv);
  using IntCallback = S32 (*)(SimObject* obj, S32 argc, const char** argv);
  using FloatCallback = F32 (*)(SimObject* obj, S32 argc, const char** argv);
  using VoidCallback = void (*)(SimObject* obj, S32 argc, const char** argv);
  using BoolCallback = bool (*)(SimObject* obj, S32 argc, const char** argv);

  using ConsumerCallback = void (*)(U32 level, const char* line);

  // Script-defined function bodies and the variable dictionary: see consoleInternal.h.
  struct ScriptFunctionBody;

  // ---- life cycle -------------------------------------------------------------------------------
  // init enters every static registration (console functions, methods, class reps with their
  // fields and bound variables); shutdown forgets variables, script functions and tags. Both may be
  // cycled any number of times in one process.
  void init();
  void shutdown();
  bool isActive();

  // ---- printing ---------------------------------------------------------------------------------
  void printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  void warnf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  void errorf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
  void printf(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void warnf(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void errorf(ConsoleLogEntry::Type type, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void vprintf(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* fmt, va_list args);
  // One finished line (no formatting) at a level; what echo/warn/error use.
  void printLine(ConsoleLogEntry::Level level, const char* line);
  void addConsumer(ConsumerCallback consumer);
  void removeConsumer(ConsumerCallback consumer);

  // ---- numbers as the console reads and writes them ---------------------------------------------
  // Decimal with optional fraction and exponent, or "0x" hex taken as a signed 32-bit value;
  // leading blanks skipped; a non-number reads as 0.
  F64 parseNumber(const char* text);
  // The signed 32-bit value of a text: "0x80000000" and "2147483648" both give -2147483648.
  S32 parseInt(const char* text);
  // Truncated toward zero and wrapped modulo 2^32; NaN and huge values give 0.
  S32 toS32(F64 value);
  // Whole numbers inside the signed 32-bit range as "%d", anything else as "%g". size >= 32.
  S32 formatNumber(char* buffer, U32 size, F64 value);
  // "%g", but a NaN of either sign is "nan", as the number rule prints it. size >= 32.
  S32 formatFloat(char* buffer, U32 size, F64 value);

  // ---- global variables -------------------------------------------------------------------------
  // Names with or without the leading '$' reach the same variable; names ignore case.
  void setVariable(const char* name, const char* value);
  const char* getVariable(const char* name);   // "" when unset
  void setIntVariable(const char* name, S32 value);
  void setFloatVariable(const char* name, F32 value);
  void setBoolVariable(const char* name, bool value);
  S32 getIntVariable(const char* name, S32 def = 0);
  F32 getFloatVariable(const char* name, F32 def = 0);
  bool getBoolVariable(const char* name, bool def = false);
  // Binds a global to C++ storage of a console type (TypeBool, TypeS32, TypeF32, TypeString,
  // TypePoint3F, TypeSimObjectPtr, ...). Numbers reach bool, S32 and F32 storage as numbers; every
  // other read and write goes through the type's text form.
  void addVariable(const char* name, S32 type, void* addr);
  // Con::lookupGlobal (the variable entry handle) is in consoleInternal.h.

  // ---- calling ----------------------------------------------------------------------------------
  // Global function argv[0]. A missing function prints "NAME: Unknown command." and gives "".
  const char* execute(S32 argc, const char* argv[]);
  // Method argv[0] on obj through its namespace chain; writes obj's id text into argv[1] itself.
  // A missing method prints "Ns::NAME: Unknown command." (a call the scripts asked for).
  const char* execute(SimObject* obj, S32 argc, const char* argv[]);
  // argc counts the strings passed (the name and the arguments; for methods not the object).
  // On an object these are callbacks: a method its namespaces lack does nothing, prints nothing
  // and gives "" (so do executeMethod1..4).
  const char* executef(S32 argc, ...);
  const char* executef(SimObject* obj, S32 argc, ...);
  const char* executeFunction0(const char* name);
  const char* executeFunction1(const char* name, const char* a1);
  const char* executeFunction2(const char* name, const char* a1, const char* a2);
  // obj.name(a1..aN): the method receives the object's id first, then a1..aN.
  const char* executeMethod1(SimObject* obj, const char* name, const char* a1);
  const char* executeMethod2(SimObject* obj, const char* name, const char* a1, const char* a2);
  const char* executeMethod3(SimObject* obj, const char* name, const char* a1, const char* a2,
                             const char* a3);
  const char* executeMethod4(SimObject* obj, const char* name, const char* a1, const char* a2,
                             const char* a3, const char* a4);
  bool isFunction(const char* name);
  bool isMethod(SimObject* obj, const char* name);

  // Registers a C++ command in the global namespace (nsName null or "") or in a class/object
  // namespace. maxArgs 0 means no upper limit.
  void addCommand(const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  void addCommand(const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  void addCommand(const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  void addCommand(const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  void addCommand(const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
  void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs,
                  S32 maxArgs);
  void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs,
                  S32 maxArgs);
  void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs,
                  S32 maxArgs);
  void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs,
                  S32 maxArgs);
  void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs,
                  S32 maxArgs);

  // ---- buffers ----------------------------------------------------------------------------------
  // Scratch text for results. Valid until the top-level console call after the next one starts, so
  // executef(2, "f", executef(1, "g")) is safe; nested calls never overwrite each other. A caller
  // that makes many calls inside one top-level call (a script loop) copies the result and then
  // releases back to a mark taken before the call.
  // Outside any console call the buffers come from a small ring instead (valid for the next 16
  // requests).
  struct ReturnBufferMark {
    U32 chunk = 0;
    U32 offset = 0;
  };
  char* getReturnBuffer(U32 size);
  char* getArgBuffer(U32 size);
  ReturnBufferMark getReturnBufferMark();
  void releaseReturnBuffer(ReturnBufferMark mark);
  // Nesting depth of console calls (0 outside any call); execute() raises it.
  U32 getCallDepth();
  // Open/close a top-level call explicitly (evaluate() uses it): the outermost opening recycles
  // the scratch buffers of the call before the previous one.
  void pushCallFrame();
  void popCallFrame();

  // ---- tagged strings ---------------------------------------------------------------------------
  // The same text always gives the same tag; tags start at 1.
  U32 addTaggedString(const char* text);
  const char* getTaggedString(U32 tag);   // nullptr if none
  // The value text of a tag: character 1 followed by the decimal tag number, e.g. "\x01" "3".
  const char* tagValue(U32 tag);
  // The tag number of a tagged value text, 0 when the text is not a tagged value.
  U32 getTagNumber(const char* value);

  // ---- scripts (defined by the script language) -------------------------------------------------
  const char* evaluate(const char* script, bool echo = false, const char* fileName = nullptr);
  bool executeFile(const char* fileName);
  const char* getCurrentFile();
  // "~/" and "./" expansion against the running file; false when the result does not fit.
  bool expandScriptFilename(char* out, U32 size, const char* in);
  // What "~/" names: the program's project folder as the resource manager sees it ("" for its
  // root). nullptr: the first folder of the running file.
  void setModRoot(const char* folder);
}

// ---- static registration ----------------------------------------------------------------------
// Records built before main; Con::init enters them into their namespaces (again after every
// shutdown).
class ConsoleConstructor {
public:
  // className null: a global function.
  ConsoleConstructor(const char* className, const char* funcName, Con::StringCallback cb, const char* usage,
                     S32 minArgs, S32 maxArgs);
  ConsoleConstructor(const char* className, const char* funcName, Con::IntCallback cb, const char* usage,
                     S32 minArgs, S32 maxArgs);
  ConsoleConstructor(const char* className, const char* funcName, Con::FloatCallback cb, const char* usage,
                     S32 minArgs, S32 maxArgs);
  ConsoleConstructor(const char* className, const char* funcName, Con::VoidCallback cb, const char* usage,
                     S32 minArgs, S32 maxArgs);
  ConsoleConstructor(const char* className, const char* funcName, Con::BoolCallback cb, const char* usage,
                     S32 minArgs, S32 maxArgs);
  ConsoleConstructor(const ConsoleConstructor&) = delete;
  ConsoleConstructor& operator=(const ConsoleConstructor&) = delete;

  // Enters every record (Con::init calls it).
  static void setup();

private:
  void link(const char* className, const char* funcName, const char* usage, S32 minArgs, S32 maxArgs);

  const char* mClassName = nullptr;
  const char* mFuncName = nullptr;
  const char* mUsage = nullptr;
  S32 mMinArgs = 0;
  S32 mMaxArgs = 0;
  S32 mType = 0;
  union {
    Con::StringCallback sc;
    Con::IntCallback ic;
    Con::FloatCallback fc;
    Con::VoidCallback vc;
    Con::BoolCallback bc;
  } mCb = {nullptr};
  ConsoleConstructor* mNext = nullptr;
  static inline ConsoleConstructor* sFirst = nullptr;   // constant-initialised: safe before main
};

namespace Con {
  // What a console method returns when its object is missing or of the wrong class.
  template <class R>
  R defaultResult() {
    if constexpr (std::is_same_v<R, const char*>)
      return "";
    else
      return R();
  }
  template <>
  inline void defaultResult<void>() {}

  // The typed object of a console method, or nullptr after a warning.
  void warnBadMethodObject(const char* className, const char* funcName, SimObject* obj);
  template <class T>
  T* castMethodObject(SimObject* obj, const char* className, const char* funcName) {
    T* typed = obj ? dynamic_cast<T*>(obj) : nullptr;
    if (!typed)
      warnBadMethodObject(className, funcName, obj);
    return typed;
  }
}

// ConsoleFunction(name, returnType, minArgs, maxArgs, usage) { ... argc, argv ... }
#define ConsoleFunction(name, returnType, minArgs, maxArgs, usage)                                     \
  static returnType c##name(SimObject*, S32, const char** argv);                                      \
  static ConsoleConstructor g##name##obj(nullptr, #name, c##name, usage, minArgs, maxArgs);           \
  static returnType c##name([[maybe_unused]] SimObject* object_, [[maybe_unused]] S32 argc,          \
                            [[maybe_unused]] const char** argv)

// ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage) { ... object, argc, argv ... }
#define ConsoleMethod(className, name, returnType, minArgs, maxArgs, usage)                             \
  static inline returnType c##className##name(className*, S32, const char** argv);                   \
  static returnType c##className##name##caster(SimObject* object, S32 argc, const char** argv) {      \
    className* typed = Con::castMethodObject<className>(object, #className, #name);                  \
    if (!typed)                                                                                       \
      return Con::defaultResult<returnType>();                                                        \
    return c##className##name(typed, argc, argv);                                                     \
  }                                                                                                   \
  static ConsoleConstructor className##name##obj(#className, #name, c##className##name##caster, usage, \
                                                 minArgs, maxArgs);                                   \
  static inline returnType c##className##name([[maybe_unused]] className* object,                    \
                                              [[maybe_unused]] S32 argc, [[maybe_unused]] const char** argv)
