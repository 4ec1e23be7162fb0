#pragma once
// Builds the syntax tree of a VBScript text, declaring every name of a
// scope before the scope runs. The first error throws CompileError with
// its line and column. Constructs outside the subset (Class, With,
// Property, New, Execute, Eval, GetRef, GoTo labels) are refused with
// kErrUnsupported and a text naming the construct.
#include <memory>
#include <string_view>
#include <vector>

#include "editor/automation/vbscript/Ast.h"
#include "editor/automation/vbscript/Lexer.h"

namespace vbs {

class Parser {
public:
  // stop (may be null) ends the compile with CompileStopped when it is set.
  explicit Parser(std::string_view text, StopFlag stop = nullptr);
  std::unique_ptr<Program> Parse();

  // Deepest nesting of blocks and parenthesised expressions.
  static constexpr int kMaxNesting = 200;
  // Highest expression tree (a chain of 1,000 operators, members or calls).
  static constexpr int kMaxExprDepth = 1000;

private:
  enum class BlockKind { Global, Sub, Function, If, Select, For, Do, While };

  const Token& Tok(size_t ahead = 0) const { return At(pos_ + ahead); }
  // The token of index (from the text's start; at least first_), reading
  // on as needed; End past the text's end.
  const Token& At(size_t index) const;
  bool IsWord(const char* word, size_t ahead = 0) const;
  bool AtStatementEnd() const;
  void Next();
  // Forgets the tokens read before the statement that starts at pos_.
  void DropRead();
  [[noreturn]] void Fail(int number, const Token& at, std::string description = {}) const;
  void Expect(TokenKind kind, int number);
  void ExpectWord(const char* word, int number);
  void ExpectStatementEnd();
  void SkipNewlines();
  void CheckUnsupported(const Token& t) const;

  Block ParseBlock(std::initializer_list<const char*> terminators, BlockKind kind, int missing);
  StmtPtr ParseStatement(BlockKind kind);
  void ParseProcedure(bool isFunction);
  StmtPtr ParseDim(bool redim);
  StmtPtr ParseConst();
  StmtPtr ParseIf(BlockKind kind);
  StmtPtr ParseSelect();
  StmtPtr ParseFor();
  StmtPtr ParseDo();
  StmtPtr ParseWhile();
  StmtPtr ParseExit();
  StmtPtr ParseOnError();
  StmtPtr ParseCallOrAssign(bool viaCall);
  // The statements of a single-line If; endIf: an "End If" ends them too.
  Block ParseSingleLine(BlockKind kind, bool stopAtElse, bool endIf);

  ExprPtr ParseExpr();
  ExprPtr ParseBinaryLevel(int level);
  ExprPtr ParseNot();
  ExprPtr ParseNegation();
  ExprPtr ParsePower();
  ExprPtr ParsePrimary();
  ExprPtr ParseChain(bool statementHead);
  void ParseArgs(std::vector<ExprPtr>& args);

  void Declare(const std::string& name, const Token& at, bool constant, bool redim);
  ExprPtr MakeName(const Token& t);
  // An argument left out of a list.
  ExprPtr Omitted(const Token& at);

  StopFlag stop_;
  mutable Lexer lexer_;
  size_t first_ = 0;  // the index of lexer_.Tokens()[0]
  size_t pos_ = 0;
  int depth_ = 0;
  std::unique_ptr<Program> program_;
  Procedure* proc_ = nullptr;  // the procedure being parsed, null at the top
  int loopDo_ = 0, loopFor_ = 0;
};

}  // namespace vbs
