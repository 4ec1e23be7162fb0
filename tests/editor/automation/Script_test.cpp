#include "editor/automation/Script.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

#include <QElapsedTimer>
#include <QTimer>

#include <filesystem>
#include <set>

#include <sys/mman.h>

#include "editor/automation/ScriptMembers.h"
#include "editor/automation/ScriptRun.h"
#include "editor/browse/ThumbCache.h"
#include "platform/File.h"
#include "tests/editor/automation/ScriptFixture.h"
#include "tests/support/OwnProcess.h"
#include "tests/support/ScratchDisk.h"

using scripttest::Host;
using scripttest::ScriptPath;
using scripttest::WriteJpeg;

using scripttest::Lines;
using scripttest::TopUndo;

TEST(ScriptMembers, TheTableNumbersEveryMemberOnceWithPropertiesFirst) {
  const auto members = ScriptMembers();
  ASSERT_EQ(members.size(), 102u);
  std::set<std::string> names;
  for (size_t i = 0; i < members.size(); ++i) {
    const ScriptMember& m = members[i];
    EXPECT_EQ(m.number, static_cast<int>(i) + 1);
    EXPECT_TRUE(names.insert(m.name).second) << m.name;
    EXPECT_EQ(std::string(m.name).rfind("KX_", 0), 0u) << m.name;
    EXPECT_EQ(m.property, m.number <= 11) << m.name;
    EXPECT_NE(m.handler, nullptr) << m.name;
    EXPECT_EQ(FindScriptMember(m.name), &m);
  }
  EXPECT_EQ(FindScriptMember("KX_DrawText")->args.size(), 10u);
  EXPECT_EQ(FindScriptMember("KX_SetArea")->args.size(), 7u);
  EXPECT_EQ(FindScriptMember("KX_MessageBox")->thread, ScriptThread::Ui);
  EXPECT_EQ(FindScriptMember("KX_GetImageWidth")->thread, ScriptThread::Script);
}

TEST(ScriptEngine, EngineFollowsTheExtensionAndEveryScriptFileRuns) {
  const struct {
    const char* path;
    const char* engine;
    bool runs;
  } cases[] = {
      {"/s/a.js", "JScript", true},         {"/s/A.JS", "JScript", true},
      {"/s/a.vbs", "VBScript", true},       {"/s/a.VbE", "VBScript.Encode", true},
      {"/s/a.jse", "JScript.Encode", true}, {"/s/a.JSE", "JScript.Encode", true},
      {"/s/a.VBE", "VBScript.Encode", true}, {"/s/a.txt", "", false},
      {"/s.js/noext", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EngineForScriptFile(c.path), c.engine) << c.path;
    Host h;
    EXPECT_EQ(h.script.Create(EngineForScriptFile(c.path)), c.runs) << c.path;
    if (!c.runs) {
      EXPECT_FALSE(h.script.Run("KX_Reload();", nullptr));
      EXPECT_EQ(h.script.ErrorText(), "");
    }
  }
}

TEST(ScriptRun, CopyBackOnlyAfterReloadAndNotAfterCancel) {
  const std::string other = WriteJpeg("copyback/other.jpg", 40, 30);
  const struct {
    const char* script;
    const char* status;
    bool changes;
  } cases[] = {
      {"no_reload.js", "", false},
      {"reload.js", "", true},
      {"reload.js", "CANCEL", false},
      {"reload.js", "Cancel", false},
      {"reload.js", "OK", true},
      {"no_reload.vbs", "", false},
      {"reload.vbs", "", true},
      {"reload.vbs", "CANCEL", false},
      {"reload.vbs", "Cancel", false},
  };
  for (const auto& c : cases) {
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(64, 48, 24));
    h.script.m_StatusText = c.status;
    ASSERT_TRUE(h.RunFile(c.script, other)) << h.script.ErrorText();
    EXPECT_EQ(h.doc.m_Image.Width(), c.changes ? 40 : 64) << c.script << " " << c.status;
    EXPECT_EQ(h.doc.m_bModified, c.changes);
    EXPECT_EQ(TopUndo(h.doc), c.changes ? "Scripts" : "<none>");
    EXPECT_EQ(h.refreshed, c.changes ? 1 : 0);
    if (c.changes) {
      ASSERT_EQ(h.doc.Undo(), 1);
      EXPECT_EQ(h.doc.m_Image.Width(), 64);
      EXPECT_EQ(TopUndo(h.doc), "<none>");
    }
  }
}

TEST(ScriptRun, EmptyViewStartsEmptyAndReloadFillsIt) {
  const std::string picture = WriteJpeg("empty/picture.jpg", 33, 21);
  Host h;
  ASSERT_TRUE(h.Run("KX_SetParam('' + KX_GetImageWidth());"));
  EXPECT_EQ(h.script.m_Param, "0");
  ASSERT_TRUE(h.RunFile("reload.js", picture)) << h.script.ErrorText();
  EXPECT_TRUE(h.doc.HasImage());
  EXPECT_EQ(h.doc.m_Image.Width(), 33);
  EXPECT_EQ(h.doc.m_Image.Lines(), 21);
  EXPECT_TRUE(h.doc.m_bModified);
}

TEST(ScriptErrors, SyntaxErrorGivesThreeCrLfLinesWithTheOneBasedLine) {
  Host h;
  EXPECT_FALSE(h.RunFile("syntax_error.js"));
  EXPECT_EQ(h.script.ErrorLine(), 3);
  const auto lines = Lines(h.script.ErrorText());
  ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
  EXPECT_FALSE(lines[0].empty());
  EXPECT_EQ(lines[1], "Src: JavaScript compilation error");
  EXPECT_EQ(lines[2], "Line:3 Error:1002 Scode:800a03ea");
  EXPECT_EQ(h.script.ErrorText().find("\n", 0), h.script.ErrorText().find("\r\n") + 1);
}

TEST(ScriptErrors, MemberFailuresStopAtTheCallsLineEvenInsideTry) {
  const std::string notImage = testenv::WriteTemp("errors/text.jpg", {'h', 'e', 'l', 'l', 'o'});
  const struct {
    const char* script;
    std::string param;
    const char* first;
    int line;
  } cases[] = {
      {"missing_file.js", "", "KX_LoadImage: out of range", 2},
      {"missing_in_try.js", "", "KX_LoadImage: out of range", 2},
      {"not_image.js", notImage, "KX_LoadImage: not found", 2},
      {"no_image.js", testenv::TempPath("errors/out.jpg"), "KX_SaveImage: no image loaded", 2},
      {"pop_empty.js", "", "KX_PopImage: out of range", 1},
      {"error_break.js", "", "width 0", 3},
  };
  for (const auto& c : cases) {
    Host h;
    EXPECT_FALSE(h.RunFile(c.script, c.param)) << c.script;
    EXPECT_EQ(h.script.ErrorLine(), c.line) << c.script;
    const auto lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[0], c.first);
    EXPECT_EQ(lines[1], "Src: Kalvero");
    EXPECT_EQ(lines[2], "Line:" + std::to_string(c.line) + " Error:2003 Scode:0");
    // Neither a catch block nor the next statement ran.
    EXPECT_EQ(h.script.m_Param, c.param) << c.script;
  }
}

TEST(ScriptErrors, AFailingOperationStopsTheScriptAtItsLine) {
  Host h;
  EXPECT_FALSE(h.Run("var ok = 1;\nok = KX_Gamma(1.5);\nKX_SetParam('went on');"));
  EXPECT_EQ(Lines(h.script.ErrorText())[0], "KX_Gamma: no image loaded");
  EXPECT_EQ(h.script.ErrorLine(), 2);
  EXPECT_EQ(h.script.m_Param, "");
}

TEST(ScriptErrors, RuntimeErrorsAndThrownValuesKeepTheirLine) {
  const struct {
    const char* text;
    const char* src;
    int line;
    int code;
  } cases[] = {
      {"var a = 1;\nnoSuchFunction();", "Src: JavaScript runtime error", 2, 5009},
      {"var a = 1;\n\nthrow 'mine';", "Src: JavaScript runtime error", 3, 5022},
      {"null.x = 1;", "Src: JavaScript runtime error", 1, 5002},
      // The recursing call's line, not the line of the frame that found no room.
      {"// c\nfunction r(n){\n  return r(n+1)+1;\n}\nr(0);\n", "Src: JavaScript runtime error", 3, 5029},
  };
  for (const auto& c : cases) {
    Host h;
    EXPECT_FALSE(h.Run(c.text));
    const auto lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[1], c.src);
    char tail[64];
    std::snprintf(tail, sizeof tail, "Line:%d Error:%d Scode:%x", c.line, c.code, 0x800A0000u | c.code);
    EXPECT_EQ(lines[2], tail) << c.text;
  }
}

// The processor time of the whole program in milliseconds: what a stop
// costs, which a loaded machine does not stretch as it does the clock.
double ProgramCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

TEST(ScriptRun, StopEndsAnEndlessLoopQuicklyAndTheNextRunIsFine) {
  Host h;
  ASSERT_TRUE(h.doc.m_Image.Create(64, 48, 24));
  double atStop = 0;
  // Stop from the waiting loop, mostly once the script is inside its loop
  // (any moment gives the same result).
  QTimer::singleShot(50, [&] {
    atStop = ProgramCpuMs();
    h.script.Stop();
  });
  EXPECT_FALSE(h.RunFile("endless.js"));
  // The loop ends at once.
  EXPECT_LT(ProgramCpuMs() - atStop, 100.0);
  EXPECT_EQ(Lines(h.script.ErrorText())[0], "The script was stopped.");
  EXPECT_EQ(TopUndo(h.doc), "<none>");  // it had called KX_Reload
  EXPECT_FALSE(h.doc.m_bModified);
  ASSERT_TRUE(h.Run("KX_SetParam('again ' + KX_GetImageWidth());")) << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "again 64");
}

// A Stop reports the line the engine is running: the member call's line when
// it comes during a call, else the line of the innermost frame, with or
// without member calls; before the script runs, its first line of code. The
// Stop comes on an event: inside the first read of the clipboard, or as the
// run begins.
TEST(ScriptRun, AStopReportsTheLineOfTheLoop) {
  enum Event { kInCall, kAtStart };
  struct Case {
    const char* engine;
    const char* text;
    Event event;
    int line;
  } cases[] = {
      {"JScript", "var s = 0;\nwhile (true) {\n  s += KX_TextFromClipboard().length;\n}\n", kInCall, 3},
      {"JScript", "var s = 0;\nfor (;;) {\n  s++;\n  KX_TextFromClipboard();\n}\n", kInCall, 4},
      {"JScript", "function spin() {\n  for (;;) { KX_TextFromClipboard(); }\n}\nspin();\n", kInCall, 2},
      {"JScript", "var s = 0;\nwhile (true) {\n  s += KX_GetImageWidth();\n}\n", kAtStart, 1},
      {"JScript", "\n\nwhile (true) {}\n", kAtStart, 3},
      {"VBScript", "s = 0\nDo\n  s = s + Len(KX_TextFromClipboard)\nLoop\n", kInCall, 3},
      {"VBScript", "s = 0\nDo\n  s = s + KX_GetImageWidth\nLoop\n", kAtStart, 1},
      {"VBScript", "Function Spin()\n  Do\n    KX_TextFromClipboard\n  Loop\nEnd Function\nx = Spin()\n", kInCall, 3},
  };
  for (const Case& c : cases) {
    scripttest::FakeScriptUi ui;  // outlives the host
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(8, 8, 24));
    h.script.env.ui = &ui;
    ui.stopAtStart = c.event == kAtStart;
    bool stopped = false;
    h.clipboard.onRead = [&] {
      if (c.event == kInCall && !stopped) h.script.Stop();
      stopped = true;
    };
    EXPECT_FALSE(h.RunAs(c.engine, c.text));
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << c.text;
    EXPECT_EQ(lines[0], "The script was stopped.");
    EXPECT_EQ(lines[2], "Line:" + std::to_string(c.line) + " Error:2004 Scode:0") << c.text;
    EXPECT_EQ(h.script.ErrorLine(), c.line) << c.text;
  }
}

// Stops the script once the program took 30 ms of processor time after
// the script's one read of the clipboard: the loop is all that is left to
// run then. The error text's last line.
std::string LastLineOfAStopInTheLoop(Host& h, const char* engine, const char* text) {
  QTimer poll;
  double read = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (ProgramCpuMs() - read < 30.0) return;
    poll.stop();
    h.script.Stop();
  });
  h.clipboard.onRead = [&] {
    read = ProgramCpuMs();
    poll.start(1);
  };
  EXPECT_FALSE(h.RunAs(engine, text));
  const std::vector<std::string> lines = Lines(h.script.ErrorText());
  if (lines.size() != 3u || lines[0] != "The script was stopped.") return "not stopped: " + h.script.ErrorText();
  return lines[2];
}

// Keeping lines (the script editor), a Stop from the window while the
// script runs a loop that calls nothing reports the loop's line: at the top
// level, and inside procedures that called a member before or never do.
TEST(ScriptRun, AStopDuringALoopWithoutCallsReportsTheLoopsLine) {
  const struct {
    const char* engine;
    const char* text;
    int line;
  } cases[] = {
      {"JScript", "KX_TextFromClipboard();\nvar s = 0;\nfor (;;) { s++; }\n", 3},
      {"JScript", "function spin() {\n  var s = 0;\n  for (;;) { s++; }\n}\nKX_TextFromClipboard();\nspin();\n", 3},
      {"JScript", "function spin() {\n  KX_TextFromClipboard();\n  var s = 0;\n  while (true) { s += 2; }\n}\nspin();\n",
       4},
      {"JScript", "function inner(n) {\n  for (;;) { n++; }\n}\nfunction outer() { inner(1); }\nKX_TextFromClipboard();\nouter();\n",
       2},
      // Most of such a loop's time goes in the binding's own string checks.
      {"JScript", "KX_TextFromClipboard();\nvar s = 'x';\nfor (;;) { s.padEnd(2); [s].join(); }\n", 3},
      {"JScript", "function pad(s) {\n  for (;;) s.concat(s).padStart(3);\n}\nKX_TextFromClipboard();\npad('x');\n", 2},
      {"VBScript", "KX_TextFromClipboard\ns = 0\nDo: s = s + 1: Loop\n", 3},
      {"VBScript", "Sub Spin()\n  s = 0\n  Do: s = s + 1: Loop\nEnd Sub\nKX_TextFromClipboard\nSpin\n", 3},
      {"VBScript", "Function Spin()\n  KX_TextFromClipboard\n  Do: Spin = Spin + 1: Loop\nEnd Function\nx = Spin()\n", 3},
  };
  for (const auto& c : cases) {
    Host h;
    h.script.env.keepLines = true;
    EXPECT_EQ(LastLineOfAStopInTheLoop(h, c.engine, c.text), "Line:" + std::to_string(c.line) + " Error:2004 Scode:0")
        << c.text;
  }
}

// Keeping lines, a Stop while a loop calls a small helper names the line
// that runs, the helper's body or the caller's line, never the helper's
// first line, which a new frame passes before its body. Such a loop spends
// most of its time entering and leaving the helper: ten Stops catch a
// frame there.
TEST(ScriptRun, AStopWhileALoopCallsAHelperNamesTheBodyOrTheCall) {
  const char* text = "function px(x, y) {\n  return x + y;\n}\nKX_TextFromClipboard();\nvar s = 0;\nfor (var i = 0;; i++) s = px(i, s) % 11;\n";
  for (int round = 0; round < 10; ++round) {
    Host h;
    h.script.env.keepLines = true;
    const std::string line = LastLineOfAStopInTheLoop(h, "JScript", text);
    EXPECT_TRUE(line == "Line:2 Error:2004 Scode:0" || line == "Line:6 Error:2004 Scode:0") << line;
  }
}

// Compiled (outside the script editor) a frame stores its line only where
// it calls out: a Stop in a loop that calls nothing names the line of the
// frame's last call, or its function's first line when it has called
// nothing yet; never a line outside the running function.
TEST(ScriptRun, CompiledAStopInALoopNamesTheRunningFunctionsLine) {
  const struct {
    const char* text;
    int line;
  } cases[] = {
      // At the top level a name is looked up by a call.
      {"KX_TextFromClipboard();\nvar s = 0;\nfor (;;) { s++; }\n", 3},
      {"function spin() {\n  var s = 0;\n  for (;;) { s++; }\n}\nKX_TextFromClipboard();\nspin();\n", 1},
      {"function spin() {\n  KX_TextFromClipboard();\n  var s = 0;\n  while (true) { s += 2; }\n}\nspin();\n", 2},
      {"function inner(n) {\n  for (;;) { n++; }\n}\nfunction outer() { inner(1); }\nKX_TextFromClipboard();\nouter();\n",
       1},
  };
  for (const auto& c : cases) {
    Host h;
    EXPECT_EQ(LastLineOfAStopInTheLoop(h, "JScript", c.text), "Line:" + std::to_string(c.line) + " Error:2004 Scode:0")
        << c.text;
  }
}

// QJSEngine's compile can't be interrupted and grows with the square of an
// array literal's length: a JavaScript text past 256 KB is refused before
// anything of it runs, with a message that says why (300 KB of numbers take
// about a second to compile).
TEST(ScriptRun, AJavascriptTextPastTheSizeCapIsRefusedBeforeItRuns) {
  const struct {
    size_t size;
    const char* message;
  } cases[] = {
      {600u << 10, "The script is too large for the JavaScript engine: 601 KB, at most 256 KB can be run. It was not run."},
      {300u << 10, "The script is too large for the JavaScript engine: 301 KB, at most 256 KB can be run. It was not run."},
  };
  for (const auto& c : cases) {
    std::string text = "KX_SetParam('ran');\nvar a = [\n";
    for (int i = 0; text.size() < c.size; ++i) text += std::to_string(i) + ",";
    text += "0];\n";
    Host h;
    EXPECT_FALSE(h.Run(text));
    EXPECT_EQ(h.script.m_Param, "");
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[0], c.message);
    EXPECT_EQ(lines[1], "Src: Kalvero");
    EXPECT_EQ(lines[2], "Line:1 Error:2003 Scode:0");
  }
}

// A script that takes memory without end is stopped with "out of memory"
// once the program grew by the limit (48 MB here, 1 GB in the program), at
// the line it runs; a string doubled 40 times is an error, never a silent
// empty string.
TEST(ScriptRun, AScriptThatTakesTooMuchMemoryIsStopped) {
  const struct {
    const char* engine;
    const char* text;
  } cases[] = {
      {"JScript", "KX_GetImageWidth();\nvar a = [];\nfor (;;) a.push({n: a.length, t: 'x' + a.length});\n"},
      {"JScript", "KX_GetImageWidth();\nvar s = 'x';\nfor (var i = 0; i < 40; i++) s += s;\nKX_SetParam('' + s.length);\n"},
      {"JScript", "function fill(a) {\n  KX_GetImageWidth();\n  for (;;) a.push({n: a.length, t: 'x' + a.length});\n}\nfill([]);\n"},
      {"VBScript", "Sub Fill()\n  n = 1024\n  Do: n = n * 2: ReDim a(n): For i = 0 To n: a(i) = i: Next: Loop\nEnd Sub\nFill\n"},
      {"VBScript", "Sub Fill()\n  s = \"x\"\n  Do: s = s & s: Loop\nEnd Sub\nFill\n"},
  };
  for (const auto& [engine, text] : cases) {
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(8, 8, 24));
    h.script.env.memoryLimit = size_t(48) << 20;
    EXPECT_FALSE(h.RunAs(engine, text));
    EXPECT_EQ(h.script.m_Param, "") << text;
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[0], "Out of memory: the script grew the program by more than 48 MB and was stopped.");
    EXPECT_EQ(lines[2], "Line:3 Error:7 Scode:800a0007");
    // The engine's memory went with it: the next run is fine.
    ASSERT_TRUE(h.Run("KX_SetParam('again');")) << h.script.ErrorText();
    EXPECT_EQ(h.script.m_Param, "again");
  }
}

namespace {
// The stop comes near the limit, not at some multiple of it: the growth the
// script's own calls see (from the least they saw: the allocator may give
// back memory it held as the run began) stays within a margin of the limit
// and reaches most of it.
void CheckStoppedNearTheLimit(const char* text, double margin) {
  Host h;
  const size_t limit = size_t(64) << 20;
  h.script.env.memoryLimit = limit;
  size_t low = 0, most = 0;  // most: the most since low
  h.clipboard.onRead = [&] {
    const size_t now = CScriptRun::ResidentBytes();
    if (!low || now < low) low = now, most = now;
    most = std::max(most, now);
  };
  EXPECT_FALSE(h.Run(text));
  EXPECT_EQ(Lines(h.script.ErrorText())[2], "Line:2 Error:7 Scode:800a0007") << text;
  ASSERT_GT(low, 0u);
  const double grown = double(most - low) / double(limit);
  EXPECT_GT(grown, 0.4) << text;
  EXPECT_LT(grown, margin) << text;
}
}  // namespace

// Each case in a process of its own: memory that earlier tests (or cases)
// freed would take the script's first megabytes without growing the program.
TEST(ScriptRun, AScriptIsStoppedNearTheMemoryLimit) {
  const struct {
    const char* text;
    double most;  // a doubling string may pass the limit by one doubling
  } cases[] = {
      {"var a = [];\nfor (;;) { a.push({n: a.length, t: 'x' + a.length}); if (a.length % 512 == 0) KX_TextFromClipboard(); }\n",
       1.5},
      {"var s = 'x';\nfor (var i = 0; i < 40; i++) { s += s; KX_TextFromClipboard(); }\n", 2.5},
  };
  for (const auto& [text, margin] : cases) IN_OWN_PROCESS(CheckStoppedNearTheLimit(text, margin), false);
}

namespace {
// The most the program's resident memory grew since ResetPeakResident().
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }
size_t PeakResident() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return size_t(std::stoull(line.substr(6))) << 10;
  return 0;
}
}  // namespace

// The builders that make a doubled string in one piece are refused before
// they pass the limit: the peak stays near it (a whole doubling past it
// without the check), the run stops at the builder's line and nothing
// after it runs.
TEST(ScriptRun, AStringBuilderIsRefusedBeforeItPassesTheMemoryLimit) {
  const char* forms[] = {"s = s.repeat(2)", "s = s.concat(s)", "s = [s, s].join('')", "s = s.padEnd(2 * s.length, s)",
                         "s = s.padStart(2 * s.length)", "s = [s, ''].join(s)"};
  for (const char* form : forms) {
    Host h;
    const size_t limit = size_t(40) << 20;
    h.script.env.memoryLimit = limit;
    const std::string text =
        std::string("var s = 'x';\nfor (var i = 0; i < 40; i++) { ") + form + "; KX_SetParam('' + s.length); }\n";
    const size_t start = CScriptRun::ResidentBytes();
    ResetPeakResident();
    EXPECT_FALSE(h.Run(text)) << form;
    const size_t peak = PeakResident();
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[0], "Out of memory: the script grew the program by more than 40 MB and was stopped.") << form;
    EXPECT_EQ(lines[2], "Line:2 Error:7 Scode:800a0007") << form;
    // The last length set is the one before the refused doubling.
    const long long reached = std::atoll(h.script.m_Param.c_str());
    EXPECT_GT(reached * 2, (long long)(limit / 8)) << form;
    EXPECT_LE(reached * 2, (long long)limit) << form;
    // Memory other tests gave back may take the strings without growing
    // the program at all.
    const double grown = peak > start ? double(peak - start) : 0;
    EXPECT_LT(grown / double(limit), 1.25) << form;
  }
}

// VBScript's concatenations and the builtins that make a string of a size
// they are told or can compute ask before they make it: a doubling string
// ends with the run's "Out of memory" at its line (the same whether the
// refusal or the run's memory watch comes first), nothing after
// it runs, and the peak stays near the limit (past it by up to a doubling
// and the copies along the way without the check).
TEST(ScriptRun, AVbscriptStringBuilderIsRefusedBeforeItPassesTheMemoryLimit) {
  // Twice makes t = s & s; its line is the loop's, like the copy Len(s)
  // makes, either of which may be the one refused. A refusal is not resumed.
  const char* forms[] = {"s = s & s", "s = Twice(s)", "s = String(Len(s) * 2, \"x\")", "s = Space(Len(s) * 2)",
                         "s = Replace(s, \"x\", \"xx\")", "s = Join(Array(s, s), \"\")",
                         "On Error Resume Next: s = s & s"};
  for (const char* form : forms) {
    Host h;
    const size_t limit = size_t(40) << 20;
    h.script.env.memoryLimit = limit;
    const std::string text = std::string("s = \"x\"\nFor i = 1 To 40: ") + form +
                             ": KX_SetParam Len(s): Next: Function Twice(x): Twice = x & x: End Function\n"
                             "KX_SetParam \"after\"\n";
    const size_t start = CScriptRun::ResidentBytes();
    ResetPeakResident();
    EXPECT_FALSE(h.RunAs("VBScript", text)) << form;
    const size_t peak = PeakResident();
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[0], "Out of memory: the script grew the program by more than 40 MB and was stopped.") << form;
    EXPECT_EQ(lines[1], "Src: Kalvero") << form;
    EXPECT_EQ(lines[2], "Line:2 Error:7 Scode:800a0007") << form;
    // Nothing after the refusal ran: the last length set is the one before
    // the refused doubling.
    EXPECT_NE(h.script.m_Param, "after") << form;
    const long long reached = std::atoll(h.script.m_Param.c_str());
    EXPECT_GT(reached * 2, (long long)(limit / 8)) << form;
    EXPECT_LE(reached * 2, (long long)limit) << form;
    // Memory other tests gave back may take the strings without growing
    // the program at all.
    const double grown = peak > start ? double(peak - start) : 0;
    EXPECT_LT(grown / double(limit), 1.25) << form;
  }
}

// Memory that was resident as the run began and is given back during it
// (freed memory an allocator held) is no room for the script: the limit
// counts from the least the program held. Here 96 MB the test holds go at
// the script's first member call; the builders are then refused, and the
// memory watch stops the growth, within the limit as before.
TEST(ScriptRun, MemoryGivenBackDuringTheRunIsNoRoomForTheScript) {
  const struct {
    const char* engine;
    const char* text;
    size_t charBytes;  // 0: no string is built, the memory watch stops it
  } cases[] = {
      {"VBScript", "KX_TextFromClipboard\ns = \"x\"\nFor i = 1 To 40: s = s & s: KX_SetParam Len(s): Next\n", 1},
      {"JScript", "KX_TextFromClipboard();\nvar s = 'x';\nfor (var i = 0; i < 40; i++) { s = s.repeat(2); KX_SetParam('' + s.length); }\n", 2},
      {"JScript", "KX_TextFromClipboard();\nvar a = [];\nfor (;;) { a.push({n: a.length, t: 'x' + a.length}); if (a.length % 512 == 0) KX_TextFromClipboard(); }\n", 0},
  };
  for (const auto& c : cases) {
    Host h;
    const size_t limit = size_t(40) << 20, held = size_t(96) << 20;
    h.script.env.memoryLimit = limit;
    void* block = mmap(nullptr, held, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    std::memset(block, 1, held);
    size_t low = 0, most = 0;  // what the member calls saw after the block went
    h.clipboard.onRead = [&] {
      if (block) {
        munmap(block, held);
        block = nullptr;
      }
      const size_t now = CScriptRun::ResidentBytes();
      if (!low || now < low) low = now, most = now;
      most = std::max(most, now);
    };
    EXPECT_FALSE(h.RunAs(c.engine, c.text)) << c.text;
    if (block) munmap(block, held);
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[0], "Out of memory: the script grew the program by more than 40 MB and was stopped.") << c.text;
    EXPECT_EQ(lines[2], "Line:3 Error:7 Scode:800a0007") << c.text;
    if (c.charBytes) {
      EXPECT_LE(std::atoll(h.script.m_Param.c_str()) * 2 * (long long)c.charBytes, (long long)limit) << c.text;
    } else {
      EXPECT_LT(double(most - low) / double(limit), 1.5) << c.text;
    }
  }
}

// The character functions walk the text: a string of 4 M characters in a
// run of 40 MB is read by them without a table of 8 bytes a character.
TEST(ScriptRun, VbscriptCharacterFunctionsFitAStringOfTheLimitsSize) {
  const struct {
    const char* expression;
    const char* result;
  } cases[] = {
      {"Left(s, 1)", "x"},        {"Mid(s, 4000000, 1)", "y"}, {"Right(s, 2)", "xy"},
      {"InStr(s, \"y\")", "4000000"}, {"InStrRev(s, \"x\")", "3999999"}, {"Left(StrReverse(s), 1)", "y"},
  };
  for (const auto& c : cases) {
    Host h;
    h.script.env.memoryLimit = size_t(40) << 20;
    const std::string text = std::string("s = String(3999999, \"x\")\ns = s & \"y\"\nKX_SetParam ") + c.expression + "\n";
    ASSERT_TRUE(h.RunAs("VBScript", text)) << c.expression << "\n" << h.script.ErrorText();
    EXPECT_EQ(h.script.m_Param, c.result) << c.expression;
  }
}

// The checked builders give what they gave before, and fail as before.
TEST(ScriptRun, TheCheckedStringBuildersKeepTheirResults) {
  Host h;
  h.script.env.memoryLimit = size_t(64) << 20;
  ASSERT_TRUE(h.Run("var r = ['ab'.repeat(3), 'a'.concat(1, null, 'b'), [1, , 'c', undefined].join(), [].join('-'),\n"
                    "  [[1, 2], 3].join(';'), 'x'.padStart(4, '-'), 'x'.padEnd(3), new String('q').repeat(2),\n"
                    "  String.prototype.repeat.call(7, 2), Array.prototype.join.call({length: 2, 0: 'u', 1: 'v'}, '+'),\n"
                    "  String.prototype.repeat.length, Array.prototype.join.name, 'z'.repeat(1 << 21).length];\n"
                    "try { 'a'.repeat(-1); } catch (e) { r.push(e.name); }\n"
                    "try { 'a'.repeat(Infinity); } catch (e) { r.push(e.name); }\n"
                    "try { String.prototype.concat.call(null); } catch (e) { r.push(e.name); }\n"
                    "try { r.push('ab'.repeat(1e300).length); } catch (e) { r.push(e.name); }\n"
                    "try { r.push('ab'.repeat(Math.pow(2, 31)).length); } catch (e) { r.push(e.name); }\n"
                    "KX_SetParam(r.join('|'));"))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param,
            "ababab|a1nullb|1,,c,||1,2;3|---x|x  |qq|77|u+v|1|join|2097152|RangeError|RangeError|TypeError|0|0");
}

// A failed save keeps the member's text first and then names the file and
// why, as File/Save as does.
TEST(ScriptMembers, AFailedSaveSaysWhy) {
  const std::string folder = testenv::TempFolder("save-why");
  struct Case {
    std::string path;
    int fault;  // errno of the failing write, 0 for none
    std::string reason;
  } cases[] = {
      {folder + "/full.jpg", ENOSPC, "The disk is full."},
      {folder + "/ro.jpg", EROFS, "The file system is mounted read-only."},
      {folder + "/gone/x.jpg", 0, "The folder <" + folder + "/gone> does not exist."},
  };
  for (const Case& c : cases) {
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(16, 16, 24));
    if (c.fault) plat::SetFileFault(plat::FileFault::kWrite, c.fault);
    EXPECT_FALSE(h.Run("KX_GetImageWidth();\nKX_SaveImage('" + c.path + "', 90);"));
    plat::SetFileFault(plat::FileFault::kNone);
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
    EXPECT_EQ(lines[0], "KX_SaveImage: <" + c.path + "> could not be saved: " + c.reason);
    EXPECT_EQ(lines[2].substr(0, 7), "Line:2 ");
    EXPECT_FALSE(std::filesystem::exists(c.path));
  }
}

// On a disk mounted read-only, replacing a picture there gives the reason
// a new one gives: the file system, not the file, is read-only.
TEST(ScriptMembers, ASaveOnAReadOnlyDiskSaysSo) {
  testenv::ScratchDisk disk("save-why-disk");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::string old = disk.Path() + "/old.jpg";
  ASSERT_TRUE(testenv::WriteBytes(old, {'o', 'l', 'd'}));
  ASSERT_TRUE(disk.MakeReadOnly());
  for (const std::string& path : {old, disk.Path() + "/new.jpg"}) {
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(16, 16, 24));
    EXPECT_FALSE(h.Run("KX_SaveImage('" + path + "', 90);"));
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "KX_SaveImage: <" + path + "> could not be saved: The file system is mounted read-only.");
  }
  EXPECT_EQ(testenv::ReadBytes(old), (std::vector<uint8_t>{'o', 'l', 'd'}));
}

// A full disk is the one cause a member names: a picture saved, turned or
// an EXIF block exported onto it, the file there left as it was.
TEST(ScriptMembers, AWriteOntoAFullDiskNamesTheFullDiskAlone) {
  testenv::ScratchDisk disk("full-script-disk", "256k");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  const std::string old = disk.Path() + "/old.bmp";
  {
    CDib pic;
    ASSERT_TRUE(pic.Create(40, 30, 24));
    ASSERT_TRUE(pic.SaveFile(old.c_str()));
  }
  const std::vector<uint8_t> before = testenv::ReadBytes(old);
  ASSERT_TRUE(disk.Fill());
  if (testenv::CorpusDir().empty()) KALVERO_SKIP(testenv::SkipKind::kCorpus) << "corpus";
  const std::string exifSource = testenv::CorpusDir() + "/jpeg/camera/exif-samples/22-canon_tags.jpg";
  const struct {
    std::string script, path;
    const char* member;
  } cases[] = {
      {"KX_SaveImage('" + disk.Path() + "/new.jpg', 90);", disk.Path() + "/new.jpg", "KX_SaveImage"},
      {"KX_SaveImage('" + old + "', 90);", old, "KX_SaveImage"},
      {"KX_RotateFile('" + old + "', 90);", old, "KX_RotateFile"},
      {"KX_LoadExif('" + exifSource + "'); KX_ExportExif('" + disk.Path() + "/exif.bin');", disk.Path() + "/exif.bin",
       "KX_ExportExif"},
  };
  for (const auto& c : cases) {
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(200, 200, 24));
    EXPECT_FALSE(h.Run("KX_GetImageWidth();\n" + c.script));
    const std::vector<std::string> lines = Lines(h.script.ErrorText());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], std::string(c.member) + ": <" + c.path + "> could not be saved: The disk is full.") << c.script;
  }
  EXPECT_EQ(testenv::ReadBytes(old), before);
  for (const char* gone : {"/new.jpg", "/exif.bin"}) EXPECT_FALSE(std::filesystem::exists(disk.Path() + gone));
}

TEST(ScriptMembers, PushChangePopRestoresThePushedPicture) {
  const std::string other = WriteJpeg("stack/other.jpg", 20, 10);
  Host h;
  ASSERT_TRUE(h.doc.m_Image.Create(64, 48, 24));
  for (const char* script : {"stack.js", "stack.vbs"}) {
    ASSERT_TRUE(h.RunFile(script, other)) << script << h.script.ErrorText();
    EXPECT_EQ(h.script.m_Param, "64,20,64") << script;
  }
}

TEST(ScriptMembers, JpegSizeSearchWorksWithAProgramFolderNobodyCanWrite) {
  Host h;
  // Not even root can make files under /proc: the search must not need it.
  h.script.env.programFolder = "/proc/kalvero-program";
  const std::string picture = WriteJpeg("size/picture.jpg", 200, 150);
  ASSERT_TRUE(h.doc.m_Image.LoadFile(picture.c_str()));
  ASSERT_TRUE(h.RunFile("jpg_size.js")) << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "0");
  // A reachable size gives a quality whose file is no larger than it.
  const std::string out = testenv::TempPath("size/out.jpg");
  ASSERT_TRUE(h.Run("var q = KX_GetJPGCompression(4000); KX_SaveImage(KX_GetParam(), q); KX_SetParam('' + q);", out))
      << h.script.ErrorText();
  const int q = std::stoi(h.script.m_Param);
  EXPECT_GT(q, 0);
  EXPECT_LE(std::filesystem::file_size(out), 4000u);
}

TEST(ScriptNested, ParameterGoesBothWaysAndAFailingChildGivesFalse) {
  Host h;
  ASSERT_TRUE(h.doc.m_Image.Create(64, 48, 24));
  ASSERT_TRUE(h.RunFile("nested_caller.js", ScriptPath("nested_child.js"))) << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "from caller|child saw 64|1");

  Host bad;
  ASSERT_TRUE(bad.RunFile("nested_goes_on.js", ScriptPath("nested_bad.js"))) << bad.script.ErrorText();
  EXPECT_EQ(bad.script.m_Param, "caller went on|0");
  ASSERT_EQ(bad.prompter.asked.size(), 1u);
  const auto lines = Lines(bad.prompter.asked[0].text);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Src: JavaScript compilation error");
  EXPECT_EQ(lines[2].rfind("Line:1 ", 0), 0u);

  // With an empty view the child starts empty although the caller loaded one.
  const std::string picture = WriteJpeg("nested/picture.jpg", 30, 20);
  Host empty;
  ASSERT_TRUE(empty.RunFile("load_then_call.js", picture + "|" + ScriptPath("nested_child.js")))
      << empty.script.ErrorText();
  EXPECT_EQ(empty.script.m_Param, "|child saw 0");
}

TEST(ScriptBinding, NumbersRoundHalfToEvenTextsAreUtf8AndKalveroHoldsTheMembers) {
  Host h;
  h.selected = {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg"};
  ASSERT_TRUE(h.Run("var r = [];"
                    "[0.5, 1.5, 2.5, -2.5, 3.49].forEach(function(v){ KX_SetDPI(v); r.push(KX_GetDPI()); });"
                    "r.push(KX_GetImageCount, Kalvero.KX_GetImageCount, Kalvero.KX_GetImageName(2));"
                    "KX_GetImageCount = 7; r.push(Kalvero.KX_GetImageCount);"
                    "r.push(KX_GetMajor() + '.' + KX_GetMinor() + '.' + KX_GetBuild());"
                    "r.push(typeof KX_SetDPI(1), typeof KX_GetDPI(), typeof KX_GetParam());"
                    "Kalvero.KX_SetParam(r.join(',') + ',' + KX_GetParam());",
                    "Grüße ✓"))
      << h.script.ErrorText();
  const std::string version = std::to_string(KALVERO_VERSION_MAJOR) + "." + std::to_string(KALVERO_VERSION_MINOR) +
                              "." + std::to_string(KALVERO_VERSION_BUILD);
  EXPECT_EQ(h.script.m_Param, "0,2,2,-2,3,3,3,/p/c.jpg,7," + version + ",undefined,number,string,Grüße ✓");
}

TEST(ScriptMembers, MessageBoxMapsTheStyleBitsAndGivesTheAnswer) {
  const struct {
    unsigned style;
    unsigned asked;
    int answer;
    int result;
  } cases[] = {
      {0x0, plat::MB_OK, plat::IDOK, 1},
      {0x1, plat::MB_OKCANCEL, plat::IDCANCEL, 2},
      {0x2, plat::MB_ABORTRETRYIGNORE, plat::IDABORT, 3},
      {0x2, plat::MB_ABORTRETRYIGNORE, plat::IDIGNORE, 5},
      {0x3 | 0x30, plat::MB_YESNOCANCEL | plat::MB_ICONWARNING, plat::IDYES, 6},
      {0x4 | 0x20 | 0x100, plat::MB_YESNO | plat::MB_ICONQUESTION, plat::IDNO, 7},
      {0x5 | 0x10 | 0x1000, plat::MB_RETRYCANCEL | plat::MB_ICONERROR, plat::IDRETRY, 4},
      {0x6 | 0x40, plat::MB_OK | plat::MB_ICONINFORMATION, plat::IDOK, 1},
      {0x4, plat::MB_YESNO, plat::IDOK, 7},  // not a button of the box: its default
  };
  for (const auto& c : cases) {
    Host h;
    h.prompter.answers = {c.answer};
    ASSERT_TRUE(h.Run("KX_SetParam('' + KX_MessageBox('Sure?', " + std::to_string(c.style) + "));"));
    ASSERT_EQ(h.prompter.asked.size(), 1u);
    EXPECT_EQ(h.prompter.asked[0].type, c.asked) << c.style;
    EXPECT_EQ(h.prompter.asked[0].text, "Sure?");
    EXPECT_EQ(h.prompter.asked[0].caption, "Kalvero");
    EXPECT_EQ(h.script.m_Param, std::to_string(c.result)) << c.style;
  }
}

TEST(ScriptMembers, ClipboardTextsAndAnImageOnTheClipboardGivesEmptyText) {
  Host h;
  ASSERT_TRUE(h.Run("KX_TextToClipboard('Größe 12'); KX_SetParam(KX_TextFromClipboard());"));
  EXPECT_EQ(h.clipboard.text, "Größe 12");
  EXPECT_EQ(h.script.m_Param, "Größe 12");
  h.clipboard.SetDib({1, 2, 3});
  ASSERT_TRUE(h.Run("KX_SetParam('[' + KX_TextFromClipboard() + ']');"));
  EXPECT_EQ(h.script.m_Param, "[]");
  EXPECT_EQ(h.clipboard.dib.size(), 3u);
}

TEST(ScriptMembers, ChoosersAndPaths) {
  Host h;
  h.chooser.folders = {"/chosen", ""};
  h.chooser.files = {{"/chosen/file.jpg"}, {}};
  ASSERT_TRUE(h.Run("var r = [KX_GetImagePath(), KX_EnterPath(1, 'Where'), KX_EnterFileName(1, 'a.jpg')];"
                    "r.push(KX_EnterPath(0, 'Again'), KX_EnterFileName(0, 'b.jpg'));"
                    "KX_SetCurrentPath('rel'); r.push(KX_GetKXPath() != '');"
                    "KX_SetParam(r.join(','));"))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "/pictures,/chosen,/chosen/file.jpg,,,true");
  ASSERT_EQ(h.chooser.asked.size(), 2u);
  EXPECT_EQ(h.chooser.asked[0].fileName, "/chosen/a.jpg");
  EXPECT_FALSE(h.chooser.asked[0].save);
  // A cancelled folder browser emptied the current path: the name alone.
  EXPECT_EQ(h.chooser.asked[1].fileName, "b.jpg");
  EXPECT_TRUE(h.chooser.asked[1].save);
}

TEST(ScriptMembers, RelativePathsResolveUnderTheProgramFolder) {
  Host h;
  const std::string program = h.script.env.programFolder;
  WriteJpeg("program/pics/small.jpg", 12, 9);
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_TRUE(h.Run("KX_LoadImage('pics/small.jpg'); KX_SaveImage('pics/copy.jpg', 0);"
                    "KX_SetParam(KX_GetImageFileWidth('pics/copy.jpg') + 'x' + KX_GetImageFileHeight('pics/copy.jpg'));"))
      << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "12x9");
  EXPECT_TRUE(std::filesystem::exists(program + "/pics/copy.jpg"));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST(ScriptExifBinding, HasExifAndGetExifTagReachTheExifMembers) {
  Host h;
  ASSERT_TRUE(h.doc.m_Image.Create(8, 8, 24));
  ASSERT_TRUE(h.Run("KX_SetParam(KX_HasExif() + '[' + KX_GetExifTag('Model') + ']');")) << h.script.ErrorText();
  EXPECT_EQ(h.script.m_Param, "0[]");
}

TEST(ScriptRun, StopReachesANestedScriptAndASleep) {
  const struct {
    const char* text;
    std::string param;
  } cases[] = {
      {"var ok = KX_CallScript(KX_GetParam());\nKX_SetParam('caller went on');", ScriptPath("endless.js")},
      {"KX_Sleep(600000);\nKX_SetParam('slept');", ""},
  };
  for (const auto& c : cases) {
    Host h;
    QTimer::singleShot(50, [&] { h.script.Stop(); });
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(h.Run(c.text, c.param)) << c.text;
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(Lines(h.script.ErrorText())[0], "The script was stopped.");
    EXPECT_EQ(h.script.m_Param, c.param);  // the caller did not go on
    EXPECT_TRUE(h.prompter.asked.empty());  // a stop is no error of the child to show
  }
}

TEST(ScriptMembers, LoadThumbTakesTheCachesPictureAndNeedsAFile) {
  const std::string picture = WriteJpeg("thumbs/picture.jpg", 300, 200);
  const std::string other = WriteJpeg("thumbs/other.jpg", 300, 200);
  CThumbCache cache(CThumbCache::Config::Kalvero(75, 0, nullptr));
  ASSERT_EQ(cache.Open(testenv::TempPath("thumbs/cache/KXThumb").c_str()), 1);
  int w = 0;
  int ht = 0;
  const std::unique_ptr<CDib> placeholder = cache.GetThumb(other.c_str(), w, ht);
  ASSERT_TRUE(placeholder);
  Host h;
  h.script.env.thumbs = &cache;
  ASSERT_TRUE(h.Run("KX_LoadThumb(KX_GetParam()); KX_SetParam(KX_GetImageWidth() + 'x' + KX_GetImageHeight());",
                    picture))
      << h.script.ErrorText();
  // Not built yet: the placeholder (or, once the worker was quick, the
  // thumbnail itself, 160 wide).
  const std::string placeholderSize =
      std::to_string(placeholder->Width()) + "x" + std::to_string(placeholder->Lines());
  EXPECT_TRUE(h.script.m_Param == placeholderSize || h.script.m_Param == "160x107") << h.script.m_Param;
  EXPECT_FALSE(h.Run("KX_LoadThumb('no such file.jpg');"));
  EXPECT_EQ(Lines(h.script.ErrorText())[0], "KX_LoadThumb: out of range");
  h.script.env.thumbs = nullptr;
  EXPECT_FALSE(h.Run("KX_LoadThumb(KX_GetParam());", picture));
  EXPECT_EQ(Lines(h.script.ErrorText())[0], "KX_LoadThumb: not found");
}

// "+" of two strings joins them as "&" does, and is asked before it makes
// the string: a string doubled with it ends with "Out of memory" at its
// line, near the limit.
TEST(ScriptRun, AVbscriptStringDoubledWithPlusIsRefusedBeforeItPassesTheMemoryLimit) {
  Host h;
  const size_t limit = size_t(40) << 20;
  h.script.env.memoryLimit = limit;
  const size_t start = CScriptRun::ResidentBytes();
  ResetPeakResident();
  EXPECT_FALSE(h.RunAs("VBScript", "s = \"x\"\nFor i = 1 To 40: s = s + s: KX_SetParam Len(s): Next\n"));
  const size_t peak = PeakResident();
  const std::vector<std::string> lines = Lines(h.script.ErrorText());
  ASSERT_EQ(lines.size(), 3u) << h.script.ErrorText();
  EXPECT_EQ(lines[0], "Out of memory: the script grew the program by more than 40 MB and was stopped.");
  EXPECT_EQ(lines[2], "Line:2 Error:7 Scode:800a0007");
  // Memory other tests gave back may take the strings without growing
  // the program at all.
  const double grown = peak > start ? double(peak - start) : 0;
  EXPECT_LT(grown / double(limit), 1.25);
}

// A turn that fails for no write's reason (the file is no picture) says the
// member's own text, not the cause of a write that failed before it.
TEST(ScriptMembers, AFailedTurnNamesNoEarlierWritesCause) {
  testenv::ScratchDisk disk("turn-after-full", "256k");
  if (!disk.Mounted()) KALVERO_SKIP(testenv::SkipKind::kSystem) << disk.Why();
  ASSERT_TRUE(disk.Fill());
  {
    Host h;
    ASSERT_TRUE(h.doc.m_Image.Create(200, 200, 24));
    EXPECT_FALSE(h.Run("KX_SaveImage('" + disk.Path() + "/new.jpg', 90);"));
    ASSERT_NE(h.script.ErrorText().find("The disk is full."), std::string::npos) << h.script.ErrorText();
  }
  const std::string broken = testenv::TempFolder("turn-broken") + "/broken.bmp";
  testenv::WriteBytes(broken, {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  Host h;
  EXPECT_FALSE(h.Run("KX_RotateFile('" + broken + "', 90);"));
  const std::vector<std::string> lines = Lines(h.script.ErrorText());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "KX_RotateFile: failed (not enough memory?)");
}
