#pragma once
// A list of text lines loaded from and saved to a file unchanged: each
// element is one line as read, with its line end; a line of more than
// kPiece characters arrives as several elements. Load followed by Save
// reproduces the file byte for byte.
#include <string>
#include <vector>

class StringFile : public std::vector<std::string> {
 public:
  static constexpr size_t kPiece = 8191;

  // Empties the list, then appends the file's lines; false when the file
  // can't be opened or read.
  bool Load(const char* path);
  // Writes every element as it is, adding no line end; writes beside the
  // target and renames over it; false when the file can't be created or a
  // write fails.
  bool Save(const char* path) const;
  // Index of the first element that contains text (case-sensitive), or -1.
  int Find(const char* text) const;
};
