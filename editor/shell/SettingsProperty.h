#pragma once
// One row of a settings page's property grid: found again by its data
// number, named and grouped by string ids, holding the value being edited.
#include <string>
#include <vector>

struct CSettingsProperty {
  enum class Kind { Bool, Int, Colour, Choice, Folder, Program };
  int data = 0;
  int group = 0;  // string id of the group; 0 = unnamed
  int name = 0;   // string id of the name
  Kind kind = Kind::Int;
  int value = 0;             // Bool: -1 on, 0 off; Int; Colour: 0x00BBGGRR
  std::string text;          // Choice, Folder, Program
  std::vector<std::string> options;  // Choice

  // The row with this data number; null when there is none.
  static CSettingsProperty* Find(std::vector<CSettingsProperty>& rows, int data);
};
