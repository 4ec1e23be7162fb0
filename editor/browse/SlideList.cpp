/*
 * Loads, saves and edits slide lists held as vectors of path strings. Reading and writing build
 * the whole content first: ReadSlideList assigns its list only after the last byte was read
 * without error, and WriteSlideList commits a replacement file only when all the text was written.
 * The editing functions work on the vector alone.
 */
#include "editor/browse/SlideList.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/File.h"

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool ReadSlideList(const std::string& path, std::vector<std::string>& list) {
  FilePtr f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  std::vector<std::string> lines;
  std::string line;
  // Tells an unfinished last line from a file that ends in a line feed: "a\nb" and "a\nb\n" both
  // give two entries.
  bool pending = false;
  for (int c; (c = std::fgetc(f.get())) != EOF;) {
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
      pending = false;
    } else {
      line.push_back(static_cast<char>(c));
      pending = true;
    }
  }
  if (std::ferror(f.get())) return false;
  if (pending) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  list = std::move(lines);
  return true;
}

bool WriteSlideList(const std::string& path, const std::vector<std::string>& list) {
  std::string text;
  for (const std::string& p : list) {
    // "%s\n": a path ends at its first NUL.
    text.append(p.c_str());
    text.push_back('\n');
  }
  plat::File f;
  return f.CreateReplacing(path) && f.Write(text.data(), text.size()) && f.Commit();
}

void InsertSlides(std::vector<std::string>& list, int at, const std::vector<std::string>& paths) {
  const int n = static_cast<int>(list.size());
  at = at < 0 || at > n ? n : at;
  list.insert(list.begin() + at, paths.begin(), paths.end());
}

// The pass below compares each index with selected[next] only, so the indices must be ascending
// and without duplicates. With A B C D, selected 0 and 2, at 3: B is the one kept entry in front,
// so the result is B A C D.
void MoveSlides(std::vector<std::string>& list, std::vector<int> selected, int at) {
  const int n = static_cast<int>(list.size());
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  std::vector<std::string> moved;
  std::vector<std::string> rest;
  int before = 0;  // kept entries in front of the insertion point
  size_t next = 0;
  for (int i = 0; i < n; ++i) {
    if (next < selected.size() && selected[next] == i) {
      moved.push_back(list[static_cast<size_t>(i)]);
      ++next;
    } else {
      if (i < at) ++before;
      rest.push_back(list[static_cast<size_t>(i)]);
    }
  }
  if (at < 0 || at > n) before = static_cast<int>(rest.size());
  rest.insert(rest.begin() + before, moved.begin(), moved.end());
  list = std::move(rest);
}

// A path given twice takes away two equal entries.
void RemoveSlides(std::vector<std::string>& list, const std::vector<std::string>& paths) {
  for (const std::string& p : paths) {
    auto it = std::find(list.begin(), list.end(), p);
    if (it != list.end()) list.erase(it);
  }
}
