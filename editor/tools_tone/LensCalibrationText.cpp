/*
 * Parses text with vsscanf while the calling thread is switched to the C locale, then restores its
 * previous locale.
 */
#include "editor/tools_tone/LensCalibrationText.h"

#include <cstdarg>
#include <cstdio>
#include <locale.h>

int CScan(const char* text, const char* fmt, ...) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  const locale_t old = uselocale(c);
  va_list a;
  va_start(a, fmt);
  const int n = std::vsscanf(text, fmt, a);
  va_end(a);
  uselocale(old);
  return n;
}
