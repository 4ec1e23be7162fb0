// The VBScript lexer: any text gives tokens or a compile error at a place
// inside the text; the tokens end with a line end and the end, in order.
#include <string_view>

#include "editor/automation/vbscript/Lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<vbs::Token> tokens;
  try {
    tokens = vbs::Lexer(text).Tokenize();
  } catch (const vbs::CompileError& e) {
    if (e.error.line < 1 || e.error.column < 1) __builtin_trap();
    return 0;
  }
  if (tokens.size() < 2 || tokens.back().kind != vbs::TokenKind::End ||
      tokens[tokens.size() - 2].kind != vbs::TokenKind::Newline)
    __builtin_trap();
  int line = 1;
  for (const vbs::Token& t : tokens) {
    if (t.line < line || t.column < 1) __builtin_trap();
    if (t.kind == vbs::TokenKind::Identifier && (t.text.empty() || t.text.size() > vbs::kMaxIdentifier)) __builtin_trap();
    line = t.line;
  }
  return 0;
}
