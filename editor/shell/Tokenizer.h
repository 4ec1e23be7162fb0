#pragma once
// Splits one line of text into tokens at a separator character. The text is
// the caller's buffer; Init may change it in place.
#include <string>

class Tokenizer {
 public:
  // Init flags.
  enum { kCutAtLineFeed = 1, kUpperCase = 2 };
  // The char* readers fill buffers of this size: a longer token is consumed
  // whole and its first kMaxToken - 1 characters are returned.
  static constexpr int kMaxToken = 260;

  Tokenizer();
  virtual ~Tokenizer();

  // kCutAtLineFeed ends the text at its first LF, kUpperCase turns it into
  // capitals (ASCII); reading starts at the beginning.
  void Init(char* text, int flags = 0);

  // Skips separators and copies the next token; returns its length, 0 when
  // no token is left.
  int Next(char* out);
  // As Next, but a separator between two double quotes doesn't end the
  // token; the quotes stay in it.
  int NextQuoted(char* out);
  // The same into a string, without the length cap.
  int Next(std::string& out);
  int NextQuoted(std::string& out);
  // Next, read as atoi does (0 for no number); false when no token is left.
  bool NextInt(int& out);
  // Everything after the separators at the current position, which doesn't
  // move; out must hold the rest of the text and its terminating zero.
  // Returns the length.
  int Rest(char* out);

  char separator = ' ';

 private:
  // Moves past the next token; its start and length come back.
  int Take(bool quoted, int* start);
  int SkipSeparators(int from) const;
  int CopyCapped(bool quoted, char* out);
  int CopyWhole(bool quoted, std::string& out);

  char* m_Text = nullptr;
  int m_Length = 0;
  int m_Position = 0;
};
