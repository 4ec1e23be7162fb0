#pragma once
// Runs a script in a fresh interpreter and reads its results for the tests.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "editor/automation/vbscript/Conversions.h"
#include "editor/automation/vbscript/Interpreter.h"
#include "editor/automation/vbscript/Library.h"

namespace vbs::test {

// The text of a result: CStr of the value, or "<Null>", "<Empty>",
// "<Array>", "<Object>".
inline std::string Describe(const Variant& v) {
  if (v.IsNull()) return "<Null>";
  if (v.IsEmpty()) return "<Empty>";
  if (v.IsArray()) return "<Array>";
  if (v.IsObject()) return "<Object>";
  return ToString(v);
}

struct Outcome {
  bool ok = false;
  ScriptError error;
  Variant r;  // the script's global r
};

// The clock of the tests' runs: 15 March 2011, 9:41:07 AM.
inline double TestNow() { return DateSerial(2011, 3, 15) + TimeSerial(9, 41, 7); }

// With the built-in functions and constants, on the tests' clock.
inline Outcome RunScript(const std::string& text) {
  Interpreter in;
  AddLibrary(in);
  in.SetClock(TestNow);
  Outcome o;
  o.ok = in.Execute(text);
  o.error = in.Error();
  in.GetGlobal("r", o.r);
  return o;
}

// A script and the text of its r afterwards.
struct ScriptResult {
  const char* script;
  const char* r;
};

// Each script runs without an error and leaves its r.
inline void ExpectResults(std::span<const ScriptResult> rows) {
  for (const ScriptResult& row : rows) {
    SCOPED_TRACE(row.script);
    Outcome o = RunScript(row.script);
    ASSERT_TRUE(o.ok) << o.error.description;
    EXPECT_EQ(Describe(o.r), row.r);
  }
}

}  // namespace vbs::test
