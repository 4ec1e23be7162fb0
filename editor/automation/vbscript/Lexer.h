#pragma once
// Splits VBScript text into tokens: names and keywords without regard to
// case, strings with doubled quotes, numbers (decimal, exponent, &H, &O),
// #date# literals, ' and Rem comments, " _" continuations, ':' separators.
// A bad character, number or string throws CompileError at its position.
#include <atomic>
#include <deque>
#include <string_view>
#include <vector>

#include "editor/automation/vbscript/Errors.h"
#include "editor/automation/vbscript/Token.h"

namespace vbs {

// A compile error: the record with source kCompileSource and a position.
struct CompileError {
  ScriptError error;
};

// Thrown when the stop flag a compile was given is set.
struct CompileStopped {};
// Set from any thread to end a compile at its next token or statement.
using StopFlag = const std::atomic<bool>*;

[[noreturn]] void ThrowCompileError(int number, int line, int column, std::string description = {});

// The longest name the language allows.
inline constexpr size_t kMaxIdentifier = 255;

class Lexer {
public:
  explicit Lexer(std::string_view text, StopFlag stop = nullptr);
  // All tokens, ending with Newline and End.
  std::vector<Token> Tokenize();
  // Reads the whole text for its first error, holding no tokens.
  static void Check(std::string_view text, StopFlag stop = nullptr);

  // Reading as tokens are needed: the tokens read and not dropped yet.
  const std::deque<Token>& Tokens() const { return tokens_; }
  // Reads on to the next token; false after End.
  bool More();
  // Forgets the first count tokens read, always keeping the last.
  void Drop(size_t count);

private:
  // Reads one piece of text (a token, a blank, a comment); at the text's
  // end Newline and End.
  void Scan();
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  void Advance();
  void Add(TokenKind kind, int line, int column, bool space);
  void ReadNumber(Token& t);
  void ReadRadix(Token& t);
  void ReadString(Token& t);
  void ReadDate(Token& t);
  void SkipToLineEnd();

  std::string_view text_;
  StopFlag stop_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  bool space_ = true;  // a blank (or the line start) before pos_
  bool done_ = false;  // End is read
  std::deque<Token> tokens_;
};

}  // namespace vbs
