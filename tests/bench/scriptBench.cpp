// Programs run by our script language and by Tcl 8.6 side by side: a recursive fib(30), a million
// rounds of joining three numbers into words and adding them back up, a million-word text built by
// appending, 100,000 word calls on that text, and a million updates of an object's field (a Tcl
// array element). The Tcl figures
// come from tclsh's own `time`, run through a temporary script, and are reported as manual time.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "console/console.h"
#include "console/sim/sim.h"

namespace {

// Each function has a twin of the same name in the Tcl text below, and one expected result serves
// both, so a change here needs the same change there. buildText(n) gives 1 + 2 * (n - 1)
// characters, which is 1999999 for a million words. A round of wordCalls makes two word calls and
// looks at word i * 10, so 50,000 rounds reach word 499,990 of the million. In fieldLoop the field
// starts unset and counts as 0 in the first addition.
const char* const kScriptPrograms =
    "function fib(%n) { if (%n < 2) return %n; return fib(%n - 1) + fib(%n - 2); }\n"
    "function words(%rounds) {\n"
    "  %x = 1.5; %y = 2.5; %z = 3.5;\n"
    "  for (%i = 0; %i < %rounds; %i++) {\n"
    "    %p = %x SPC %y SPC %z;\n"
    "    %s = getWord(%p, 0) + getWord(%p, 1) + getWord(%p, 2);\n"
    "  }\n"
    "  return %s;\n"
    "}\n"
    "function buildText(%n) { %s = \"x\"; for (%i = 1; %i < %n; %i++) %s = %s @ \" x\"; return %s; }\n"
    "function build(%n) { return strlen(buildText(%n)); }\n"
    "function wordCalls(%s, %n) {\n"
    "  %c = 0;\n"
    "  for (%i = 0; %i < %n; %i++)\n"
    "    if (getWordCount(%s) == 1000000 && getWord(%s, %i * 10) $= \"x\") %c++;\n"
    "  return %c;\n"
    "}\n"
    "function fieldLoop(%n) {\n"
    "  %o = new SimObject();\n"
    "  for (%i = 0; %i < %n; %i++) %o.v = %o.v + 1;\n"
    "  %r = %o.v; %o.delete(); return %r;\n"
    "}\n";

// The expressions stay in braces so that Tcl compiles them once instead of substituting and
// parsing them again in every round. The array element is set to 0 explicitly, since reading an
// unset one is an error in Tcl.
const char* const kTclPrograms =
    "proc fib {n} { if {$n < 2} { return $n }; return [expr {[fib [expr {$n-1}]] + [fib [expr {$n-2}]]}] }\n"
    "proc words {rounds} {\n"
    "  set x 1.5; set y 2.5; set z 3.5\n"
    "  for {set i 0} {$i < $rounds} {incr i} {\n"
    "    set p \"$x $y $z\"\n"
    "    set s [expr {[lindex $p 0] + [lindex $p 1] + [lindex $p 2]}]\n"
    "  }\n"
    "  return $s\n"
    "}\n"
    "proc buildText {n} { set s x; for {set i 1} {$i < $n} {incr i} { append s \" x\" }; return $s }\n"
    "proc build {n} { string length [buildText $n] }\n"
    "proc wordCalls {s n} {\n"
    "  set c 0\n"
    "  for {set i 0} {$i < $n} {incr i} {\n"
    "    if {[llength $s] == 1000000 && [lindex $s [expr {$i * 10}]] eq \"x\"} { incr c }\n"
    "  }\n"
    "  return $c\n"
    "}\n"
    "proc fieldLoop {n} {\n"
    "  array set o {v 0}\n"
    "  for {set i 0} {$i < $n} {incr i} { set o(v) [expr {$o(v) + 1}] }\n"
    "  return $o(v)\n"
    "}\n";

// The console starts before the simulation and ends after it. The programs are loaded here once,
// so defining the functions is never part of a timed run.
struct ConsoleSession {
  ConsoleSession() {
    Con::init();
    Sim::init();
    Con::evaluate(kScriptPrograms, false, "bench.cs");
  }
  ~ConsoleSession() {
    Sim::shutdown();
    Con::shutdown();
  }
};

// Built on the first call and kept until the program exits, so the script benchmarks share one
// console and a run of the Tcl ones alone starts none.
ConsoleSession& session() {
  static ConsoleSession s;
  return s;
}

// Like the Tcl side, the call runs once to check its result before the timed runs.
void runScript(benchmark::State& state, const char* call, const char* expected) {
  session();
  // The comparison is of text, so the expected value must be written just as the console prints
  // it: "7.5", not "7.50".
  if (std::strcmp(Con::evaluate(call, false, "bench.cs"), expected) != 0) {
    state.SkipWithError("wrong result");
    return;
  }
  for (auto _ : state) {
    // The call is passed as text each time, so handling that short line is part of the measured
    // time. The result is compared before the next evaluate.
    const char* result = Con::evaluate(call, false, "bench.cs");
    if (std::strcmp(result, expected) != 0) {
      state.SkipWithError("wrong result");
      break;
    }
    benchmark::DoNotOptimize(result);
  }
}

// Microseconds per run of `call` in tclsh, or a negative number when tclsh is not there.
// `setup` runs first, outside the timing.
double tclMicroseconds(const char* call, const char* expected, const char* setup) {
#ifdef GAME_TCLSH
  // A writable array, because mkstemp replaces the six X's in place with the name of the file it
  // creates.
  char path[] = "/tmp/scriptBenchXXXXXX";
  int fd = mkstemp(path);
  if (fd < 0)
    return -1;
  // For fib the text after the programs becomes: set r [fib 30], then a test of $r against 832040,
  // then puts [lindex [time {fib 30} 1] 0]. Tcl's time answers "N microseconds per iteration", and
  // lindex keeps only N. The expected value is pasted into the test unquoted, so it has to be a
  // number.
  std::string script = kTclPrograms;
  script += setup;
  script += "\nset r [";
  script += call;
  script += "]\nif {$r != ";
  script += expected;
  script += "} { puts \"wrong $r\"; exit 1 }\nputs [lindex [time {";
  script += call;
  script += "} 1] 0]\n";
  if (write(fd, script.data(), script.size()) != ssize_t(script.size())) {
    close(fd);
    unlink(path);
    return -1;
  }
  close(fd);
  std::string command = std::string(GAME_TCLSH) + " " + path;
  // Stays negative if the command cannot be started or prints nothing, as when the shell does not
  // find tclsh.
  double micros = -1;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // One line is enough. A failed check prints "wrong ..." instead of a number, which atof turns
    // into 0, and runTcl rejects that too.
    char line[128] = "";
    if (std::fgets(line, sizeof(line), pipe))
      micros = std::atof(line);
    pclose(pipe);
  }
  // Removed only after pclose, which waits for tclsh to end and so to be done with the script.
  unlink(path);
  return micros;
#else
  (void)call;
  (void)expected;
  (void)setup;
  // Without GAME_TCLSH at build time every Tcl benchmark is skipped with a message.
  return -1;
#endif
}

// Each iteration starts a new tclsh, but its start, the setup and the checking run stay out of the
// reported figure.
void runTcl(benchmark::State& state, const char* call, const char* expected, const char* setup = "") {
  for (auto _ : state) {
    double micros = tclMicroseconds(call, expected, setup);
    if (micros <= 0) {
      state.SkipWithError("tclsh not available or wrong result");
      break;
    }
    // Manual time is given in seconds: 250,000 microseconds become 0.25.
    state.SetIterationTime(micros / 1e6);
  }
}

void BM_ScriptFib30(benchmark::State& state) { runScript(state, "return fib(30);", "832040"); }
void BM_TclFib30(benchmark::State& state) { runTcl(state, "fib 30", "832040"); }
void BM_ScriptWordsMillion(benchmark::State& state) { runScript(state, "return words(1000000);", "7.5"); }
void BM_TclWordsMillion(benchmark::State& state) { runTcl(state, "words 1000000", "7.5"); }
void BM_ScriptBuildMillionWords(benchmark::State& state) { runScript(state, "return build(1000000);", "1999999"); }
void BM_TclBuildMillionWords(benchmark::State& state) { runTcl(state, "build 1000000", "1999999"); }
void BM_ScriptWordCalls100k(benchmark::State& state) {
  // Needed before the evaluate below, which comes ahead of runScript's own call. The text is built
  // once here, outside the timed loop.
  session();
  Con::evaluate("$bigText = buildText(1000000);", false, "bench.cs");
  runScript(state, "return wordCalls($bigText, 50000);", "50000");
}
// The checking run has already made Tcl turn the text into a list, which it keeps with the value,
// so the timed run does not pay for that conversion.
void BM_TclWordCalls100k(benchmark::State& state) {
  runTcl(state, "wordCalls $bigText 50000", "50000", "set bigText [buildText 1000000]");
}
void BM_ScriptFieldLoopMillion(benchmark::State& state) { runScript(state, "return fieldLoop(1000000);", "1000000"); }
void BM_TclFieldLoopMillion(benchmark::State& state) { runTcl(state, "fieldLoop 1000000", "1000000"); }

} // namespace

// The iteration counts are fixed, so the library does not repeat these long programs to fill its
// minimum time. The Tcl entries need UseManualTime; otherwise the time set in runTcl would be
// ignored and the whole child process measured.
BENCHMARK(BM_ScriptFib30)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TclFib30)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ScriptWordsMillion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TclWordsMillion)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ScriptBuildMillionWords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TclBuildMillionWords)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_ScriptWordCalls100k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TclWordCalls100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BM_ScriptFieldLoopMillion)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TclFieldLoopMillion)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

BENCHMARK_MAIN();
