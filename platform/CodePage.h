#pragma once
// The system's code pages: text is UTF-8; older bytes that are not valid
// UTF-8 are Windows-1252 (the ANSI code page). Header only, plain C++, so
// that every library can use it without linking another.
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

namespace detail {
// Code points of the Windows-1252 bytes 0x80..0x9F (0 where the byte is unused).
inline constexpr uint16_t kAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace detail

// The code point of a Windows-1252 byte; an unused byte (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) stands for the control character of its number.
inline uint32_t AnsiChar(int code) {
  if (code >= 0x80 && code < 0xA0 && detail::kAnsiHigh[code - 0x80]) return detail::kAnsiHigh[code - 0x80];
  return uint32_t(code & 0xFF);
}

// The Windows-1252 byte of a code point, or -1.
inline int AnsiCode(uint32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; ++i)
    if (detail::kAnsiHigh[i] == c) return 0x80 + i;
  return -1;
}

// A code point appended as UTF-8 (a surrogate as U+FFFD).
inline void AppendUtf8(std::string& out, uint32_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Well-formed UTF-8: no overlong form, surrogate or code point past U+10FFFF.
inline bool IsUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    const size_t more = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
    if (more == 0 || n - i <= more) return false;
    // The second byte's range narrows for E0, ED, F0 and F4.
    const unsigned lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    if (p[i + 1] < lo || p[i + 1] > hi) return false;
    for (size_t k = 2; k <= more; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

// Stored text as UTF-8: valid UTF-8 as it is, anything else read as
// Windows-1252. Every byte gives a character; nothing is dropped.
inline std::string TextFromBytes(std::string_view bytes) {
  if (IsUtf8(bytes)) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char b : bytes) AppendUtf8(out, AnsiChar(static_cast<unsigned char>(b)));
  return out;
}

}  // namespace plat
