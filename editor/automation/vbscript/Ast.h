#pragma once
// The syntax tree of a VBScript program. Every node keeps the 1-based line
// and column of its first token. Name nodes carry a cache the interpreter
// fills the first time it resolves them.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/automation/vbscript/Operators.h"
#include "editor/automation/vbscript/Variant.h"

namespace vbs {

struct Procedure;

// What a name stands for, found at its first use.
struct Binding {
  enum class Kind { Unresolved, Local, Global, ReturnValue, Procedure, Constant, Builtin, Member, Item, Err };
  Kind kind = Kind::Unresolved;
  int index = 0;            // slot, constant, builtin or item number
  Procedure* proc = nullptr;
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum class Kind {
    Literal,  // value
    Name,     // name
    Member,   // object.name
    Call,     // callee(args): a call or an index
    Unary,    // Negate or Not of left
    Binary,   // left op right
  };
  Kind kind;
  int line = 0;
  int column = 0;
  Variant value;
  bool numericLiteral = false;  // a number written in the text
  bool stringLiteral = false;   // a string written in the text
  bool omitted = false;         // Literal: an argument left out, f(a, , c)
  bool parenthesized = false;   // written as (expr): passed by value
  std::string name;             // lower-case
  std::string spelling;         // as written
  BinaryOp op = BinaryOp::Add;
  bool negate = false;          // Unary: true for -, false for Not
  ExprPtr left, right;          // Member: left is the object; Call: left is the callee
  std::vector<ExprPtr> args;
  int depth = 1;                // height of the tree below, this node included
  mutable Binding binding;
};

struct Stmt;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

struct DimItem {
  std::string name;
  std::string spelling;
  int line = 0, column = 0;
  bool isArray = false;            // Dim a() or a(n)
  std::vector<ExprPtr> bounds;     // empty for a dynamic array
  ExprPtr target;                  // ReDim: the variable's name node
};

struct CaseTest {
  enum class Kind { Value, Range, Is } kind = Kind::Value;
  BinaryOp op = BinaryOp::Eq;
  ExprPtr value, upper;
};

struct CaseClause {
  bool isElse = false;
  std::vector<CaseTest> tests;
  Block body;
};

struct IfBranch {
  ExprPtr condition;
  Block body;
};

struct Stmt {
  enum class Kind {
    Assign, Set, Call, Dim, ReDim, Erase, Const, If, Select, For, ForEach, Do, While, Exit,
    OnErrorResumeNext, OnErrorGoto0, Randomize,
  };
  enum class Exit { Do, For, Sub, Function };
  Kind kind;
  int line = 0;
  int column = 0;
  ExprPtr target;   // Assign/Set/Call/Erase target; For/ForEach variable
  ExprPtr value;    // Assign/Set value; For start; ForEach collection; Select subject; Randomize seed
  ExprPtr limit;    // For end
  ExprPtr step;     // For step, may be null
  ExprPtr condition;  // Do/While; null for an endless Do
  bool conditionFirst = true;   // Do While ... Loop against Do ... Loop While
  bool until = false;
  bool preserve = false;
  Exit exit = Exit::Do;
  std::vector<DimItem> dims;     // Dim, ReDim, Const (bounds[0] is the value)
  std::vector<IfBranch> branches;
  Block elseBody;
  bool hasElse = false;
  std::vector<CaseClause> cases;
  Block body;
};

struct Param {
  std::string name;
  bool byRef = true;
};

struct Procedure {
  std::string name;       // lower-case
  std::string spelling;
  bool isFunction = false;
  int line = 0;
  std::vector<Param> params;
  Block body;
  // Slots: the parameters first, then the names declared inside.
  std::unordered_map<std::string, int> locals;
  std::vector<bool> constant;
  int SlotCount() const { return int(constant.size()); }
};

struct Program {
  bool optionExplicit = false;
  Block global;
  std::vector<std::unique_ptr<Procedure>> procedures;
  std::unordered_map<std::string, Procedure*> byName;
  // Names declared by the global code (Dim, ReDim, Const), in order.
  std::vector<std::string> globals;
  std::vector<bool> globalConstant;
};

}  // namespace vbs
