// The VBScript parser: any text gives a syntax tree or one compile error;
// deep nesting ends with "Out of stack space", never with a crash.
#include <string_view>

#include "editor/automation/vbscript/Parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::unique_ptr<vbs::Program> program = vbs::Parser(text).Parse();
    if (!program || program->globals.size() != program->globalConstant.size()) __builtin_trap();
    for (const auto& proc : program->procedures)
      if (proc->SlotCount() < int(proc->params.size())) __builtin_trap();
  } catch (const vbs::CompileError& e) {
    if (e.error.number == 0 || e.error.line < 1) __builtin_trap();
  }
  return 0;
}
