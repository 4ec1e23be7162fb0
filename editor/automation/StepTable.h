#pragma once
// The step language: per code (0..34) the string id of its name words, how
// many name words a parser drops, whether it needs the decoded image,
// whether only the batch runner carries it out, the tool whose parameter
// struct its fields come from, and the fields in text order. The writer,
// the parser and the interpreters all read this one table.
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "editor/shell/ToolParams.h"

// How a field is written and read.
enum class StepForm {
  Int,       // "%d"
  Real,      // "%.2f" (an int argument writes "%d", a text as given)
  Lettered,  // a letter right before "%d", e.g. "R12"
  Quoted,    // a text between double quotes
  Word,      // one run of non-blank characters; may be missing
  UpToBar,   // a text up to the first "|"; the next field follows the bar
  Rest,      // everything after the separating blanks up to the line's end
};

struct StepField {
  const char* name;   // the field's name in the tool's table, else the step's own
  StepForm form;
  char letter;        // Lettered: the letter
  double scale;       // step value = tool value * scale + offset
  int offset;
  double lo, hi;      // a number's range when the tool's table has no such field
  bool optional;      // may be missing from the text (the texts always may)
};

struct StepDef {
  int code;
  int nameId;         // string id of the name words
  int skip;           // name words a parser reads and drops
  bool needsImage;    // the batch decodes the file for it
  bool batchOnly;     // the macro player skips it
  const char* tool;   // CToolInfo::id of the tool whose fields these are, "" none
  const char* suffix; // written after the fields (" cm"), "" none
  std::span<const StepField> fields;
};

constexpr int kStepCodes = 35;
// A step line is at most this long, code and blank included.
constexpr size_t kStepLineMax = 259;

// The definition of a code 0..34, null for any other.
const StepDef* FindStepDef(int code);
// The tool of a definition (from the program's tool registry), null when
// it names none or an unknown one.
const CToolInfo* StepTool(const StepDef& def);

// A value written into a step text.
using StepArg = std::variant<int, double, std::string>;

// The step text of code from the arguments in table order (missing ones
// write nothing). Empty for an unknown code.
std::string FormatStep(int code, const std::vector<StepArg>& args);

// One parsed field: the text read and its numeric readings (0 when none).
struct StepValue {
  std::string text;
  int num = 0;
  double real = 0;
  bool present = false;  // the text supplied the field
  bool number = false;   // the whole field reads as a decimal number
};
// The fields of a step text by the table (name words dropped). A field the
// text does not supply reads empty, 0.
std::vector<StepValue> ParseStep(int code, std::string_view text);

// The range a number field of def takes in a step text: the tool's range
// through scale and offset, else the field's own.
void StepFieldRange(const StepDef& def, const StepField& field, double& lo, double& hi);

// Empty when the step text of code supplies every field it needs, each
// number whole and within its range; else what is wrong with it.
std::string CheckStep(int code, std::string_view text);

// The text of the step's name words from the string table.
std::string StepName(int code);

// The arguments of code's step taken from a tool's values: each field the
// tool's table holds is its member times scale plus offset; the others are
// 0 (numbers) or empty (texts) for the caller to fill.
template <class V>
std::vector<StepArg> StepArgsFromTool(int code, const CToolDecl<V>& decl, V values) {
  std::vector<StepArg> args;
  const StepDef* def = FindStepDef(code);
  if (!def) return args;
  for (const StepField& f : def->fields) {
    const int* member = decl.Member(values, f.name);
    const bool number = f.form == StepForm::Int || f.form == StepForm::Real || f.form == StepForm::Lettered;
    if (!member)
      args.emplace_back(number ? StepArg(0) : StepArg(std::string()));
    else if (f.scale != 1)
      args.emplace_back(*member * f.scale + f.offset);
    else
      args.emplace_back(*member + f.offset);
  }
  return args;
}
