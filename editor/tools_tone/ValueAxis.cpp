#include "editor/tools_tone/ValueAxis.h"

#include <charconv>
#include <cmath>

namespace {
const char* SkipBlanks(const std::string& text) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+' && p[1] != '-') ++p;
  return p;
}
}  // namespace

bool ReadEditInt(const std::string& text, int& out) {
  const char* first = SkipBlanks(text);
  const char* last = text.c_str() + text.size();
  int v = 0;
  const auto r = std::from_chars(first, last, v);
  if (r.ec != std::errc()) return false;
  out = v;
  return true;
}

bool ReadEditHundredths(const std::string& text, int& out) {
  const char* first = SkipBlanks(text);
  const char* last = text.c_str() + text.size();
  double x = 0;
  const auto r = std::from_chars(first, last, x, std::chars_format::fixed);
  if (r.ec != std::errc() || !std::isfinite(x) || std::fabs(x) > 1e7) return false;
  // The decimal digits as typed: 4.01 is 401, not 400.99...
  out = int(std::trunc(x * 100 + (x < 0 ? -1e-7 : 1e-7)));
  return true;
}

std::string IntText(int v) { return std::to_string(v); }

std::string HundredthsText(int v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v * 0.01, std::chars_format::fixed, 2);
  return std::string(buf, r.ptr);
}

std::string CValueAxis::Show(int value) const {
  return text == Text::Int ? IntText(value + textOffset) : HundredthsText(value + textOffset);
}

bool CValueAxis::Take(const std::string& typed, int& value) const {
  int v = 0;
  if (!(text == Text::Int ? ReadEditInt(typed, v) : ReadEditHundredths(typed, v))) return false;
  v -= textOffset;
  if (v < field.lo || v > field.hi) return false;
  value = v;
  return true;
}
