// ".mkx" figure files: "INV:", "BLUR:", "ELEMS:" lines, then per figure a
// "TYP:type,CNT:count" line and count "x,y" lines. Written with CR LF,
// read with CR LF or LF; numbers in the C locale.
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/TextIO.h"
#include "editor/view/MaskFigureList.h"

namespace {

constexpr size_t kMaxLine = 259;
constexpr int kMaxBlur = 256;

void SkipBlanks(std::string_view& s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
}

bool TakePrefix(std::string_view& s, std::string_view prefix) {
  if (s.substr(0, prefix.size()) != prefix) return false;
  s.remove_prefix(prefix.size());
  return true;
}

template <typename T>
bool TakeNumber(std::string_view& s, T& out) {
  SkipBlanks(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec != std::errc()) return false;
  s.remove_prefix(size_t(end - s.data()));
  return true;
}

bool AtEnd(std::string_view s) {
  SkipBlanks(s);
  return s.empty();
}

// "<prefix>%d" and nothing else.
bool ReadIntLine(std::string_view line, std::string_view prefix, int& out) {
  return TakePrefix(line, prefix) && TakeNumber(line, out) && AtEnd(line);
}

bool ReadFigureLine(std::string_view line, uint32_t& type, int& count) {
  return TakePrefix(line, "TYP:") && TakeNumber(line, type) && TakePrefix(line, ",CNT:") &&
         TakeNumber(line, count) && AtEnd(line);
}

bool ReadCoord(std::string_view& s, float& v) {
  return TakeNumber(s, v) && std::isfinite(v) && std::fabs(v) <= kMaxCoord;
}

bool ReadPointLine(std::string_view line, float& x, float& y) {
  return ReadCoord(line, x) && TakePrefix(line, ",") && ReadCoord(line, y) && AtEnd(line);
}

void AppendInt(std::string& out, long long v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, end);
}

}  // namespace

int CMaskFigureList::WriteMaskFile(const char* path) const {
  std::string text;
  text += "INV:";
  AppendInt(text, m_bInvert ? 1 : 0);
  text += "\r\nBLUR:";
  AppendInt(text, m_nBlur);
  text += "\r\nELEMS:";
  AppendInt(text, m_figures.GetSize());
  text += "\r\n";
  for (int i = 0; i < m_figures.GetSize(); ++i) {
    const CMaskFigure& f = m_figures[i];
    text += "TYP:";
    AppendInt(text, int(f.type));
    text += ",CNT:";
    AppendInt(text, f.Count());
    text += "\r\n";
    for (int k = 0; k < f.Count(); ++k) {
      text += textio::FormatDouble((*f.points)[k].x);
      text += ',';
      text += textio::FormatDouble((*f.points)[k].y);
      text += "\r\n";
    }
  }
  return textio::WriteTextFile(path, text) ? 1 : 0;
}

int CMaskFigureList::ReadMaskFile(const char* path) {
  std::string data;
  if (!textio::ReadTextFile(path, &data)) return 0;
  std::vector<std::string_view> lines;
  for (std::string_view piece : textio::SplitPieces(data)) {
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    lines.push_back(piece);
  }
  size_t next = 0;
  auto line = [&](std::string_view& out) {
    if (next >= lines.size() || lines[next].size() > kMaxLine) return false;
    out = lines[next++];
    return true;
  };
  std::string_view text;
  int invert = 0, blur = 0, count = 0;
  if (!line(text) || !ReadIntLine(text, "INV:", invert)) return 0;
  if (!line(text) || !ReadIntLine(text, "BLUR:", blur) || blur < 0 || blur > kMaxBlur) return 0;
  if (!line(text) || !ReadIntLine(text, "ELEMS:", count) || count < 0 || size_t(count) > lines.size() - next)
    return 0;
  CMaskFigureArray figures;
  for (int i = 0; i < count; ++i) {
    CMaskFigure f;
    int points = 0;
    if (!line(text) || !ReadFigureLine(text, f.type, points) || points < 0 ||
        size_t(points) > lines.size() - next)
      return 0;
    for (int k = 0; k < points; ++k) {
      float x = 0, y = 0;
      if (!line(text) || !ReadPointLine(text, x, y) || !f.points->AddPoint(x, y)) return 0;
    }
    if (!figures.Append(f)) return 0;
  }
  m_figures.Swap(figures);
  m_bInvert = invert != 0;
  m_nBlur = blur;
  m_bMaskValid = 0;
  return 1;
}
