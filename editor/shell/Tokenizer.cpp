/*
 * Walks through the caller's buffer with a position that the token readers move on. Init comes
 * first, and the buffer must stay alive while tokens are read. The Next variants share Take, which
 * finds a token, and differ in whether quotes count and how the token is copied out.
 */
#include "editor/shell/Tokenizer.h"

#include <cstring>

#include "editor/shell/TextIO.h"

Tokenizer::Tokenizer() = default;

Tokenizer::~Tokenizer() = default;

void Tokenizer::Init(char* text, int flags) {
  m_Text = text;
  m_Length = 0;
  m_Position = 0;
  if (!text) return;
  if (flags & kCutAtLineFeed) {
    // Cut before the length is taken, so the readers stop there.
    if (char* lf = std::strchr(text, '\n')) *lf = '\0';
  }
  m_Length = int(std::strlen(text));
  if (flags & kUpperCase) {
    for (int i = 0; i < m_Length; ++i)
      if (text[i] >= 'a' && text[i] <= 'z') text[i] = char(text[i] - 'a' + 'A');
  }
}

int Tokenizer::SkipSeparators(int from) const {
  while (from < m_Length && m_Text[from] == separator) ++from;
  return from;
}

// With quoted set, the text "c d" e yields the five characters "c d"; otherwise the first token is
// "c alone. An unclosed quote runs to the end of the text.
int Tokenizer::Take(bool quoted, int* start) {
  int pos = SkipSeparators(m_Position);
  *start = pos;
  bool inQuotes = false;
  while (pos < m_Length) {
    const char c = m_Text[pos];
    if (c == '"' && quoted) inQuotes = !inQuotes;
    if (c == separator && !inQuotes) break;
    ++pos;
  }
  m_Position = pos;
  return pos - *start;
}

int Tokenizer::CopyCapped(bool quoted, char* out) {
  int start = 0;
  int n = Take(quoted, &start);
  if (n > kMaxToken - 1) n = kMaxToken - 1;
  if (n > 0) std::memcpy(out, m_Text + start, size_t(n));
  out[n] = '\0';
  return n;
}

int Tokenizer::Next(char* out) { return CopyCapped(false, out); }

int Tokenizer::NextQuoted(char* out) { return CopyCapped(true, out); }

int Tokenizer::CopyWhole(bool quoted, std::string& out) {
  int start = 0;
  const int n = Take(quoted, &start);
  out.assign(n > 0 ? m_Text + start : "", size_t(n));
  return n;
}

int Tokenizer::Next(std::string& out) { return CopyWhole(false, out); }

int Tokenizer::NextQuoted(std::string& out) { return CopyWhole(true, out); }

bool Tokenizer::NextInt(int& out) {
  char token[kMaxToken];
  // out keeps its old value when no token is left.
  if (Next(token) == 0) return false;
  out = textio::TextToInt(token);
  return true;
}

int Tokenizer::Rest(char* out) {
  // m_Position isn't written, so Next still returns the token that starts here.
  const int start = SkipSeparators(m_Position);
  const int n = m_Length - start;
  if (n > 0) std::memcpy(out, m_Text + start, size_t(n));
  out[n > 0 ? n : 0] = '\0';
  return n > 0 ? n : 0;
}
