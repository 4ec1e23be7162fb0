// The parser's own stop: a stop set after the text is split into tokens
// (the lexer checks its own) ends the parse.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "editor/automation/vbscript/Parser.h"

TEST(VbsParser, AStopSetAfterTheTokensEndsTheParse) {
  const char* text = "Sub S()\n  x = 1\nEnd Sub\nS\n";
  std::atomic<bool> stop{false};
  vbs::Parser parser(text, &stop);  // the lexer is done here
  stop = true;
  EXPECT_THROW(parser.Parse(), vbs::CompileStopped);
  // Without the stop the same text parses.
  stop = false;
  vbs::Parser again(text, &stop);
  EXPECT_NE(again.Parse(), nullptr);
}
