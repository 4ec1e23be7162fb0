/*
 * Checks that message lines are joined with newlines up to a given count, that the remainder is
 * summed up as a number, and that an over-long line loses its middle.
 */
#include <gtest/gtest.h>

#include <QString>

#include "editor/shell/MessageLines.h"

TEST(MessageLines, FirstLinesShortenedThenHowManyMore) {
  const std::string longPath = "/home/anna/" + std::string(200, 'x') + "/Übersicht.jpg: Permission denied";
  struct {
    std::vector<std::string> lines;
    size_t most;
    std::string expected;
  } cases[] = {
      {{}, 10, ""},
      {{"a", "b"}, 10, "a\nb"},
      {{"a", "b", "c", "d"}, 2, "a\nb\nand 2 more"},
      {{"a", "b"}, 0, "and 2 more"},
  };
  for (const auto& c : cases) EXPECT_EQ(MessageLines(c.lines, c.most), c.expected);
  // A long line keeps its start and its end (the reason), cut on characters.
  const QString cut = QString::fromStdString(MessageLines({longPath}, 10, 80));
  // size() counts UTF-16 units, so Ü and the ellipsis count one each, although they take two and
  // three bytes in UTF-8.
  EXPECT_EQ(cut.size(), 80);
  EXPECT_TRUE(cut.startsWith("/home/anna/xxx")) << cut.toStdString();
  EXPECT_TRUE(cut.endsWith("Übersicht.jpg: Permission denied")) << cut.toStdString();
  EXPECT_TRUE(cut.contains(QChar(0x2026)));
}
