#include "editor/shell/MessageLines.h"

#include <QString>

#include "editor/shell/KalveroStrings.h"

namespace {
constexpr int kMore = 62104;

std::string Shortened(const std::string& line, size_t width) {
  const QString text = QString::fromStdString(line);
  if (width < 3 || size_t(text.size()) <= width) return line;
  const qsizetype head = qsizetype(width - 1) / 2, tail = qsizetype(width - 1) - head;
  return (text.left(head) + QChar(0x2026) + text.right(tail)).toStdString();
}
}  // namespace

std::string MessageLines(const std::vector<std::string>& lines, size_t most, size_t width) {
  std::string out;
  const size_t shown = lines.size() <= most ? lines.size() : most;
  for (size_t i = 0; i < shown; ++i) {
    if (i) out += '\n';
    out += Shortened(lines[i], width);
  }
  if (shown < lines.size()) {
    if (shown) out += '\n';
    out += KalveroStrings().Format(kMore, {static_cast<int>(lines.size() - shown)});
  }
  return out;
}
