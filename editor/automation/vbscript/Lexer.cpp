#include "editor/automation/vbscript/Lexer.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cmath>

#include "editor/automation/vbscript/Conversions.h"

namespace vbs {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v'; }
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

}  // namespace

void ThrowCompileError(int number, int line, int column, std::string description) {
  CompileError e;
  e.error.number = number;
  e.error.description = description.empty() ? std::string(ErrorDescription(number)) : std::move(description);
  e.error.source = kCompileSource;
  e.error.line = line;
  e.error.column = column;
  throw e;
}

void Lexer::Advance() {
  if (pos_ >= text_.size()) return;
  char c = text_[pos_++];
  if (c == '\n' || (c == '\r' && Peek() != '\n')) {
    ++line_;
    column_ = 1;
  } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
    ++column_;
  }
}

void Lexer::Add(TokenKind kind, int line, int column, bool space) {
  if (stop_ && stop_->load(std::memory_order_relaxed)) throw CompileStopped{};
  Token t;
  t.kind = kind;
  t.line = line;
  t.column = column;
  t.spaceBefore = space;
  tokens_.push_back(std::move(t));
}

void Lexer::SkipToLineEnd() {
  while (pos_ < text_.size() && !IsLineBreak(Peek())) Advance();
}

Lexer::Lexer(std::string_view text, StopFlag stop) : text_(text), stop_(stop) {
  // A byte-order mark that editors put before UTF-8 text.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

std::vector<Token> Lexer::Tokenize() {
  while (!done_) Scan();
  return {std::make_move_iterator(tokens_.begin()), std::make_move_iterator(tokens_.end())};
}

void Lexer::Check(std::string_view text, StopFlag stop) {
  Lexer lexer(text, stop);
  while (!lexer.done_) {
    lexer.Scan();
    while (lexer.tokens_.size() > 1) lexer.tokens_.pop_front();
  }
}

bool Lexer::More() {
  const size_t had = tokens_.size();
  while (!done_ && tokens_.size() == had) Scan();
  return tokens_.size() > had;
}

void Lexer::Drop(size_t count) {
  if (tokens_.empty()) return;
  count = std::min(count, tokens_.size() - 1);
  tokens_.erase(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(count));
}

void Lexer::Scan() {
  if (pos_ >= text_.size()) {
    Add(TokenKind::Newline, line_, column_, true);
    Add(TokenKind::End, line_, column_, true);
    done_ = true;
    return;
  }
  char c = Peek();
  int line = line_;
  int column = column_;
  if (IsSpace(c) || c == '\0') {
    Advance();
    space_ = true;
    return;
  }
  // A continuation: '_' after a blank, then only blanks to the line's end.
  if (c == '_' && space_) {
    size_t p = pos_ + 1;
    while (p < text_.size() && IsSpace(text_[p])) ++p;
    if (p >= text_.size() || IsLineBreak(text_[p])) {
      while (pos_ < p) Advance();
      if (Peek() == '\r') Advance();
      if (Peek() == '\n') Advance();
      space_ = true;
      return;
    }
  }
  if (IsLineBreak(c) || c == ':') {
    Advance();
    if (c == '\r' && Peek() == '\n') Advance();
    if (c == ':') {
      Add(TokenKind::Newline, line, column, space_);
      tokens_.back().colon = true;
    } else if (tokens_.empty() || tokens_.back().kind != TokenKind::Newline || tokens_.back().colon) {
      Add(TokenKind::Newline, line, column, space_);
    }
    space_ = true;
    return;
  }
  if (c == '\'') {
    SkipToLineEnd();
    return;
  }
  Token t;
  t.line = line;
  t.column = column;
  t.spaceBefore = space_;
  space_ = false;
  if (IsLetter(c)) {
    size_t start = pos_;
    while (IsNameChar(Peek())) Advance();
    std::string_view name = text_.substr(start, pos_ - start);
    if (name.size() > kMaxIdentifier) ThrowCompileError(kErrIdentifierTooLong, line, column);
    t.kind = TokenKind::Identifier;
    t.spelling = std::string(name);
    t.text = Lower(name);
    if (t.text == "rem") {
      SkipToLineEnd();
      return;
    }
    tokens_.push_back(std::move(t));
    return;
  }
  if (IsDigit(c) || (c == '.' && IsDigit(Peek(1)))) {
    ReadNumber(t);
    tokens_.push_back(std::move(t));
    return;
  }
  if (c == '&' && (Peek(1) == 'h' || Peek(1) == 'H' || Peek(1) == 'o' || Peek(1) == 'O' ||
                   (Peek(1) >= '0' && Peek(1) <= '7'))) {
    ReadRadix(t);
    tokens_.push_back(std::move(t));
    return;
  }
  if (c == '"') {
    ReadString(t);
    tokens_.push_back(std::move(t));
    return;
  }
  if (c == '#') {
    ReadDate(t);
    tokens_.push_back(std::move(t));
    return;
  }
  Advance();
  switch (c) {
    case '+': t.kind = TokenKind::Plus; break;
    case '-': t.kind = TokenKind::Minus; break;
    case '*': t.kind = TokenKind::Star; break;
    case '/': t.kind = TokenKind::Slash; break;
    case '\\': t.kind = TokenKind::Backslash; break;
    case '^': t.kind = TokenKind::Caret; break;
    case '&': t.kind = TokenKind::Ampersand; break;
    case '(': t.kind = TokenKind::LParen; break;
    case ')': t.kind = TokenKind::RParen; break;
    case ',': t.kind = TokenKind::Comma; break;
    case '.': t.kind = TokenKind::Dot; break;
    case '=': t.kind = TokenKind::Equal; break;
    case '<':
      if (Peek() == '>') Advance(), t.kind = TokenKind::NotEqual;
      else if (Peek() == '=') Advance(), t.kind = TokenKind::LessEqual;
      else t.kind = TokenKind::Less;
      break;
    case '>':
      if (Peek() == '=') Advance(), t.kind = TokenKind::GreaterEqual;
      else t.kind = TokenKind::Greater;
      break;
    default: ThrowCompileError(kErrInvalidCharacter, line, column);
  }
  tokens_.push_back(std::move(t));

}

void Lexer::ReadNumber(Token& t) {
  size_t start = pos_;
  bool real = false;
  while (IsDigit(Peek())) Advance();
  if (Peek() == '.') {
    real = true;
    Advance();
    while (IsDigit(Peek())) Advance();
  }
  if ((Peek() == 'e' || Peek() == 'E') &&
      (IsDigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigit(Peek(2))))) {
    real = true;
    Advance();
    if (Peek() == '+' || Peek() == '-') Advance();
    while (IsDigit(Peek())) Advance();
  }
  if (IsNameChar(Peek()) || Peek() == '.') ThrowCompileError(kErrExpectedEndOfStatement, line_, column_);
  std::string_view digits = text_.substr(start, pos_ - start);
  double d = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), d);
  if (ec != std::errc() || p != digits.data() + digits.size() || std::isinf(d))
    ThrowCompileError(kErrInvalidNumber, t.line, t.column);
  t.kind = TokenKind::Number;
  if (!real && d <= 32767.0) t.value = Variant::Integer(int16_t(d));
  else if (!real && d <= 2147483647.0) t.value = Variant::Long(int32_t(d));
  else t.value = Variant::Double(d);
}

void Lexer::ReadRadix(Token& t) {
  Advance();  // '&'
  int base = 8;
  if (Peek() == 'h' || Peek() == 'H') base = 16, Advance();
  else if (Peek() == 'o' || Peek() == 'O') Advance();
  size_t start = pos_;
  auto isDigit = [&](char c) {
    if (base == 16) return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return c >= '0' && c <= '7';
  };
  while (isDigit(Peek())) Advance();
  std::string_view digits = text_.substr(start, pos_ - start);
  bool forceLong = false;
  if (Peek() == '&') forceLong = true, Advance();
  uint64_t value = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (digits.empty() || ec != std::errc() || value > 0xFFFFFFFFull || IsNameChar(Peek()))
    ThrowCompileError(kErrInvalidNumber, t.line, t.column);
  t.kind = TokenKind::Number;
  // Up to 16 bits an Integer (so &HFFFF is -1), up to 32 a Long.
  if (!forceLong && value <= 0xFFFF) t.value = Variant::Integer(int16_t(uint16_t(value)));
  else t.value = Variant::Long(int32_t(uint32_t(value)));
}

void Lexer::ReadString(Token& t) {
  Advance();  // opening quote
  std::string s;
  for (;;) {
    if (pos_ >= text_.size() || IsLineBreak(Peek())) ThrowCompileError(kErrUnterminatedString, t.line, t.column);
    char c = Peek();
    Advance();
    if (c == '"') {
      if (Peek() != '"') break;
      Advance();
    }
    s += c;
  }
  t.kind = TokenKind::String;
  t.text = s;
  t.value = Variant::String(std::move(s));
}

void Lexer::ReadDate(Token& t) {
  Advance();  // '#'
  size_t start = pos_;
  while (pos_ < text_.size() && Peek() != '#' && !IsLineBreak(Peek())) Advance();
  if (Peek() != '#') ThrowCompileError(kErrSyntax, t.line, t.column);
  std::string_view body = text_.substr(start, pos_ - start);
  Advance();
  double serial = 0;
  if (!ParseDate(body, serial)) ThrowCompileError(kErrSyntax, t.line, t.column);
  t.kind = TokenKind::Date;
  t.value = Variant::Date(serial);
}

}  // namespace vbs
