// Encoded scripts: any text decodes or fails with a line inside the text;
// a text without blocks passes unchanged; and the input as a script goes
// through Encode and Decode unchanged.
#include <string>
#include <string_view>

#include "editor/automation/vbscript/EncodedScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string out;
  vbs::EncodedScript::Failure failure;
  if (vbs::EncodedScript::Decode(text, out, &failure)) {
    if (!vbs::EncodedScript::HasBlocks(text) && out != text) __builtin_trap();
  } else if (failure.line < 1 || failure.reason.empty()) {
    __builtin_trap();
  }
  (void)vbs::EncodedScript::DecodeData(text, uint32_t(size));
  const std::string encoded = vbs::EncodedScript::Encode(text);
  std::string back;
  if (!vbs::EncodedScript::Decode(encoded, back, nullptr) || back != text) __builtin_trap();
  return 0;
}
