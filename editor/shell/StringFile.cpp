/*
 * Reads a text file into a list of lines that keep their line ends and writes it back by joining
 * the elements.
 */
#include "editor/shell/StringFile.h"

#include <new>

#include "editor/shell/TextIO.h"

bool StringFile::Load(const char* path) {
  clear();
  std::string data;
  if (!textio::ReadTextFile(path, &data)) return false;
  try {
    for (std::string_view piece : textio::SplitPieces(data, kPiece)) emplace_back(piece);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool StringFile::Save(const char* path) const {
  std::string out;
  try {
    // Nothing goes between the elements, because Load left each LF inside its line; an added line
    // must bring its own.
    for (const std::string& line : *this) out += line;
  } catch (const std::bad_alloc&) {
    return false;
  }
  return textio::WriteTextFile(path, out);
}

int StringFile::Find(const char* text) const {
  const std::string_view wanted = text ? text : "";
  for (size_t i = 0; i < size(); ++i)
    if ((*this)[i].find(wanted) != std::string::npos) return int(i);
  return -1;
}
