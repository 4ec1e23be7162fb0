#include "editor/automation/vbscript/Utf8.h"

#include <QChar>

#include "platform/CodePage.h"

namespace vbs {

namespace {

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

void AppendChar(std::string& out, uint32_t c) { plat::AppendUtf8(out, c); }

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

int AnsiCode(uint32_t c) { return plat::AnsiCode(c); }

uint32_t AnsiChar(int code) { return plat::AnsiChar(code); }

}  // namespace vbs
