#include "editor/tools_tone/LensCalibrationText.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace {
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}
}  // namespace

std::string CFormat(const char* fmt, ...) {
  const locale_t old = uselocale(CLocale());
  va_list a;
  va_start(a, fmt);
  va_list b;
  va_copy(b, a);
  const int n = std::vsnprintf(nullptr, 0, fmt, a);
  va_end(a);
  std::string out(n > 0 ? size_t(n) : 0, '\0');
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, b);
  va_end(b);
  uselocale(old);
  return out;
}

int CScan(const char* text, const char* fmt, ...) {
  const locale_t old = uselocale(CLocale());
  va_list a;
  va_start(a, fmt);
  const int n = std::vsscanf(text, fmt, a);
  va_end(a);
  uselocale(old);
  return n;
}
