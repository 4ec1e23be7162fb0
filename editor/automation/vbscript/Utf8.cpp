#include "editor/automation/vbscript/Utf8.h"

#include <QChar>

namespace vbs {

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F (0 where the byte is unused).
constexpr uint16_t kAnsiHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

template <typename Map>
std::string MapText(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += char(map(b));
      ++i;
      continue;
    }
    size_t n = 0;
    uint32_t c = DecodeChar(text, i, &n);
    if (c == 0xFFFD && n == 1) out += text[i];
    else AppendChar(out, map(c));
    i += n;
  }
  return out;
}

}  // namespace

uint32_t DecodeChar(std::string_view text, size_t i, size_t* length) {
  unsigned char b = static_cast<unsigned char>(text[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > text.size()) {
    *length = 1;
    return b < 0x80 ? b : 0xFFFD;
  }
  uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t k = 1; k < n; ++k) {
    unsigned char cb = static_cast<unsigned char>(text[i + k]);
    if (!IsContinuation(cb)) {
      *length = 1;
      return 0xFFFD;
    }
    c = (c << 6) | (cb & 0x3F);
  }
  *length = n;
  return c;
}

std::vector<size_t> CharStarts(std::string_view text) {
  std::vector<size_t> starts;
  starts.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    size_t n = 1;
    if (static_cast<unsigned char>(text[i]) >= 0x80) DecodeChar(text, i, &n);
    i += n;
  }
  return starts;
}

size_t CharCount(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    size_t n = 1;
    if (static_cast<unsigned char>(text[i]) >= 0x80) DecodeChar(text, i, &n);
    i += n;
    ++count;
  }
  return count;
}

void AppendChar(std::string& out, uint32_t c) {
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

// Qt's tables (no ICU): code points past Unicode's range, and surrogates,
// map to themselves.
uint32_t UpperChar(uint32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  return c <= 0x10FFFF ? uint32_t(QChar::toUpper(char32_t(c))) : c;
}

uint32_t LowerCaseChar(uint32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return c <= 0x10FFFF ? uint32_t(QChar::toLower(char32_t(c))) : c;
}

uint32_t FoldChar(uint32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  return c <= 0x10FFFF ? uint32_t(QChar::toCaseFolded(char32_t(c))) : c;
}

std::string UpperText(std::string_view text) { return MapText(text, UpperChar); }
std::string LowerText(std::string_view text) { return MapText(text, LowerCaseChar); }
std::string FoldText(std::string_view text) { return MapText(text, FoldChar); }

int AnsiCode(uint32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; ++i)
    if (kAnsiHigh[i] == c) return 0x80 + i;
  return -1;
}

uint32_t AnsiChar(int code) {
  if (code >= 0x80 && code < 0xA0) return kAnsiHigh[code - 0x80] ? kAnsiHigh[code - 0x80] : uint32_t(code);
  return uint32_t(code);
}

}  // namespace vbs
