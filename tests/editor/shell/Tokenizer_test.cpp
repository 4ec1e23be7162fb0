/*
 * Checks the tokenizer, which walks through a caller's text and hands out one token per call. Runs
 * of separators count as one, and 0 is returned when no token is left. NextQuoted keeps separators
 * between double quotes inside the token, Rest looks at what remains without moving on, and
 * NextInt reads a token as a number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/shell/Tokenizer.h"

namespace {
// Every token of text read with Next (or NextQuoted).
std::vector<std::string> Tokens(std::string text, char sep, bool quoted = false) {
  Tokenizer tok;
  tok.separator = sep;
  tok.Init(text.data());
  std::vector<std::string> out;
  char buf[Tokenizer::kMaxToken];
  while ((quoted ? tok.NextQuoted(buf) : tok.Next(buf)) > 0) out.push_back(buf);
  // Asking again after the end is allowed and leaves an empty string, not the last token.
  EXPECT_EQ(tok.Next(buf), 0);
  EXPECT_STREQ(buf, "");
  return out;
}
using V = std::vector<std::string>;
}  // namespace

TEST(Tokenizer, SplitsAtSeparators) {
  EXPECT_EQ(Tokens("  a  b", ' '), (V{"a", "b"}));
  EXPECT_EQ(Tokens("", ' '), V{});
  EXPECT_EQ(Tokens("   ", ' '), V{});
  EXPECT_EQ(Tokens("a,,b,", ','), (V{"a", "b"}));
  EXPECT_EQ(Tokens("one \"two words\" x", ' '), (V{"one", "\"two", "words\"", "x"}));
  EXPECT_EQ(Tokens("one \"two words\" x", ' ', true), (V{"one", "\"two words\"", "x"}));
  EXPECT_EQ(Tokens("a\"b c\"d e", ' ', true), (V{"a\"b c\"d", "e"}));
}

TEST(Tokenizer, RestLeavesThePosition) {
  std::string text = "  a  b c";
  Tokenizer tok;
  tok.Init(text.data());
  char buf[Tokenizer::kMaxToken];
  ASSERT_EQ(tok.Next(buf), 1);
  // Both spaces after "a" are skipped, so the rest is "b c" with 3 characters.
  EXPECT_EQ(tok.Rest(buf), 3);
  EXPECT_STREQ(buf, "b c");
  std::string s;
  EXPECT_EQ(tok.Next(s), 1);
  EXPECT_EQ(s, "b");
  EXPECT_EQ(tok.Next(s), 1);
  EXPECT_EQ(tok.Rest(buf), 0);
  EXPECT_STREQ(buf, "");
}

TEST(Tokenizer, InitFlags) {
  std::string text = "ab c\nnext line";
  Tokenizer tok;
  tok.Init(text.data(), Tokenizer::kCutAtLineFeed | Tokenizer::kUpperCase);
  EXPECT_STREQ(text.c_str(), "AB C");
  // The cut puts a zero at index 4, where the line feed was. The std::string keeps its length, so
  // the second line can still be read from index 5.
  EXPECT_EQ(text.substr(5), "next line");  // only the first line is touched
  std::string s;
  tok.Next(s);
  tok.Next(s);
  EXPECT_EQ(s, "C");
  EXPECT_EQ(tok.Next(s), 0);

  std::string upper = "x\ny";
  tok.Init(upper.data(), Tokenizer::kUpperCase);
  // Without the cut flag the upper-casing carries on past the line feed.
  EXPECT_EQ(upper, "X\nY");
}

TEST(Tokenizer, LongTokensAndNumbers) {
  std::string text = std::string(300, 'x') + " 12 abc -7 99999999999";
  Tokenizer tok;
  tok.Init(text.data());
  char buf[Tokenizer::kMaxToken];
  // The buffer holds 259 characters and the closing zero.
  EXPECT_EQ(tok.Next(buf), 259);  // consumed whole, cut to the buffer
  EXPECT_EQ(std::string(buf), std::string(259, 'x'));
  int n = -1;
  EXPECT_TRUE(tok.NextInt(n));
  EXPECT_EQ(n, 12);
  EXPECT_TRUE(tok.NextInt(n));
  // "abc" is still a token, so the call succeeds with 0; false means only that no token was left.
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(tok.NextInt(n));
  EXPECT_EQ(n, -7);
  EXPECT_TRUE(tok.NextInt(n));
  // 99999999999 does not fit an int and stops at the largest one.
  EXPECT_EQ(n, 2147483647);
  EXPECT_FALSE(tok.NextInt(n));

  tok.Init(text.data());
  std::string s;
  EXPECT_EQ(tok.Next(s), 300);  // strings take the whole token
  EXPECT_EQ(s, std::string(300, 'x'));
}
