// The console's entry points into the script language: evaluate text, run a file, and expand
// "~/" and "./" file names against the running file.

#include <algorithm>
#include <cstring>
#include <string>

#include "console/console.h"
#include "console/script/scriptEvaluator.h"
#include "console/script/scriptParser.h"
#include "core/resManager.h"
#include "core/stringTable.h"

namespace {

// Parses all of `text` (running nothing on an error) and runs it; the result is the value of a
// top-level return, in a console return buffer. The run (`what`: "exec", "eval") nests like a
// script call, parsing included; a limit hit inside it ends it: *ok false and "" returned.
const char* compileAndRun(const char* text, StringTableEntry fileName, const char* what, bool* ok) {
  if (ok)
    *ok = false;
  ScriptRunScope run(what);
  if (!run.entered())
    return "";
  ScriptUnitRef unit = std::make_shared<ScriptUnit>(fileName);
  S32 line = 0;
  std::string reason;
  if (!ScriptParser::parse(text, *unit, &line, &reason)) {
    Con::errorf("%s Line: %d - Syntax error: %s.", *fileName ? fileName : "<input>", line, reason.c_str());
    return "";
  }
  Con::pushCallFrame();
  const char* out = "";
  {
    ScriptValueStack& stack = scriptEngineState().values;
    ScriptValueStack::Mark mark = stack.mark();
    ScriptValue* result = stack.push(1);
    ScriptEvaluator::runUnit(unit, *result);
    if (!run.failed()) {
      dsize_t length = result->getTextLength();
      char* buffer = Con::getReturnBuffer(U32(length + 1));
      std::memcpy(buffer, result->getText(), length + 1);
      out = buffer;
    }
    stack.release(mark);
  }
  Con::popCallFrame();
  if (ok)
    *ok = !run.failed();
  return out;
}

// Script files as editors save them: a UTF-8 byte-order mark is not part of the script; a NUL
// byte means the file is not text, and it does not run (one error line with its line).
bool prepareScriptText(const char* path, std::string& text) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
    text.erase(0, 3);
  const size_t nul = text.find('\0');
  if (nul == std::string::npos)
    return true;
  const S32 line = 1 + S32(std::count(text.begin(), text.begin() + std::ptrdiff_t(nul), '\n'));
  Con::errorf("%s Line: %d - Syntax error: a NUL byte in the file.", path, line);
  return false;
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
  return compileAndRun(script, file ? file : EmptyString, "eval", nullptr);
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
  if (!prepareScriptText(path, text))
    return false;
  bool ok = false;
  compileAndRun(text.c_str(), StringTable->insert(path, true), "exec", &ok);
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
    // The mod root: the program's project folder, else the first folder of the running file.
    const ScriptEngineState& engine = scriptEngineState();
    const char* slash = std::strchr(current, '/');
    if (engine.hasModRoot)
      result = engine.modRoot.empty() ? "" : engine.modRoot + "/";
    else if (slash)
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

void setModRoot(const char* folder) {
  ScriptEngineState& engine = scriptEngineState();
  engine.hasModRoot = folder != nullptr;
  engine.modRoot = folder ? folder : "";
  while (!engine.modRoot.empty() && engine.modRoot.back() == '/')
    engine.modRoot.pop_back();
}

} // namespace Con
