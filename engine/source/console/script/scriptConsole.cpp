// The console's entry points into the script language: evaluate text, run a file, and expand
// "~/" and "./" file names against the running file.

#include <cstring>
#include <string>

#include "console/console.h"
#include "console/script/scriptEvaluator.h"
#include "console/script/scriptParser.h"
#include "core/resManager.h"
#include "core/stringTable.h"

namespace {

// Parses all of `text` (running nothing on an error) and runs it; the result is the value of a
// top-level return, in a console return buffer.
const char* compileAndRun(const char* text, StringTableEntry fileName, bool* ok) {
  ScriptUnitRef unit = std::make_shared<ScriptUnit>(fileName);
  S32 line = 0;
  std::string reason;
  if (!ScriptParser::parse(text, *unit, &line, &reason)) {
    Con::errorf("%s Line: %d - Syntax error: %s.", *fileName ? fileName : "<input>", line, reason.c_str());
    if (ok)
      *ok = false;
    return "";
  }
  if (ok)
    *ok = true;
  Con::pushCallFrame();
  const char* out;
  {
    ScriptRunScope run;
    ScriptValueStack& stack = scriptEngineState().values;
    ScriptValueStack::Mark mark = stack.mark();
    ScriptValue* result = stack.push(1);
    ScriptEvaluator::runUnit(unit, *result);
    dsize_t length = result->getTextLength();
    char* buffer = Con::getReturnBuffer(U32(length + 1));
    std::memcpy(buffer, result->getText(), length + 1);
    out = buffer;
    stack.release(mark);
  }
  Con::popCallFrame();
  return out;
}

// Through the resource manager: names match ignoring case, and mounted archives are searched too.
bool readWholeFile(const char* path, std::string& out) {
  std::vector<U8> bytes;
  if (!ResourceManager->readFile(path, &bytes))
    return false;
  out.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return true;
}

} // namespace

namespace Con {

const char* evaluate(const char* script, bool echo, const char* fileName) {
  if (!script)
    return "";
  if (echo)
    Con::printf("%s", script);
  // Text without a file of its own runs as part of the file that is running, if any.
  StringTableEntry file = fileName ? StringTable->insert(fileName, true) : scriptEngineState().currentFile;
  return compileAndRun(script, file ? file : EmptyString, nullptr);
}

bool executeFile(const char* fileName) {
  char path[1024];
  if (!fileName || !expandScriptFilename(path, sizeof(path), fileName)) {
    Con::errorf("exec: invalid script file name %s.", fileName ? fileName : "");
    return false;
  }
  std::string text;
  if (!readWholeFile(path, text)) {
    Con::errorf("Missing file: %s!", path);
    return false;
  }
  bool ok = false;
  compileAndRun(text.c_str(), StringTable->insert(path, true), &ok);
  return ok;
}

const char* getCurrentFile() {
  StringTableEntry file = scriptEngineState().currentFile;
  return file ? file : "";
}

bool expandScriptFilename(char* out, U32 size, const char* in) {
  if (!out || size == 0)
    return false;
  out[0] = 0;
  if (!in)
    return false;
  const char* current = getCurrentFile();
  std::string result;
  if (in[0] == '~' && in[1] == '/') {
    // The mod root: the first folder of the running file.
    const char* slash = std::strchr(current, '/');
    if (slash)
      result.assign(current, dsize_t(slash - current + 1));
    result.append(in + 2);
  } else if (in[0] == '.' && in[1] == '/') {
    const char* slash = std::strrchr(current, '/');
    if (slash)
      result.assign(current, dsize_t(slash - current + 1));
    result.append(in + 2);
  } else {
    result = in;
  }
  if (result.size() >= 1024 || result.size() >= size)
    return false;
  std::memcpy(out, result.c_str(), result.size() + 1);
  return true;
}

} // namespace Con
