#include "editor/browse/SlideList.h"

#include <cstdio>
#include <memory>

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
  FilePtr f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  for (const std::string& p : list) {
    if (std::fprintf(f.get(), "%s\n", p.c_str()) < 0) return false;
  }
  return std::fclose(f.release()) == 0;
}
