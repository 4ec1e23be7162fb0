/*
 * Moves whole text files in and out, cuts them into lines and converts numbers the same way under
 * whatever locale the process runs. Pieces and cut lines are views into the caller's text, which
 * must outlive them. Number reading and printf-style output share one C locale object.
 */
#include "editor/shell/TextIO.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <new>

#include <QString>

#include "platform/File.h"

namespace textio {

bool ReadTextFile(const char* path, std::string* out) {
  out->clear();
  try {
    return path && plat::ReadWholeFile(path, out);
  } catch (const std::bad_alloc&) {
    out->clear();
    return false;
  }
}

bool WriteTextFile(const char* path, std::string_view data) {
  if (!path) return false;
  plat::File f;
  return f.CreateReplacing(path) && f.Write(data.data(), data.size()) && f.Commit();
}

std::vector<std::string_view> SplitPieces(std::string_view data, size_t maxPiece) {
  std::vector<std::string_view> pieces;
  // A limit of 0 would leave pos where it is and loop forever.
  if (maxPiece == 0) maxPiece = 1;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t end = data.find('\n', pos);
    end = end == std::string_view::npos ? data.size() : end + 1;
    // With maxPiece 3, "ab\ncdef" is split into "ab\n", "cde" and "f".
    if (end - pos > maxPiece) end = pos + maxPiece;
    pieces.push_back(data.substr(pos, end - pos));
    pos = end;
  }
  return pieces;
}

std::string_view CutLineEnd(std::string_view line) {
  // The length 3 is spelled out because the NUL would otherwise end the set after CR and LF.
  const size_t cut = line.find_first_of(std::string_view("\r\n\0", 3));
  return cut == std::string_view::npos ? line : line.substr(0, cut);
}

namespace {
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}
}  // namespace

double TextToDouble(const char* text) {
  if (!text) return 0.0;
  return strtod_l(text, nullptr, CLocale());
}

int TextToInt(const char* text) {
  if (!text) return 0;
  const long long v = strtoll_l(text, nullptr, 10, CLocale());
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return int(v);
}

std::string FormatC(const char* pattern, ...) {
  // Switches the locale of the calling thread alone; the old one goes back before the return.
  const locale_t old = uselocale(CLocale());
  char buf[256];
  va_list args;
  va_start(args, pattern);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(buf, sizeof buf, pattern, args);
  va_end(args);
  std::string out;
  // vsnprintf returns the full length without the NUL, so 255 characters fit and 256 need the
  // second pass, which reads the copied argument list because the first used up args.
  if (n >= int(sizeof buf)) {
    out.resize(size_t(n) + 1);
    std::vsnprintf(out.data(), out.size(), pattern, again);
    out.resize(size_t(n));
  } else if (n > 0) {
    out.assign(buf, size_t(n));
  }
  va_end(again);
  uselocale(old);
  return out;
}

std::string FormatDouble(double value) {
  char buf[400];  // the largest double has 309 digits before the point
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

bool SameTextNoCase(std::string_view a, std::string_view b) {
  return QString::fromUtf8(a.data(), qsizetype(a.size()))
             .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

}  // namespace textio
