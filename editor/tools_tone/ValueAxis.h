#pragma once
// One value of a tool dialog on its slider and edit: the slider position
// (inverted: base - value; otherwise the value itself), the text the edit
// shows and the typed text it takes, all within the field's range.
#include <string>

#include "editor/shell/ToolParams.h"

// The integer that starts text (spaces and a sign allowed); false without one.
bool ReadEditInt(const std::string& text, int& out);
// The decimal number that starts text times 100, truncated toward zero.
bool ReadEditHundredths(const std::string& text, int& out);
// "%d" and "%.2f" of v / 100 in the C locale.
std::string IntText(int v);
std::string HundredthsText(int v);

struct CValueAxis {
  enum class Text { Int, Hundredths };

  const ToolField& field;
  bool inverted = true;
  int base = 0;          // position = base - value when inverted
  Text text = Text::Int;
  int textOffset = 0;    // the edit shows value + textOffset

  int Pos(int value) const { return inverted ? base - value : value; }
  int FromPos(int pos) const { return ClampField(field, inverted ? base - pos : pos); }
  std::string Show(int value) const;
  // The typed text as a value: false (value untouched) outside the range.
  bool Take(const std::string& typed, int& value) const;
};
