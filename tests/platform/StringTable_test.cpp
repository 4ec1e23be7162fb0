#include <gtest/gtest.h>

#include "platform/Prompter.h"
#include "platform/StringTable.h"

TEST(StringTable, FormatsPlaceholders) {
  struct Case {
    const char* pattern;
    std::vector<plat::FormatArg> args;
    const char* expected;
  };
  const Case cases[] = {
      {"File %1!s! not found", {"a.jpg"}, "File a.jpg not found"},
      {"%2!d! of %1!d!", {10, 3}, "3 of 10"},
      {"%1!s!%1!s!", {"x"}, "xx"},
      {"100%% done %1!d!", {-4}, "100% done -4"},
      {"missing %3!s!.", {"a"}, "missing ."},
      {"kept %1 %1!x! %", {"a"}, "kept %1 %1!x! %"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::StringTable::FormatText(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(StringTable, LoadsLinesAndRefusesBadOnes) {
  plat::StringTable t;
  ASSERT_TRUE(t.LoadText("# comment\r\n\r\n134\tThe image.\\nSave it ?\r\n7\ta\\tb\\\\c\n"));
  EXPECT_EQ(t.Get(134), "The image.\nSave it ?");
  EXPECT_EQ(t.Get(7), "a\tb\\c");
  EXPECT_EQ(t.Get(8), "");
  EXPECT_FALSE(t.LoadText("9\tok\nx9\tbad\n"));
  EXPECT_FALSE(t.Has(9));  // nothing of a bad table is taken
  EXPECT_FALSE(t.LoadText("10 no tab\n"));
  EXPECT_FALSE(t.LoadText("11\tbad escape \\q\n"));
  EXPECT_FALSE(t.LoadFile("/nonexistent/strings.txt"));
}

namespace {
class Fixed : public plat::Prompter {
 public:
  explicit Fixed(int a) : answer(a) {}
  int Ask(const plat::MessageRequest&) override { return answer; }
  int answer;
};
}  // namespace

TEST(Prompter, AnswersOnlyWithTheBoxsButtons) {
  using namespace plat;
  struct Case {
    unsigned type;
    int given;
    int expected;
  };
  const Case cases[] = {
      {MB_YESNOCANCEL, IDYES, IDYES}, {MB_YESNOCANCEL, IDNO, IDNO}, {MB_YESNOCANCEL, IDOK, IDCANCEL},
      {MB_YESNO, IDCANCEL, IDNO},     {MB_YESNO, IDYES, IDYES},     {MB_OK | MB_ICONERROR, IDYES, IDOK},
      {MB_OKCANCEL, IDOK, IDOK},
  };
  for (const auto& c : cases) {
    Fixed p(c.given);
    EXPECT_EQ(MessageBox(&p, "t", "c", c.type), c.expected) << c.type << " " << c.given;
  }
  EXPECT_EQ(MessageBox(nullptr, "t", "", MB_YESNOCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(nullptr, "t", "", MB_YESNO), IDNO);
  EXPECT_EQ(MessageBox(nullptr, "t", "", MB_OK), IDOK);
}
