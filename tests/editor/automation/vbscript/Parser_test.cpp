// The parser's own stop: a stop set after the text is split into tokens
// (the lexer checks its own) ends the parse; a bad character is found
// before the statements are read.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "editor/automation/vbscript/Errors.h"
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

// A bad character anywhere in the text is the error reported, before an
// error of a statement above it.
TEST(VbsParser, ABadCharacterComesBeforeAnEarlierStatementsError) {
  int number = 0, line = 0;
  try {
    vbs::Parser("x = = 1\ny = 2 ` 3\n").Parse();
  } catch (const vbs::CompileError& e) {
    number = e.error.number;
    line = e.error.line;
  }
  EXPECT_EQ(number, vbs::kErrInvalidCharacter);
  EXPECT_EQ(line, 2);
}
