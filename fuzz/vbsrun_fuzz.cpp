// The VBScript interpreter with the built-in functions: any text compiles
// and runs to its end or to an error. Each input may take 20,000 steps and
// 300 ms, 200 nested calls and 512 KB of stack; past that it stops the way
// the host's Stop does.
#include <string_view>

#include "editor/automation/vbscript/Interpreter.h"
#include "editor/automation/vbscript/Library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  {
    vbs::Interpreter in;
    vbs::AddLibrary(in);
    vbs::Limits limits;
    limits.maxCallDepth = 200;
    limits.stackBytes = size_t(512) << 10;
    limits.maxSteps = 20000;
    limits.maxTime = std::chrono::milliseconds(300);
    in.SetLimits(limits);
    // The clock's seed would make runs differ.
    in.SetRandomize([](vbs::Interpreter& i, const vbs::Variant*) { i.RandomState() = 0x50000; });
    if (!in.Compile(text)) {
      if (in.Error().number == 0) __builtin_trap();
      return 0;
    }
    if (!in.Run() && in.Error().number == 0) __builtin_trap();
  }
  // Every array went with the interpreter's values.
  if (vbs::LiveArrayElements() != 0) __builtin_trap();
  return 0;
}
