/*
 * Turns script text into a Program tree by recursive descent. Parse reads an optional Option
 * Explicit and then the global block; ParseBlock loops over ParseStatement, which picks a method
 * by the first word, and expressions go through ParseExpr down the precedence levels. The methods
 * share pos_, the current token, and read ahead through the lexer as needed. proc_, loopDo_ and
 * loopFor_ tell what surrounds the statement being read, and depth_ limits recursion. Procedures
 * are stored straight in program_ and leave no statement behind. The first error ends the parse by
 * an exception.
 */
#include "editor/automation/vbscript/Parser.h"

#include <cstring>
#include <utility>

namespace vbs {

namespace {

// Words that never name a variable.
const char* const kReserved[] = {
    "and", "byref", "byval", "call", "case", "class", "const", "dim", "do", "each", "else", "elseif",
    "empty", "end", "eqv", "erase", "exit", "false", "for", "function", "goto", "if", "imp", "in",
    "is", "loop", "mod", "new", "next", "not", "nothing", "null", "on", "option", "or", "preserve",
    "private", "public", "randomize", "redim", "select", "set", "sub", "then", "to", "true", "until",
    "wend", "while", "with", "xor", "property",
};

// The match is exact and the list is in lower case, so callers pass a token's text and not its
// spelling.
bool IsReserved(const std::string& word) {
  for (const char* r : kReserved)
    if (word == r) return true;
  return false;
}

// Constructs outside the subset and how a message names them.
struct Unsupported {
  // Lower-case form that is compared with a token's text.
  const char* word;
  const char* what;
};
// Checked for the first word of a statement and of a name chain, and for declared names in Dim and
// procedures. Words after a dot aren't checked, so a member may be called Execute.
const Unsupported kUnsupported[] = {
    {"class", "Class"},       {"with", "With"},           {"property", "Property"},
    {"new", "New"},           {"execute", "Execute"},     {"executeglobal", "ExecuteGlobal"},
    {"eval", "Eval"},         {"getref", "GetRef"},       {"goto", "GoTo"},
};

bool IsComparison(TokenKind k) {
  return k == TokenKind::Equal || k == TokenKind::NotEqual || k == TokenKind::Less || k == TokenKind::Greater ||
         k == TokenKind::LessEqual || k == TokenKind::GreaterEqual;
}

// The default stands for GreaterEqual, so callers must have tested the token with IsComparison.
BinaryOp ComparisonOp(TokenKind k) {
  switch (k) {
    case TokenKind::Equal: return BinaryOp::Eq;
    case TokenKind::NotEqual: return BinaryOp::Ne;
    case TokenKind::Less: return BinaryOp::Lt;
    case TokenKind::Greater: return BinaryOp::Gt;
    case TokenKind::LessEqual: return BinaryOp::Le;
    default: return BinaryOp::Ge;
  }
}

// Leaves depth at its default, which suits a leaf. A node that gets children has to pass through
// Deepened once they are attached.
ExprPtr NewExpr(Expr::Kind kind, const Token& at) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  e->line = at.line;
  e->column = at.column;
  return e;
}

// Sets the height of a new node from its children; a tree too high to walk
// without running out of stack is refused.
ExprPtr Deepened(ExprPtr e) {
  // The height is one more than that of the highest child. A long chain such as 1 + 1 + 1 is read
  // by a loop and doesn't raise the parser's own nesting, yet its tree grows by one level per
  // operator, so DepthGuard alone wouldn't stop it.
  int d = 0;
  if (e->left) d = e->left->depth;
  if (e->right && e->right->depth > d) d = e->right->depth;
  // Each argument is dereferenced, which is why a left-out argument is a node made by Omitted and
  // not a null pointer.
  for (const ExprPtr& a : e->args)
    if (a->depth > d) d = a->depth;
  e->depth = d + 1;
  if (e->depth > Parser::kMaxExprDepth) ThrowCompileError(kErrOutOfStack, e->line, e->column);
  return e;
}

// The node takes the position of its left operand, so an error in a + b is reported where a
// starts. The position must be read before l is moved away.
ExprPtr NewBinary(BinaryOp op, ExprPtr l, ExprPtr r) {
  auto e = std::make_unique<Expr>();
  e->kind = Expr::Kind::Binary;
  e->line = l->line;
  e->column = l->column;
  e->op = op;
  e->left = std::move(l);
  e->right = std::move(r);
  return Deepened(std::move(e));
}

StmtPtr NewStmt(Stmt::Kind kind, const Token& at) {
  auto s = std::make_unique<Stmt>();
  s->kind = kind;
  s->line = at.line;
  s->column = at.column;
  return s;
}

// Counts one level of recursion for as long as it lives. Blocks, expressions, parentheses, Not and
// signs all count on the same depth_, so the limit holds for any mix of them.
struct DepthGuard {
  int& depth;
  DepthGuard(int& d, int max, const Token& at) : depth(d) {
    if (++depth > max) {
      // The destructor doesn't run when the constructor throws, so the count is taken back here.
      --depth;
      ThrowCompileError(kErrOutOfStack, at.line, at.column);
    }
  }
  ~DepthGuard() { --depth; }
};

}  // namespace

// The text is read twice: once for its first bad character, number or
// string, so those come before any error of the statements as the text
// has them, then token by token as the statements are read. Only the
// tokens of the global statement being read (with its procedures) are held.
Parser::Parser(std::string_view text, StopFlag stop) : stop_(stop), lexer_(text, stop) { Lexer::Check(text, stop); }

// index counts tokens from the start of the text, and first_ is the number already dropped. It
// must not be below first_, or the unsigned difference wraps around. An index past the end yields
// the last token. Growing a deque at its end keeps references valid, so callers may hold a token
// while more are read.
const Token& Parser::At(size_t index) const {
  const std::deque<Token>& tokens = lexer_.Tokens();
  while (index - first_ >= tokens.size())
    if (!lexer_.More()) break;
  return index - first_ < tokens.size() ? tokens[index - first_] : tokens.back();
}

// Loads the following token before moving. At the last token pos_ stays where it is, so repeated
// calls can't run past the end.
void Parser::Next() {
  At(pos_ + 1);
  if (pos_ + 1 - first_ < lexer_.Tokens().size()) ++pos_;
}

void Parser::DropRead() {
  // The token before pos_ stays: a single-line statement list looks back.
  if (pos_ > first_ + 1) {
    lexer_.Drop(pos_ - 1 - first_);
    first_ = pos_ - 1;
  }
}

bool Parser::IsWord(const char* word, size_t ahead) const {
  const Token& t = Tok(ahead);
  return t.kind == TokenKind::Identifier && t.text == word;
}

// Else ends a statement too, because inside a single-line If it follows the statement without a
// separator.
bool Parser::AtStatementEnd() const {
  TokenKind k = Tok().kind;
  return k == TokenKind::Newline || k == TokenKind::End || IsWord("else");
}

// Ends the parse by throwing. Callers have no path for going on after it.
void Parser::Fail(int number, const Token& at, std::string description) const {
  ThrowCompileError(number, at.line, at.column, std::move(description));
}

void Parser::Expect(TokenKind kind, int number) {
  if (Tok().kind != kind) Fail(number, Tok());
  Next();
}

void Parser::ExpectWord(const char* word, int number) {
  if (!IsWord(word)) Fail(number, Tok());
  Next();
}

// A Newline token stands for a line break or, with colon set, for a colon, and either is consumed.
// The end of the text is accepted but stays current, so the enclosing block can still notice that
// its closing word is missing.
void Parser::ExpectStatementEnd() {
  if (Tok().kind == TokenKind::End) return;
  if (Tok().kind != TokenKind::Newline) Fail(kErrExpectedEndOfStatement, Tok());
  Next();
}

void Parser::SkipNewlines() {
  while (Tok().kind == TokenKind::Newline) Next();
}

void Parser::CheckUnsupported(const Token& t) const {
  if (t.kind != TokenKind::Identifier) return;
  for (const Unsupported& u : kUnsupported)
    if (t.text == u.word) Fail(kErrUnsupported, t, std::string("'") + u.what + "' is not supported by this VBScript");
}

std::unique_ptr<Program> Parser::Parse() {
  program_ = std::make_unique<Program>();
  SkipNewlines();
  // Option Explicit is accepted only here, ahead of all other statements. ParseStatement raises a
  // syntax error for a later one.
  if (IsWord("option")) {
    Next();
    ExpectWord("explicit", kErrSyntax);
    program_->optionExplicit = true;
    ExpectStatementEnd();
  }
  // The global block has no closing word and returns at the end of the text, so the error number 0
  // isn't used.
  program_->global = ParseBlock({}, BlockKind::Global, 0);
  // Hands the tree over and leaves program_ empty, so a Parser serves for one Parse call.
  return std::move(program_);
}

// Reads statements up to one of the terminators and leaves that word as the current token for the
// caller to consume. missing is the error raised when the text ends first.
Block Parser::ParseBlock(std::initializer_list<const char*> terminators, BlockKind kind, int missing) {
  DepthGuard guard(depth_, kMaxNesting, Tok());
  Block block;
  for (;;) {
    SkipNewlines();
    if (Tok().kind == TokenKind::End) {
      if (kind == BlockKind::Global) return block;
      Fail(missing, Tok());
    }
    // This comes before ParseStatement, which would reject words such as end or wend. Only the
    // first word is compared; the caller checks the one after it, such as the sub of End Sub.
    for (const char* t : terminators)
      if (IsWord(t)) return block;
    // Asked once per statement, so a long script can be abandoned from outside through the flag.
    if (stop_ && stop_->load(std::memory_order_relaxed)) throw CompileStopped{};
    // Tokens are released only between global statements. Inside one, ParseCallOrAssign and
    // ParseChain may set pos_ back and need the tokens still held.
    if (kind == BlockKind::Global) DropRead();
    StmtPtr s = ParseStatement(kind);
    // Procedures and Stop return null and add nothing to the block.
    if (s) block.push_back(std::move(s));
  }
}

// Chooses by the first word. The order of the tests counts: unsupported constructs come before the
// reserved words so that they get their own message, and words with no case here end up as a call
// or an assignment.
StmtPtr Parser::ParseStatement(BlockKind kind) {
  const Token& t = Tok();
  if (t.kind != TokenKind::Identifier) Fail(kErrExpectedStatement, t);
  CheckUnsupported(t);
  const std::string& w = t.text;
  // Private and Public may start a procedure, a constant or a variable, so the second word is
  // examined before anything is consumed.
  if (w == "sub" || w == "function" || ((w == "private" || w == "public") && (IsWord("sub", 1) || IsWord("function", 1)))) {
    // A procedure in a block of the global code is declared like any other.
    if (proc_) Fail(kErrSyntax, t);
    if (w == "private" || w == "public") Next();
    ParseProcedure(IsWord("function"));
    return nullptr;
  }
  if (w == "private" || w == "public") {
    if (proc_) Fail(kErrSyntax, t);
    if (IsWord("const", 1)) {
      Next();
      return ParseConst();
    }
    // ParseDim skips the first word whatever it is, so Private x and Public x are read like Dim x.
    return ParseDim(false);
  }
  if (w == "dim") return ParseDim(false);
  if (w == "redim") return ParseDim(true);
  if (w == "const") return ParseConst();
  if (w == "if") return ParseIf(kind);
  if (w == "select") return ParseSelect();
  if (w == "for") return ParseFor();
  if (w == "do") return ParseDo();
  if (w == "while") return ParseWhile();
  if (w == "exit") return ParseExit();
  if (w == "on") return ParseOnError();
  if (w == "stop" && (Tok(1).kind == TokenKind::Newline || Tok(1).kind == TokenKind::End || IsWord("else", 1))) {
    // Stop breaks into a debugger; without one it does nothing.
    Next();
    // An Else after the statement belongs to the enclosing single-line If and must stay unread.
    if (!IsWord("else")) ExpectStatementEnd();
    return nullptr;
  }
  if (w == "option") Fail(kErrSyntax, t);
  if (w == "erase") {
    StmtPtr s = NewStmt(Stmt::Kind::Erase, t);
    Next();
    if (Tok().kind != TokenKind::Identifier || IsReserved(Tok().text)) Fail(kErrExpectedIdentifier, Tok());
    s->target = MakeName(Tok());
    Next();
    ExpectStatementEnd();
    return s;
  }
  if (w == "randomize") {
    StmtPtr s = NewStmt(Stmt::Kind::Randomize, t);
    Next();
    // Without a seed expression value stays null.
    if (!AtStatementEnd()) s->value = ParseExpr();
    if (!IsWord("else")) ExpectStatementEnd();
    return s;
  }
  if (w == "call") {
    Next();
    return ParseCallOrAssign(true);
  }
  // A Next or Loop that closes its own block is caught as a terminator in ParseBlock, so one that
  // gets here has no matching start.
  if (w == "next") Fail(kErrUnexpectedNext, t);
  if (w == "loop") Fail(kErrLoopWithoutDo, t);
  // set is reserved as a name but begins an assignment, which ParseCallOrAssign handles.
  if (IsReserved(w) && w != "set") Fail(kErrExpectedStatement, t);
  return ParseCallOrAssign(false);
}

// Gives a name its slot in the current procedure or, outside one, among the globals. A repeated
// name is an error except for ReDim, which then reuses the existing slot.
void Parser::Declare(const std::string& name, const Token& at, bool constant, bool redim) {
  if (proc_) {
    auto it = proc_->locals.find(name);
    if (it != proc_->locals.end()) {
      if (!redim) Fail(kErrNameRedefined, at);
      return;
    }
    // The slot is the size of constant before the push, so both containers must grow together: the
    // third name gets slot 2, and constant[2] says whether it is a constant.
    proc_->locals.emplace(name, int(proc_->constant.size()));
    proc_->constant.push_back(constant);
    return;
  }
  for (const std::string& g : program_->globals)
    if (g == name) {
      if (!redim) Fail(kErrNameRedefined, at);
      return;
    }
  // Procedures and globals share one name space. ParseProcedure makes the same test from its side,
  // so the order of the two declarations doesn't matter.
  if (program_->byName.count(name)) Fail(kErrNameRedefined, at);
  program_->globals.push_back(name);
  program_->globalConstant.push_back(constant);
}

// Keeps an argument's place: f(a, , c) has three argument nodes, the second marked omitted.
ExprPtr Parser::Omitted(const Token& at) {
  ExprPtr e = NewExpr(Expr::Kind::Literal, at);
  e->omitted = true;
  return e;
}

ExprPtr Parser::MakeName(const Token& t) {
  ExprPtr e = NewExpr(Expr::Kind::Name, t);
  e->name = t.text;
  e->spelling = t.spelling;
  return e;
}

// Reads the head, registers the procedure, then reads the body with proc_ set, so that Dim and
// Const inside declare locals. The result is stored in program_ even when the text stands inside a
// global block.
void Parser::ParseProcedure(bool isFunction) {
  const Token& head = Tok();
  Next();
  if (Tok().kind != TokenKind::Identifier || IsReserved(Tok().text)) Fail(kErrExpectedIdentifier, Tok());
  CheckUnsupported(Tok());
  auto proc = std::make_unique<Procedure>();
  proc->name = Tok().text;
  proc->spelling = Tok().spelling;
  proc->isFunction = isFunction;
  proc->line = head.line;
  if (program_->byName.count(proc->name)) Fail(kErrNameRedefined, Tok());
  for (const std::string& g : program_->globals)
    if (g == proc->name) Fail(kErrNameRedefined, Tok());
  Next();
  if (Tok().kind == TokenKind::LParen) {
    Next();
    while (Tok().kind != TokenKind::RParen) {
      Param p;
      // ByRef is only skipped, since a parameter keeps Param's default unless ByVal clears it.
      if (IsWord("byval")) p.byRef = false, Next();
      else if (IsWord("byref")) Next();
      if (Tok().kind != TokenKind::Identifier || IsReserved(Tok().text)) Fail(kErrExpectedIdentifier, Tok());
      p.name = Tok().text;
      if (proc->locals.count(p.name)) Fail(kErrNameRedefined, Tok());
      // Parameters are entered before any local, so parameter n has slot n, and a Dim of the same
      // name in the body is a redefinition.
      proc->locals.emplace(p.name, int(proc->constant.size()));
      proc->constant.push_back(false);
      Next();
      // Empty parentheses after a parameter name are accepted and leave no trace in the Param.
      if (Tok().kind == TokenKind::LParen) {
        Next();
        Expect(TokenKind::RParen, kErrExpectedRParen);
      }
      proc->params.push_back(std::move(p));
      if (Tok().kind == TokenKind::Comma) {
        Next();
        continue;
      }
      if (Tok().kind != TokenKind::RParen) Fail(kErrExpectedRParen, Tok());
    }
    Next();
  }
  ExpectStatementEnd();
  // byName holds a plain pointer to an object owned by procedures. The object sits behind a
  // unique_ptr, so its address stays the same after the move and when the list grows.
  program_->byName.emplace(proc->name, proc.get());
  program_->procedures.push_back(std::move(proc));
  proc_ = program_->procedures.back().get();
  // A procedure may stand inside a loop of the global code. With the counts set to 0, an Exit Do
  // in its body can't refer to that outer loop; the old counts return afterwards.
  int savedDo = loopDo_, savedFor = loopFor_;
  loopDo_ = loopFor_ = 0;
  proc_->body = ParseBlock({"end"}, isFunction ? BlockKind::Function : BlockKind::Sub, kErrExpectedEnd);
  // ParseBlock stopped at End without consuming it. The next word must fit the kind of procedure,
  // so End Sub can't close a Function.
  Next();  // End
  ExpectWord(isFunction ? "function" : "sub", isFunction ? kErrExpectedFunction : kErrExpectedSub);
  ExpectStatementEnd();
  loopDo_ = savedDo;
  loopFor_ = savedFor;
  // No older value needs saving, because ParseStatement refuses a procedure inside a procedure.
  proc_ = nullptr;
}

// Reads the list of names for Dim, ReDim, Private and Public into one statement. Each name becomes
// a DimItem with its bounds as expressions, and names are declared here, while the text is read,
// so a duplicate fails at compile time.
StmtPtr Parser::ParseDim(bool redim) {
  StmtPtr s = NewStmt(redim ? Stmt::Kind::ReDim : Stmt::Kind::Dim, Tok());
  Next();
  if (redim && IsWord("preserve")) s->preserve = true, Next();
  for (;;) {
    const Token& n = Tok();
    if (n.kind != TokenKind::Identifier || IsReserved(n.text)) Fail(kErrExpectedIdentifier, n);
    CheckUnsupported(n);
    DimItem item;
    item.name = n.text;
    item.spelling = n.spelling;
    item.line = n.line;
    item.column = n.column;
    Next();
    if (Tok().kind == TokenKind::LParen) {
      item.isArray = true;
      Next();
      if (Tok().kind != TokenKind::RParen) {
        for (;;) {
          // A bound in Dim has to begin with a number, while ReDim takes any expression. Dim a()
          // is valid and leaves bounds empty with isArray set.
          if (!redim && Tok().kind != TokenKind::Number) Fail(kErrExpectedInteger, Tok());
          item.bounds.push_back(ParseExpr());
          if (Tok().kind != TokenKind::Comma) break;
          Next();
        }
      }
      Expect(TokenKind::RParen, kErrExpectedRParen);
      if (item.bounds.size() > size_t(kMaxDimensions)) Fail(kErrSubscript, n);
    } else if (redim) {
      Fail(kErrExpectedLParen, Tok());
    }
    // ReDim a() gives no size and is refused, unlike Dim a().
    if (redim && item.bounds.empty()) Fail(kErrExpectedExpression, Tok());
    // ReDim in a procedure sizes a global of that name when there is one;
    // the run time decides.
    if (!redim || !proc_) Declare(item.name, n, false, redim);
    // ReDim also keeps the name as an expression node, through which the variable can be looked up
    // when the statement runs.
    if (redim) item.target = MakeName(n);
    s->dims.push_back(std::move(item));
    if (Tok().kind != TokenKind::Comma) break;
    Next();
  }
  if (!IsWord("else")) ExpectStatementEnd();
  return s;
}

// Reuses DimItem, with the constant's value as the only entry in bounds.
StmtPtr Parser::ParseConst() {
  StmtPtr s = NewStmt(Stmt::Kind::Const, Tok());
  Next();
  for (;;) {
    const Token& n = Tok();
    if (n.kind != TokenKind::Identifier || IsReserved(n.text)) Fail(kErrExpectedIdentifier, n);
    DimItem item;
    item.name = n.text;
    item.spelling = n.spelling;
    item.line = n.line;
    item.column = n.column;
    Next();
    Expect(TokenKind::Equal, kErrExpectedEquals);
    const Token& at = Tok();
    ExprPtr value = ParseExpr();
    // Accepted are a literal and a minus sign before one, as in Const a = -5. A plus sign leaves
    // no node behind, so +5 counts as a plain literal, while 2 + 3 is refused.
    bool literal = value->kind == Expr::Kind::Literal ||
                   (value->kind == Expr::Kind::Unary && value->negate && value->left->kind == Expr::Kind::Literal);
    if (!literal) Fail(kErrExpectedLiteral, at);
    item.bounds.push_back(std::move(value));
    // Declared after the value is read and marked constant, which is what sets it apart from a Dim
    // name.
    Declare(item.name, n, true, false);
    s->dims.push_back(std::move(item));
    if (Tok().kind != TokenKind::Comma) break;
    Next();
  }
  if (!IsWord("else")) ExpectStatementEnd();
  return s;
}

// Reads the statements of a single-line If part and leaves the closing token unread: the line
// break, the end of the text, an Else when stopAtElse is set, or End If when endIf is set.
Block Parser::ParseSingleLine(BlockKind kind, bool stopAtElse, bool endIf) {
  DepthGuard guard(depth_, kMaxNesting, Tok());
  Block block;
  for (;;) {
    if (Tok().kind == TokenKind::End) return block;
    if (Tok().kind == TokenKind::Newline) {
      // A colon separates statements on the line and is skipped, while a real line break ends the
      // list.
      if (!Tok().colon) return block;
      Next();
      continue;
    }
    if (stopAtElse && IsWord("else")) return block;
    if (endIf && IsWord("end") && IsWord("if", 1)) return block;
    if (IsWord("if") || IsWord("for") || IsWord("do") || IsWord("while") || IsWord("select") ||
        IsWord("sub") || IsWord("function")) {
      // Only a single-line If nests on one line.
      if (!IsWord("if")) Fail(kErrSyntax, Tok());
    }
    StmtPtr s = ParseStatement(kind);
    if (s) block.push_back(std::move(s));
    // ParseStatement consumed the separator; a line break ends the list.
    if (pos_ > first_ && At(pos_ - 1).kind == TokenKind::Newline && !At(pos_ - 1).colon) {
      // Steps back onto the line break, because ParseIf expects to consume it when it closes the
      // whole statement.
      --pos_;
      return block;
    }
  }
}

// Decides between the two forms by what follows Then: a statement on the same line means the
// single-line form, a line break the block form closed by End If. Each condition with its body is
// an IfBranch, and Else is kept apart in elseBody.
StmtPtr Parser::ParseIf(BlockKind kind) {
  StmtPtr s = NewStmt(Stmt::Kind::If, Tok());
  Next();
  IfBranch first;
  first.condition = ParseExpr();
  ExpectWord("then", kErrExpectedThen);
  // "Then:" with nothing after it on the line is the block form.
  bool colon = Tok().kind == TokenKind::Newline && Tok().colon;
  while (Tok().kind == TokenKind::Newline && Tok().colon) Next();
  if (Tok().kind != TokenKind::Newline && Tok().kind != TokenKind::End) {
    // Single-line form: statements up to the line's end, an optional Else;
    // after "Then:" an "End If" may close it on the line.
    first.body = ParseSingleLine(kind, true, colon);
    s->branches.push_back(std::move(first));
    if (IsWord("else")) {
      Next();
      s->hasElse = true;
      s->elseBody = ParseSingleLine(kind, false, colon);
    }
    // Two steps, one for End and one for If. Without a colon after Then, an End If on the line
    // isn't accepted.
    if (colon && IsWord("end") && IsWord("if", 1)) Next(), Next();
    ExpectStatementEnd();
    return s;
  }
  // Moves past the line break after Then. At the end of the text it has no effect, and ParseBlock
  // reports the missing End.
  Next();
  first.body = ParseBlock({"elseif", "else", "end"}, BlockKind::If, kErrExpectedEnd);
  s->branches.push_back(std::move(first));
  for (;;) {
    if (IsWord("elseif")) {
      Next();
      IfBranch b;
      b.condition = ParseExpr();
      ExpectWord("then", kErrExpectedThen);
      // Statements may follow on the line of ElseIf … Then and of Else.
      if (Tok().kind == TokenKind::Newline) Next();
      b.body = ParseBlock({"elseif", "else", "end"}, BlockKind::If, kErrExpectedEnd);
      s->branches.push_back(std::move(b));
      continue;
    }
    if (IsWord("else")) {
      Next();
      if (Tok().kind == TokenKind::Newline) Next();
      s->hasElse = true;
      // Only End may close the Else part, so a second Else or an ElseIf after it is refused by
      // ParseStatement as a reserved word.
      s->elseBody = ParseBlock({"end"}, BlockKind::If, kErrExpectedEnd);
    }
    break;
  }
  // The three blocks above stop at end without looking further, so the If after it is verified
  // here.
  Next();  // End
  ExpectWord("if", kErrExpectedIf);
  ExpectStatementEnd();
  return s;
}

// Each Case becomes a clause with a list of tests: Case 1, 5 To 9, Is > 20 gives a plain value, a
// range with value 5 and upper 9, and a comparison with 20.
StmtPtr Parser::ParseSelect() {
  StmtPtr s = NewStmt(Stmt::Kind::Select, Tok());
  Next();
  ExpectWord("case", kErrExpectedCase);
  s->value = ParseExpr();
  ExpectStatementEnd();
  // Blank lines and colons may precede the first Case, but any other statement there fails after
  // the loop.
  SkipNewlines();
  while (IsWord("case")) {
    Next();
    CaseClause clause;
    if (IsWord("else")) {
      Next();
      clause.isElse = true;
    } else {
      for (;;) {
        CaseTest test;
        if (IsWord("is")) {
          Next();
          // Is must be followed by a comparison sign here. It isn't the object operator Is of
          // ParseBinaryLevel.
          if (!IsComparison(Tok().kind)) Fail(kErrSyntax, Tok());
          test.kind = CaseTest::Kind::Is;
          test.op = ComparisonOp(Tok().kind);
          Next();
          test.value = ParseExpr();
        } else {
          // To is no operator, so ParseExpr stops in front of it and the range can be recognised.
          test.value = ParseExpr();
          if (IsWord("to")) {
            Next();
            test.kind = CaseTest::Kind::Range;
            test.upper = ParseExpr();
          }
        }
        clause.tests.push_back(std::move(test));
        if (Tok().kind != TokenKind::Comma) break;
        Next();
      }
    }
    // A colon is enough after the tests, so the clause's statements may follow on the same line.
    if (Tok().kind == TokenKind::Newline) Next();
    else if (Tok().kind != TokenKind::End) Fail(kErrExpectedEndOfStatement, Tok());
    clause.body = ParseBlock({"case", "end"}, BlockKind::Select, kErrExpectedEnd);
    // Saved first, because clause is moved into the list on the next line.
    bool wasElse = clause.isElse;
    s->cases.push_back(std::move(clause));
    // Case Else must be the last clause.
    if (wasElse && IsWord("case")) Fail(kErrExpectedEnd, Tok());
  }
  // Two errors are told apart: the text ended, or something other than Case follows the head.
  if (!IsWord("end")) Fail(Tok().kind == TokenKind::End ? kErrExpectedEnd : kErrExpectedCase, Tok());
  Next();
  ExpectWord("select", kErrExpectedSelect);
  ExpectStatementEnd();
  return s;
}

// Reads both For Each and the counting For. The loop count is raised only around the body, which
// makes Exit For valid there and nowhere else.
StmtPtr Parser::ParseFor() {
  const Token& head = Tok();
  Next();
  if (IsWord("each")) {
    StmtPtr s = NewStmt(Stmt::Kind::ForEach, head);
    Next();
    if (Tok().kind != TokenKind::Identifier || IsReserved(Tok().text)) Fail(kErrExpectedIdentifier, Tok());
    s->target = MakeName(Tok());
    Next();
    ExpectWord("in", kErrExpectedIn);
    s->value = ParseExpr();
    ExpectStatementEnd();
    ++loopFor_;
    s->body = ParseBlock({"next"}, BlockKind::For, kErrExpectedNext);
    --loopFor_;
    // Consumes the Next at which ParseBlock stopped.
    Next();
    ExpectStatementEnd();
    return s;
  }
  StmtPtr s = NewStmt(Stmt::Kind::For, head);
  if (Tok().kind != TokenKind::Identifier || IsReserved(Tok().text)) Fail(kErrExpectedIdentifier, Tok());
  s->target = MakeName(Tok());
  Next();
  // The loop variable must be a plain name. An array element or a member gets its own error here
  // instead of a missing equals sign.
  if (Tok().kind == TokenKind::LParen || Tok().kind == TokenKind::Dot) Fail(kErrInvalidForVariable, Tok());
  Expect(TokenKind::Equal, kErrExpectedEquals);
  s->value = ParseExpr();
  ExpectWord("to", kErrExpectedTo);
  s->limit = ParseExpr();
  // Without Step the pointer stays null, so the default step is left to whoever runs the loop.
  if (IsWord("step")) {
    Next();
    s->step = ParseExpr();
  }
  ExpectStatementEnd();
  ++loopFor_;
  s->body = ParseBlock({"next"}, BlockKind::For, kErrExpectedNext);
  --loopFor_;
  Next();
  // The loop variable may be repeated after Next. A different name isn't consumed and then fails
  // as text after the statement.
  if (Tok().kind == TokenKind::Identifier && Tok().text == s->target->name) Next();
  ExpectStatementEnd();
  return s;
}

// The condition may stand after Do or after Loop but not at both ends. With neither, condition
// stays null and the loop has no test of its own.
StmtPtr Parser::ParseDo() {
  StmtPtr s = NewStmt(Stmt::Kind::Do, Tok());
  Next();
  if (IsWord("while") || IsWord("until")) {
    s->until = IsWord("until");
    Next();
    s->condition = ParseExpr();
  }
  if (Tok().kind != TokenKind::Newline && Tok().kind != TokenKind::End) Fail(kErrExpectedWhileUntilEnd, Tok());
  ExpectStatementEnd();
  ++loopDo_;
  s->body = ParseBlock({"loop"}, BlockKind::Do, kErrExpectedLoop);
  --loopDo_;
  Next();
  if (IsWord("while") || IsWord("until")) {
    // A condition read at the head is still set here, so a second one is refused.
    if (s->condition) Fail(kErrExpectedEndOfStatement, Tok());
    s->until = IsWord("until");
    // Marks that the body runs once before the first test.
    s->conditionFirst = false;
    Next();
    s->condition = ParseExpr();
  }
  ExpectStatementEnd();
  return s;
}

// Leaves loopDo_ alone, so Exit Do isn't valid in a While loop unless a Do loop surrounds it.
StmtPtr Parser::ParseWhile() {
  StmtPtr s = NewStmt(Stmt::Kind::While, Tok());
  Next();
  s->condition = ParseExpr();
  ExpectStatementEnd();
  s->body = ParseBlock({"wend"}, BlockKind::While, kErrExpectedWend);
  Next();
  ExpectStatementEnd();
  return s;
}

// Checks the target against what surrounds the statement. The counts cover all open loops, so Exit
// Do is valid in a For that lies inside a Do, and Sub and Function must fit the procedure being
// read.
StmtPtr Parser::ParseExit() {
  StmtPtr s = NewStmt(Stmt::Kind::Exit, Tok());
  Next();
  const Token& w = Tok();
  if (IsWord("do") && loopDo_ > 0) s->exit = Stmt::Exit::Do;
  else if (IsWord("for") && loopFor_ > 0) s->exit = Stmt::Exit::For;
  else if (IsWord("sub") && proc_ && !proc_->isFunction) s->exit = Stmt::Exit::Sub;
  else if (IsWord("function") && proc_ && proc_->isFunction) s->exit = Stmt::Exit::Function;
  else Fail(kErrInvalidExit, w);
  Next();
  if (!IsWord("else")) ExpectStatementEnd();
  return s;
}

// Two forms exist: On Error Resume Next and On Error GoTo 0. GoTo is matched here directly, since
// CheckUnsupported would refuse the word.
StmtPtr Parser::ParseOnError() {
  const Token& head = Tok();
  Next();
  ExpectWord("error", kErrSyntax);
  if (IsWord("resume")) {
    Next();
    ExpectWord("next", kErrSyntax);
    StmtPtr s = NewStmt(Stmt::Kind::OnErrorResumeNext, head);
    if (!IsWord("else")) ExpectStatementEnd();
    return s;
  }
  if (IsWord("goto")) {
    Next();
    // The token's kind is tested first, because value is a number only in a Number token. Any
    // label or number other than Integer 0 is refused.
    if (Tok().kind != TokenKind::Number || Tok().value.RawInt() != 0 || Tok().value.Type() != VarType::Integer)
      Fail(kErrUnsupported, Tok(), "'GoTo' labels are not supported by this VBScript");
    Next();
    StmtPtr s = NewStmt(Stmt::Kind::OnErrorGoto0, head);
    if (!IsWord("else")) ExpectStatementEnd();
    return s;
  }
  Fail(kErrSyntax, Tok());
}

// Reads the target once as a full chain and lets the next token decide: an equals sign makes an
// assignment, the end of the statement a call, and anything else means arguments without
// parentheses. viaCall says that the word Call came first, which rules out assignments and bare
// arguments.
StmtPtr Parser::ParseCallOrAssign(bool viaCall) {
  const Token& head = Tok();
  bool isSet = !viaCall && IsWord("set");
  if (isSet) Next();
  if (Tok().kind != TokenKind::Identifier || IsReserved(Tok().text)) Fail(isSet || viaCall ? kErrExpectedIdentifier : kErrExpectedStatement, Tok());
  // Remembered so that the callee can be read a second time from here.
  size_t start = pos_;
  ExprPtr target = ParseChain(false);
  // The first equals sign assigns and later ones compare: a = b = c stores in a whether b equals
  // c.
  if (!viaCall && Tok().kind == TokenKind::Equal) {
    Next();
    // Parentheses on the left may follow only a name or a member, as in a(1) = x or o.p(1) = x.
    // With f(1)(2) = x the inner node is itself a Call, so it is refused.
    if (target->kind == Expr::Kind::Call && target->left->kind != Expr::Kind::Name && target->left->kind != Expr::Kind::Member)
      Fail(kErrIllegalAssignment, head);
    StmtPtr s = NewStmt(isSet ? Stmt::Kind::Set : Stmt::Kind::Assign, head);
    s->target = std::move(target);
    s->value = ParseExpr();
    if (!IsWord("else")) ExpectStatementEnd();
    return s;
  }
  if (isSet) Fail(kErrExpectedEquals, Tok());
  StmtPtr s = NewStmt(Stmt::Kind::Call, head);
  if (AtStatementEnd()) {
    if (target->kind == Expr::Kind::Call && !viaCall) {
      // Without Call, parentheses don't enclose an argument list: foo(1, 2) is an error. foo(1) is
      // allowed, and its argument is marked as a parenthesised expression, just as in foo (1).
      if (target->args.size() > 1) Fail(kErrParensOnSubCall, head);
      if (target->args.size() == 1) target->args[0]->parenthesized = true;
    }
    // A bare name such as foo is wrapped in a Call without arguments, so the target of a Call
    // statement is a Call node in every case.
    if (target->kind != Expr::Kind::Call) {
      ExprPtr call = NewExpr(Expr::Kind::Call, head);
      call->left = std::move(target);
      target = Deepened(std::move(call));
    }
    s->target = std::move(target);
    if (!IsWord("else")) ExpectStatementEnd();
    return s;
  }
  if (viaCall) Fail(kErrExpectedEndOfStatement, Tok());
  // Arguments without parentheses: read the callee again, leaving a final
  // parenthesised group to the first argument.
  pos_ = start;
  // For foo (1) + 2 the first reading took foo(1) as a call and stopped at the plus sign. This one
  // ends the callee at foo, so the argument is (1) + 2, that is 3.
  ExprPtr callee = ParseChain(true);
  ExprPtr call = NewExpr(Expr::Kind::Call, head);
  call->left = std::move(callee);
  for (;;) {
    // foo , 2 has an omitted first argument. After the last comma an expression is required.
    call->args.push_back(Tok().kind == TokenKind::Comma ? Omitted(Tok()) : ParseExpr());
    if (Tok().kind != TokenKind::Comma) break;
    Next();
  }
  s->target = Deepened(std::move(call));
  if (!IsWord("else")) ExpectStatementEnd();
  return s;
}

// Reads a name followed by any number of .member and (arguments) parts, each wrapping what came
// before: a.b(1) is a Call whose left is the Member b of a. With statementHead set, a final
// parenthesised group is left unread.
ExprPtr Parser::ParseChain(bool statementHead) {
  const Token& first = Tok();
  CheckUnsupported(first);
  ExprPtr e = MakeName(first);
  Next();
  for (;;) {
    if (Tok().kind == TokenKind::Dot) {
      Next();
      // Any word may follow a dot, reserved ones too, so a member can be called End or Next.
      if (Tok().kind != TokenKind::Identifier) Fail(kErrExpectedIdentifier, Tok());
      ExprPtr m = NewExpr(Expr::Kind::Member, Tok());
      m->name = Tok().text;
      m->spelling = Tok().spelling;
      m->left = std::move(e);
      e = Deepened(std::move(m));
      Next();
      continue;
    }
    if (Tok().kind == TokenKind::LParen) {
      size_t open = pos_;
      ExprPtr c = NewExpr(Expr::Kind::Call, Tok());
      Next();
      ParseArgs(c->args);
      // Whether the group is the final one shows only after it has been read. In foo(1).bar (2)
      // the first group is followed by a dot and kept; after the second one pos_ returns to its
      // parenthesis and the parsed arguments are discarded.
      if (statementHead && Tok().kind != TokenKind::Dot && Tok().kind != TokenKind::LParen) {
        pos_ = open;
        return e;
      }
      c->left = std::move(e);
      e = Deepened(std::move(c));
      continue;
    }
    return e;
  }
}

void Parser::ParseArgs(std::vector<ExprPtr>& args) {
  // After '(' up to and with ')'.
  if (Tok().kind == TokenKind::RParen) {
    // f() has no arguments at all, whereas f(, ) has two omitted ones.
    Next();
    return;
  }
  for (;;) {
    // An argument left out: f(a, , c), f(, b), f(a, ).
    bool left = Tok().kind == TokenKind::Comma || (Tok().kind == TokenKind::RParen && !args.empty());
    args.push_back(left ? Omitted(Tok()) : ParseExpr());
    if (Tok().kind == TokenKind::Comma) {
      Next();
      continue;
    }
    Expect(TokenKind::RParen, kErrExpectedRParen);
    return;
  }
}

ExprPtr Parser::ParseExpr() {
  DepthGuard guard(depth_, kMaxNesting, Tok());
  return ParseBinaryLevel(0);
}

// Each call handles the operators of one level and reads its operands one level higher, so a
// higher level binds tighter. 2 + 3 * 4 takes 2 at level 8 and gets 3 * 4 as a finished right
// operand. The loops make operators of one level group from the left: 10 - 4 - 3 is (10 - 4) - 3,
// or 3.
ExprPtr Parser::ParseBinaryLevel(int level) {
  // 0 Imp, 1 Eqv, 2 Xor, 3 Or, 4 And; Not sits between And and comparisons.
  static const struct {
    const char* word;
    BinaryOp op;
  } kLogical[] = {{"imp", BinaryOp::Imp}, {"eqv", BinaryOp::Eqv}, {"xor", BinaryOp::Xor},
                  {"or", BinaryOp::Or}, {"and", BinaryOp::And}};
  if (level < 5) {
    ExprPtr left = ParseBinaryLevel(level + 1);
    while (IsWord(kLogical[level].word)) {
      Next();
      left = NewBinary(kLogical[level].op, std::move(left), ParseBinaryLevel(level + 1));
    }
    return left;
  }
  if (level == 5) return ParseNot();
  if (level == 6) {  // comparisons and Is
    ExprPtr left = ParseBinaryLevel(7);
    // All comparisons and Is share one level and group from the left: 3 > 2 > 1 first gives True,
    // which is -1, and -1 > 1 is False.
    for (;;) {
      if (IsComparison(Tok().kind)) {
        BinaryOp op = ComparisonOp(Tok().kind);
        Next();
        left = NewBinary(op, std::move(left), ParseBinaryLevel(7));
      } else if (IsWord("is")) {
        Next();
        left = NewBinary(BinaryOp::Is, std::move(left), ParseBinaryLevel(7));
      } else {
        return left;
      }
    }
  }
  if (level == 7) {  // &
    // & binds looser than +, so "a" & 1 + 2 joins "a" with 3.
    ExprPtr left = ParseBinaryLevel(8);
    while (Tok().kind == TokenKind::Ampersand) {
      Next();
      left = NewBinary(BinaryOp::Concat, std::move(left), ParseBinaryLevel(8));
    }
    return left;
  }
  if (level == 8) {  // + -
    ExprPtr left = ParseBinaryLevel(9);
    while (Tok().kind == TokenKind::Plus || Tok().kind == TokenKind::Minus) {
      BinaryOp op = Tok().kind == TokenKind::Plus ? BinaryOp::Add : BinaryOp::Sub;
      Next();
      left = NewBinary(op, std::move(left), ParseBinaryLevel(9));
    }
    return left;
  }
  if (level == 9) {  // Mod
    // Mod binds looser than the multiplication signs: 10 Mod 3 * 2 is 10 Mod 6, or 4.
    ExprPtr left = ParseBinaryLevel(10);
    while (IsWord("mod")) {
      Next();
      left = NewBinary(BinaryOp::Mod, std::move(left), ParseBinaryLevel(10));
    }
    return left;
  }
  if (level == 10) {  // backslash
    ExprPtr left = ParseBinaryLevel(11);
    while (Tok().kind == TokenKind::Backslash) {
      Next();
      left = NewBinary(BinaryOp::IntDiv, std::move(left), ParseBinaryLevel(11));
    }
    return left;
  }
  // * /
  ExprPtr left = ParsePower();
  while (Tok().kind == TokenKind::Star || Tok().kind == TokenKind::Slash) {
    BinaryOp op = Tok().kind == TokenKind::Star ? BinaryOp::Mul : BinaryOp::Div;
    Next();
    left = NewBinary(op, std::move(left), ParsePower());
  }
  return left;
}

// Not takes a whole comparison as its operand, so Not a = b means Not (a = b).
ExprPtr Parser::ParseNot() {
  if (IsWord("not")) {
    // Not Not a calls this method again without passing ParseExpr, so the recursion needs its own
    // guard.
    DepthGuard guard(depth_, kMaxNesting, Tok());
    ExprPtr e = NewExpr(Expr::Kind::Unary, Tok());
    Next();
    // Unary nodes stand for both Not and the minus sign, and negate tells them apart.
    e->negate = false;
    e->left = ParseNot();
    return Deepened(std::move(e));
  }
  return ParseBinaryLevel(6);
}

ExprPtr Parser::ParseNegation() {
  // A sign binds tighter than ^: -3 ^ 2 is 9, 2 ^ -1 is 0.5.
  if (Tok().kind == TokenKind::Minus || Tok().kind == TokenKind::Plus) {
    DepthGuard guard(depth_, kMaxNesting, Tok());
    const Token& at = Tok();
    bool minus = at.kind == TokenKind::Minus;
    Next();
    ExprPtr operand = ParseNegation();
    // A plus sign is dropped and the operand returned unchanged.
    if (!minus) return operand;
    ExprPtr e = NewExpr(Expr::Kind::Unary, at);
    e->negate = true;
    e->left = std::move(operand);
    return Deepened(std::move(e));
  }
  return ParsePrimary();
}

// Powers group from the left: 2 ^ 3 ^ 2 is (2 ^ 3) ^ 2, or 64.
ExprPtr Parser::ParsePower() {
  ExprPtr left = ParseNegation();
  while (Tok().kind == TokenKind::Caret) {
    Next();
    left = NewBinary(BinaryOp::Pow, std::move(left), ParseNegation());
  }
  return left;
}

// Reads the smallest part of an expression: a literal, a group in parentheses, a constant word, or
// a name chain. The order for words matters: unsupported constructs get their own message, then
// the constant words are taken, and only then are the other reserved words refused.
ExprPtr Parser::ParsePrimary() {
  const Token& t = Tok();
  switch (t.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Date: {
      ExprPtr e = NewExpr(Expr::Kind::Literal, t);
      e->value = t.value;
      // The comparison rules in Apply treat numbers and strings written in the text differently
      // from computed ones, so the node records which it is. A date sets neither flag.
      e->numericLiteral = t.kind == TokenKind::Number;
      e->stringLiteral = t.kind == TokenKind::String;
      Next();
      return e;
    }
    case TokenKind::LParen: {
      DepthGuard guard(depth_, kMaxNesting, t);
      Next();
      // Starts at the loosest level, as ParseExpr does, but without its guard, since this case has
      // already counted a level.
      ExprPtr e = ParseBinaryLevel(0);
      Expect(TokenKind::RParen, kErrExpectedRParen);
      // Parentheses add no node of their own, only this mark on the inner expression.
      e->parenthesized = true;
      return e;
    }
    case TokenKind::Identifier: {
      CheckUnsupported(t);
      const std::string& w = t.text;
      if (w == "true" || w == "false" || w == "empty" || w == "null" || w == "nothing") {
        ExprPtr e = NewExpr(Expr::Kind::Literal, t);
        // empty has no branch here, so its value stays as the node was created.
        if (w == "true") e->value = Variant::Boolean(true);
        else if (w == "false") e->value = Variant::Boolean(false);
        else if (w == "null") e->value = Variant::Null();
        else if (w == "nothing") e->value = Variant::Object(nullptr);
        Next();
        return e;
      }
      if (IsReserved(w)) Fail(kErrExpectedExpression, t);
      // Inside an expression, parentheses after a name are its arguments, so the chain keeps a
      // final group.
      return ParseChain(false);
    }
    default: Fail(kErrExpectedExpression, t);
  }
}

}  // namespace vbs
