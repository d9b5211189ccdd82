/*
 * Keeps one process-wide state, reached through state(), with the global variables, tags, output
 * consumers and result buffers. Formatted text goes through formatResult into printLine, which
 * hands it to the consumers line by line. Calls by name end in a namespace entry's execute, from
 * Con::execute for functions and from callMethod for methods. ConsoleConstructor records link
 * themselves into a list as they are built, and init walks that list to register them. Result text
 * comes from one of two arenas while a call is open and from a ring of strings otherwise.
 */
#include "console/console.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/consoleTypes.h"
#include "console/sim/simObject.h"
#include "core/stringFunctions.h"
#include "core/stringTable.h"

namespace {

// Scratch text handed out during console calls. Chunks never move, so earlier results stay put
// while later ones are made.
struct ReturnArena {
  // The text is on the heap, so growing the chunks vector moves this record but not the text.
  struct Chunk {
    std::unique_ptr<char[]> data;
    U32 capacity = 0;
    U32 used = 0;
  };
  static constexpr U32 ChunkSize = 64 * 1024;
  std::vector<Chunk> chunks;
  U32 current = 0;

  void reset() {
    for (Chunk& c : chunks)
      c.used = 0;
    current = 0;
  }
  // Takes size bytes from the current chunk or moves on to one with room. A first request of 70000
  // bytes gets a chunk of exactly that size, since it exceeds ChunkSize (65536). The bytes are not
  // cleared.
  char* allocate(U32 size) {
    while (true) {
      if (current >= chunks.size()) {
        Chunk c;
        c.capacity = getMax(ChunkSize, size);
        c.data.reset(new char[c.capacity]);
        chunks.push_back(std::move(c));
      }
      Chunk& c = chunks[current];
      if (c.capacity - c.used >= size) {
        char* out = c.data.get() + c.used;
        c.used += size;
        return out;
      }
      if (c.used == 0) {
        // An empty chunk too small for this request: nothing lives in it, so grow it.
        c.capacity = size;
        c.data.reset(new char[size]);
        continue;
      }
      ++current;
      if (current < chunks.size())
        chunks[current].used = 0;
    }
  }
};

struct ConsoleState {
  bool active = false;
  std::vector<Con::ConsumerCallback> consumers;
  U32 printDepth = 0;
  Con::Dictionary globals;
  std::vector<std::string> tags;   // tag n is tags[n - 1]
  std::unordered_map<std::string, U32> tagIndex;
  // Top-level calls alternate between the two, so the result of one call survives while the next
  // one runs.
  ReturnArena arenas[2];
  U32 currentArena = 0;
  U32 callDepth = 0;
  static constexpr U32 RingSize = 16;
  std::string ring[RingSize];
  U32 ringIndex = 0;

  // Consumers are left in place, so output keeps working across init and shutdown. The ring is
  // left alone too.
  void reset() {
    globals.reset();
    tags.clear();
    tagIndex.clear();
    arenas[0].reset();
    arenas[1].reset();
    callDepth = 0;
  }
};

ConsoleState& state() {
  static ConsoleState s;
  return s;
}

StringTableEntry variableKey(const char* name) {
  if (!name)
    return nullptr;
  if (name[0] == '$')
    ++name;
  return StringTable->insert(name);
}

// Tries a stack buffer first and formats again on the heap only when needed. A text of 1023
// characters still fits with its terminator; 1024 takes the second path. A formatting error prints
// nothing.
void formatResult(ConsoleLogEntry::Level level, const char* fmt, va_list args) {
  char small[1024];
  va_list copy;
  // vsnprintf uses up the list it is given, so the first attempt works on a copy and leaves args
  // fresh for the second.
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof(small), fmt, copy);
  va_end(copy);
  if (needed < 0)
    return;
  if (size_t(needed) < sizeof(small)) {
    Con::printLine(level, small);
    return;
  }
  std::string big(size_t(needed) + 1, '\0');
  std::vsnprintf(big.data(), big.size(), fmt, args);
  big.resize(size_t(needed));
  Con::printLine(level, big.c_str());
}

// Method argv[0] on obj. warnMissing: a call the scripts asked for names a missing method in one
// warning; a callback the engine raises on an object the scripts need not define stays quiet.
const char* callMethod(SimObject* obj, S32 argc, const char* argv[], bool warnMissing) {
  // argv[1] is overwritten below with the object's id, so the caller must have left a slot for it;
  // a shorter list is refused.
  if (argc < 2 || !argv[0])
    return "";
  if (!obj) {
    if (warnMissing)
      Con::warnf("%s: Unknown command.", argv[0]);
    return "";
  }
  Namespace* ns = obj->getNamespace();
  // Uses lookup, not insert: a name missing from the string table cannot belong to a registered
  // command, and fn is then null.
  StringTableEntry fn = StringTable->lookup(argv[0]);
  Namespace::Entry* e = (ns && fn) ? ns->lookup(fn) : nullptr;
  if (!e) {
    if (warnMissing)
      Con::warnf("%s::%s: Unknown command.", ns ? ns->getName() : "", argv[0]);
    return "";
  }
  argv[1] = obj->getIdString();
  return e->execute(argc, argv, obj);
}

// Turns the variable arguments into an argv array. With an object, a placeholder follows the name:
// argc 3 with "f", "a", "b" becomes "f", "", "a", "b", and out is 4. Each argument must be passed
// as a const char*, since va_arg cannot check or convert it.
const char* callVarArgs(SimObject* obj, S32 argc, va_list args) {
  // Room for the object's id in argv[1] when calling a method.
  constexpr S32 MaxArgs = 32;
  const char* argv[MaxArgs + 1];
  S32 out = 0;
  for (S32 i = 0; i < argc && out < MaxArgs; ++i) {
    argv[out++] = va_arg(args, const char*);
    if (obj && i == 0)
      argv[out++] = "";
  }
  if (argc <= 0)
    return "";
  return obj ? callMethod(obj, out, argv, false) : Con::execute(out, argv);
}

}  // namespace

namespace Con {

// ---- life cycle ---------------------------------------------------------------------------------

void init() {
  ConsoleState& s = state();
  // Init on a running console shuts it down first, so registrations are not entered on top of old
  // ones.
  if (s.active)
    shutdown();
  // Must come before the registrations below, since a reset after them would drop the variables
  // they bind.
  s.reset();
  s.active = true;
  Namespace::global();
  ConsoleConstructor::setup();
  AbstractClassRep::initialize();
}

void shutdown() {
  ConsoleState& s = state();
  if (!s.active)
    return;
  AbstractClassRep::shutdown();
  Namespace::shutdownAll();
  s.reset();
  s.active = false;
}

bool isActive() { return state().active; }

// ---- printing -----------------------------------------------------------------------------------

void printLine(ConsoleLogEntry::Level level, const char* line) {
  ConsoleState& s = state();
  // A consumer that prints would otherwise recurse without end.
  if (s.printDepth > 4)
    return;
  // Counts nested calls made from inside consumers: five levels may run at once, at depths 0 to 4,
  // and a sixth is dropped.
  ++s.printDepth;
  // Each line of a multi-line text reaches the consumers on its own.
  const char* start = line;
  std::string piece;
  while (true) {
    const char* nl = std::strchr(start, '\n');
    const char* text = start;
    if (nl) {
      piece.assign(start, size_t(nl - start));
      text = piece.c_str();
    }
    // Copied for each line, because a consumer may add or remove consumers while it runs, which
    // would invalidate the iteration.
    const std::vector<ConsumerCallback> consumers = s.consumers;
    for (ConsumerCallback c : consumers)
      c(U32(level), text);
    // The tail after the last newline is sent too, even when empty: "a\n" reaches the consumers as
    // "a" and then "".
    if (!nl)
      break;
    start = nl + 1;
  }
  --s.printDepth;
}

void vprintf(ConsoleLogEntry::Level level, ConsoleLogEntry::Type, const char* fmt, va_list args) {
  formatResult(level, fmt, args);
}

#define CON_PRINT_BODY(level, fmt)  \
  va_list args;                     \
  va_start(args, fmt);              \
  formatResult(level, fmt, args);   \
  va_end(args)

void printf(const char* fmt, ...) { CON_PRINT_BODY(ConsoleLogEntry::Normal, fmt); }
void warnf(const char* fmt, ...) { CON_PRINT_BODY(ConsoleLogEntry::Warning, fmt); }
void errorf(const char* fmt, ...) { CON_PRINT_BODY(ConsoleLogEntry::Error, fmt); }
void printf(ConsoleLogEntry::Type, const char* fmt, ...) { CON_PRINT_BODY(ConsoleLogEntry::Normal, fmt); }
void warnf(ConsoleLogEntry::Type, const char* fmt, ...) { CON_PRINT_BODY(ConsoleLogEntry::Warning, fmt); }
void errorf(ConsoleLogEntry::Type, const char* fmt, ...) { CON_PRINT_BODY(ConsoleLogEntry::Error, fmt); }

#undef CON_PRINT_BODY

void addConsumer(ConsumerCallback consumer) {
  for (ConsumerCallback c : state().consumers)
    if (c == consumer)
      return;
  state().consumers.push_back(consumer);
}

void removeConsumer(ConsumerCallback consumer) {
  auto& list = state().consumers;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == consumer) {
      list.erase(list.begin() + ptrdiff_t(i));
      return;
    }
}

// ---- numbers ------------------------------------------------------------------------------------

F64 parseNumber(const char* text) {
  if (!text)
    return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
    ++p;
  const char* start = p;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // p[2] can be read because p[1] is an x, not the terminator. Without a hex digit there, the text
  // reads as the 0 before the x.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && dHexDigitValue(p[2]) >= 0) {
    // Only the low 32 bits are kept, and they are read as signed: "0xFFFFFFFF" gives -1, and
    // "-0x10" gives -16.
    U32 value = 0;
    for (p += 2; dHexDigitValue(*p) >= 0; ++p)
      value = (value << 4) | U32(dHexDigitValue(*p));
    F64 result = F64(S32(value));
    return negative ? -result : result;
  }
  // Plain integers are the common case: add the digits up without strtod.
  const char* digits = p;
  // At most 18 digits are added up, so whole stays below 10^18 and cannot overflow. A further
  // digit, a point or an exponent sends the text to the paths below.
  U64 whole = 0;
  while (dIsdigit(*p) && p - digits < 18)
    whole = whole * 10 + U64(*p++ - '0');
  if (!dIsdigit(*p) && *p != '.' && *p != 'e' && *p != 'E') {
    if (p == digits)
      return 0;
    F64 result = F64(whole);
    return negative ? -result : result;
  }
  // "1.5", "-0.25": few digits and no exponent convert exactly as digits / 10^k.
  if (*p == '.' && p - digits < 16) {
    const char* q = p + 1;
    U64 mantissa = whole;
    S32 fraction = 0;
    while (dIsdigit(*q) && fraction < 15) {
      mantissa = mantissa * 10 + U64(*q++ - '0');
      ++fraction;
    }
    if (!dIsdigit(*q) && *q != 'e' && *q != 'E' && (fraction > 0 || p > digits) && mantissa < (U64(1) << 53)) {
      static const F64 kPowers[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      F64 result = F64(mantissa) / kPowers[fraction];
      return negative ? -result : result;
    }
  }
  // Find the extent of a decimal number and let strtod read exactly that (it would also accept
  // "inf", "nan" and hex floats, which the console does not).
  p = digits;
  bool any = false;
  while (dIsdigit(*p)) {
    ++p;
    any = true;
  }
  if (*p == '.') {
    ++p;
    while (dIsdigit(*p)) {
      ++p;
      any = true;
    }
  }
  if (!any)
    return 0;
  if (*p == 'e' || *p == 'E') {
    // The exponent counts only with a digit after it, so "2e" and "2e+" read as 2.
    const char* e = p + 1;
    if (*e == '+' || *e == '-')
      ++e;
    if (dIsdigit(*e)) {
      while (dIsdigit(*e))
        ++e;
      p = e;
    }
  }
  // Holds up to 63 characters and the terminator; longer numbers go through a heap string. The
  // copy begins at start, so strtod sees the sign itself and the result needs no negation.
  char local[64];
  dsize_t length = dsize_t(p - start);
  if (length < sizeof(local)) {
    std::memcpy(local, start, length);
    local[length] = 0;
    return std::strtod(local, nullptr);
  }
  std::string copy(start, length);
  return std::strtod(copy.c_str(), nullptr);
}

S32 formatNumber(char* buffer, U32 size, F64 value) {
  // The range is tested first because converting a value outside it to S32 is undefined; a NaN
  // fails the test too. Text from this branch takes at most 12 bytes, as in "-2147483648" with its
  // terminator.
  if (value >= -2147483648.0 && value <= 2147483647.0) {
    S32 whole = S32(value);
    if (F64(whole) == value) {
      // Integers are the common case: no printf.
      char digits[12];
      S32 n = 0;
      // Negated as unsigned, since the negative of -2147483648 does not fit in S32; here it gives
      // 2147483648.
      U32 magnitude = whole < 0 ? U32(0) - U32(whole) : U32(whole);
      do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
      } while (magnitude);
      S32 length = 0;
      if (whole < 0)
        buffer[length++] = '-';
      while (n)
        buffer[length++] = digits[--n];
      buffer[length] = 0;
      return length;
    }
  }
  return formatFloat(buffer, size, value);
}

S32 formatFloat(char* buffer, U32 size, F64 value) {
  if (std::isnan(value)) {
    std::memcpy(buffer, "nan", 4);
    return 3;
  }
  return dSprintf(buffer, size, "%g", value);
}

S32 toS32(F64 value) {
  // Written as a negated range test so that NaN, which fails both comparisons, also gives 0. The
  // limit is just below 2^63, which keeps the conversion to S64 defined.
  if (!(value > -9.2e18 && value < 9.2e18))
    return 0;
  // The S64 conversion drops the fraction and the U32 one keeps the low 32 bits: 4294967297.0
  // gives 1 and -1.5 gives -1.
  return S32(U32(U64(S64(value))));
}

S32 parseInt(const char* text) { return toS32(parseNumber(text)); }


// ---- variables ----------------------------------------------------------------------------------

Dictionary::Entry* lookupGlobal(StringTableEntry name, bool create) {
  if (!name)
    return nullptr;
  if (name[0] == '$')
    name = StringTable->insert(name + 1);
  Dictionary& d = state().globals;
  Dictionary::Entry* e = d.lookup(name);
  if (!e && create)
    e = d.add(name);
  return e;
}

void setVariable(const char* name, const char* value) {
  if (Dictionary::Entry* e = state().globals.add(variableKey(name)))
    e->setStringValue(value ? value : "");
}

const char* getVariable(const char* name) {
  Dictionary::Entry* e = state().globals.lookup(variableKey(name));
  return e ? e->getStringValue() : "";
}

void setIntVariable(const char* name, S32 value) { state().globals.add(variableKey(name))->setIntValue(value); }
void setFloatVariable(const char* name, F32 value) {
  state().globals.add(variableKey(name))->setFloatValue(value);
}
void setBoolVariable(const char* name, bool value) {
  state().globals.add(variableKey(name))->setStringValue(value ? "1" : "0");
}

namespace {
// The variable's entry when it holds a value (a number, or text that is not empty).
Dictionary::Entry* setGlobal(const char* name) {
  // Looked up without creating, so asking with a default adds no variable. A number is accepted
  // before getStringValue is called, so it needs no text form here.
  Dictionary::Entry* e = state().globals.lookup(variableKey(name));
  return e && (e->isNumber() || *e->getStringValue()) ? e : nullptr;
}
}  // namespace

S32 getIntVariable(const char* name, S32 def) {
  Dictionary::Entry* e = setGlobal(name);
  return e ? e->getIntValue() : def;
}
F32 getFloatVariable(const char* name, F32 def) {
  Dictionary::Entry* e = setGlobal(name);
  return e ? F32(e->getFloatValue()) : def;
}
bool getBoolVariable(const char* name, bool def) {
  const char* v = getVariable(name);
  return *v ? dAtob(v) : def;
}

void addVariable(const char* name, S32 type, void* addr) {
  if (!ConsoleBaseType::getType(type)) {
    errorf("Con::addVariable: %s has an unknown type %d.", name, type);
    return;
  }
  state().globals.bind(variableKey(name), type, addr);
}

// ---- calling ------------------------------------------------------------------------------------

const char* execute(S32 argc, const char* argv[]) {
  if (argc < 1 || !argv[0])
    return "";
  Namespace* ns = Namespace::global();
  const char* fnName = argv[0];
  // "Ns::fn" names a function of another namespace (Class::method(%obj) style).
  if (const char* sep = std::strstr(argv[0], "::")) {
    // The name is split at the first "::", so "A::b" looks up b in namespace A. An unknown
    // namespace leaves ns null and ends in the same warning as a missing function.
    std::string nsName(argv[0], size_t(sep - argv[0]));
    ns = Namespace::findExisting(StringTable->lookup(nsName.c_str()));
    fnName = sep + 2;
  }
  StringTableEntry fn = StringTable->lookup(fnName);
  Namespace::Entry* e = (ns && fn) ? ns->lookup(fn) : nullptr;
  if (!e) {
    warnf("%s: Unknown command.", argv[0]);
    return "";
  }
  return e->execute(argc, argv, nullptr);
}

const char* execute(SimObject* obj, S32 argc, const char* argv[]) {
  return callMethod(obj, argc, argv, true);
}

const char* executef(S32 argc, ...) {
  va_list args;
  va_start(args, argc);
  const char* r = callVarArgs(nullptr, argc, args);
  va_end(args);
  return r;
}

const char* executef(SimObject* obj, S32 argc, ...) {
  va_list args;
  va_start(args, argc);
  // A null object gives "" here; passed on, callVarArgs would take it for a call of a global
  // function.
  const char* r = obj ? callVarArgs(obj, argc, args) : "";
  va_end(args);
  return r;
}

const char* executeFunction0(const char* name) { return executef(1, name); }
const char* executeFunction1(const char* name, const char* a1) { return executef(2, name, a1); }
const char* executeFunction2(const char* name, const char* a1, const char* a2) {
  return executef(3, name, a1, a2);
}
const char* executeMethod1(SimObject* obj, const char* name, const char* a1) { return executef(obj, 2, name, a1); }
const char* executeMethod2(SimObject* obj, const char* name, const char* a1, const char* a2) {
  return executef(obj, 3, name, a1, a2);
}
const char* executeMethod3(SimObject* obj, const char* name, const char* a1, const char* a2, const char* a3) {
  return executef(obj, 4, name, a1, a2, a3);
}
const char* executeMethod4(SimObject* obj, const char* name, const char* a1, const char* a2, const char* a3,
                           const char* a4) {
  return executef(obj, 5, name, a1, a2, a3, a4);
}

// Looks in the global namespace only and does not split "Ns::fn" as execute does.
bool isFunction(const char* name) {
  StringTableEntry fn = name ? StringTable->lookup(name) : nullptr;
  return fn && Namespace::global()->lookup(fn) != nullptr;
}

bool isMethod(SimObject* obj, const char* name) { return obj && obj->isMethod(name); }

namespace {
template <class Callback>
void addCommandTo(const char* nsName, const char* name, Callback cb, const char* usage, S32 minArgs,
                  S32 maxArgs) {
  Namespace* ns = (nsName && *nsName) ? Namespace::find(StringTable->insert(nsName)) : Namespace::global();
  ns->addCommand(StringTable->insert(name), cb, usage, minArgs, maxArgs);
}
}  // namespace

#define CON_ADD_COMMAND(CallbackType)                                                                        \
  void addCommand(const char* name, CallbackType cb, const char* usage, S32 minArgs, S32 maxArgs) {        \
    addCommandTo(nullptr, name, cb, usage, minArgs, maxArgs);                                              \
  }                                                                                                        \
  void addCommand(const char* nsName, const char* name, CallbackType cb, const char* usage, S32 minArgs,   \
                  S32 maxArgs) {                                                                           \
    addCommandTo(nsName, name, cb, usage, minArgs, maxArgs);                                               \
  }
CON_ADD_COMMAND(StringCallback)
CON_ADD_COMMAND(IntCallback)
CON_ADD_COMMAND(FloatCallback)
CON_ADD_COMMAND(VoidCallback)
CON_ADD_COMMAND(BoolCallback)
#undef CON_ADD_COMMAND

// ---- buffers ------------------------------------------------------------------------------------

char* getReturnBuffer(U32 size) {
  ConsoleState& s = state();
  if (size == 0)
    size = 1;
  if (s.callDepth == 0) {
    // Reusing a slot overwrites or frees its old text. The arenas are left alone here, so the
    // results of the last call stay readable.
    std::string& slot = s.ring[s.ringIndex];
    s.ringIndex = (s.ringIndex + 1) % ConsoleState::RingSize;
    slot.assign(size, '\0');
    return slot.data();
  }
  char* out = s.arenas[s.currentArena].allocate(size);
  out[0] = '\0';
  return out;
}

char* getArgBuffer(U32 size) { return getReturnBuffer(size); }

// The mark holds a position but not which arena it belongs to, so release it within the same
// top-level call. With no chunk yet it is 0, 0, the start of the first one.
ReturnBufferMark getReturnBufferMark() {
  const ReturnArena& a = state().arenas[state().currentArena];
  ReturnBufferMark m;
  m.chunk = a.current;
  m.offset = a.current < a.chunks.size() ? a.chunks[a.current].used : 0;
  return m;
}

void releaseReturnBuffer(ReturnBufferMark mark) {
  ConsoleState& s = state();
  if (s.callDepth == 0)
    return;
  ReturnArena& a = s.arenas[s.currentArena];
  if (mark.chunk >= a.chunks.size())
    return;
  for (size_t i = mark.chunk + 1; i < a.chunks.size(); ++i)
    a.chunks[i].used = 0;
  // The smaller value is taken so that a mark cannot raise used above what is really in use.
  a.chunks[mark.chunk].used = getMin(mark.offset, a.chunks[mark.chunk].used);
  a.current = mark.chunk;
}

U32 getCallDepth() { return state().callDepth; }

void pushCallFrame() {
  ConsoleState& s = state();
  if (s.callDepth == 0) {
    // The results of the previous top-level call live in the other arena and stay valid.
    s.currentArena ^= 1;
    // From a fresh state, calls A, B and C in a row use arenas 1, 0 and 1, so A's results last
    // until C starts. Nested calls skip this and share the arena of the outermost one.
    s.arenas[s.currentArena].reset();
  }
  ++s.callDepth;
}

void popCallFrame() {
  ConsoleState& s = state();
  // An extra pop is ignored, since callDepth is unsigned and would wrap.
  if (s.callDepth > 0)
    --s.callDepth;
}

// ---- tags ---------------------------------------------------------------------------------------

U32 addTaggedString(const char* text) {
  ConsoleState& s = state();
  std::string key(text ? text : "");
  auto it = s.tagIndex.find(key);
  if (it != s.tagIndex.end())
    return it->second;
  s.tags.push_back(key);
  // The tag is the size after the push, so the first one is 1 and 0 stays free to mean no tag.
  const U32 tag = U32(s.tags.size());
  s.tagIndex.emplace(std::move(key), tag);
  return tag;
}

const char* getTaggedString(U32 tag) {
  ConsoleState& s = state();
  // Tag n sits at index n - 1. The pointer returned reaches into tags, so copy the text if more
  // tags may be added before it is used.
  if (tag == 0 || tag > s.tags.size())
    return nullptr;
  return s.tags[tag - 1].c_str();
}

const char* tagValue(U32 tag) {
  // The marker, up to 10 digits of a U32 and the terminator make 12 bytes at most.
  char* buf = getReturnBuffer(16);
  dSprintf(buf, 16, "\x01%u", tag);
  return buf;
}

U32 getTagNumber(const char* value) {
  if (!value || value[0] != '\x01')
    return 0;
  return U32(dAtoi(value + 1));
}

void warnBadMethodObject(const char* className, const char* funcName, SimObject* obj) {
  if (!obj)
    warnf("%s::%s: called without an object.", className, funcName);
  else
    warnf("%s::%s: object %s is not a %s.", className, funcName, obj->getIdString(), className);
}

}  // namespace Con

// ---- static registration -------------------------------------------------------------------------

void ConsoleConstructor::link(const char* className, const char* funcName, const char* usage, S32 minArgs,
                              S32 maxArgs) {
  mClassName = className;
  mFuncName = funcName;
  mUsage = usage ? usage : "";
  mMinArgs = minArgs;
  mMaxArgs = maxArgs;
  // Appended, so a file's records enter their namespace in source order.
  static ConsoleConstructor* last = nullptr;
  // Both pointers are null before any constructor runs, so the list works whichever source file
  // initialises first. Records are linked by address and not unlinked, so they must live as long
  // as the program.
  if (!sFirst)
    sFirst = this;
  else
    last->mNext = this;
  last = this;
}

// mType and the union member must name the same kind, because setup uses mType to choose which
// member to read.
#define CON_CONSTRUCTOR(CallbackType, member, typeId)                                                       \
  ConsoleConstructor::ConsoleConstructor(const char* className, const char* funcName, CallbackType cb,       \
                                         const char* usage, S32 minArgs, S32 maxArgs) {                     \
    mType = typeId;                                                                                         \
    mCb.member = cb;                                                                                        \
    link(className, funcName, usage, minArgs, maxArgs);                                                     \
  }
CON_CONSTRUCTOR(Con::StringCallback, sc, Namespace::StringCallbackType)
CON_CONSTRUCTOR(Con::IntCallback, ic, Namespace::IntCallbackType)
CON_CONSTRUCTOR(Con::FloatCallback, fc, Namespace::FloatCallbackType)
CON_CONSTRUCTOR(Con::VoidCallback, vc, Namespace::VoidCallbackType)
CON_CONSTRUCTOR(Con::BoolCallback, bc, Namespace::BoolCallbackType)
#undef CON_CONSTRUCTOR

void ConsoleConstructor::setup() {
  // The list is only read, so each init can enter the same records again. The type of the union
  // member picks the addCommand overload.
  for (ConsoleConstructor* c = sFirst; c; c = c->mNext) {
    switch (c->mType) {
      case Namespace::StringCallbackType:
        Con::addCommand(c->mClassName, c->mFuncName, c->mCb.sc, c->mUsage, c->mMinArgs, c->mMaxArgs);
        break;
      case Namespace::IntCallbackType:
        Con::addCommand(c->mClassName, c->mFuncName, c->mCb.ic, c->mUsage, c->mMinArgs, c->mMaxArgs);
        break;
      case Namespace::FloatCallbackType:
        Con::addCommand(c->mClassName, c->mFuncName, c->mCb.fc, c->mUsage, c->mMinArgs, c->mMaxArgs);
        break;
      case Namespace::VoidCallbackType:
        Con::addCommand(c->mClassName, c->mFuncName, c->mCb.vc, c->mUsage, c->mMinArgs, c->mMaxArgs);
        break;
      case Namespace::BoolCallbackType:
        Con::addCommand(c->mClassName, c->mFuncName, c->mCb.bc, c->mUsage, c->mMinArgs, c->mMaxArgs);
        break;
      default:
        break;
    }
  }
}
