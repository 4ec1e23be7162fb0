#pragma once
// Kvshow's command line: the list file and flags in any order. A flag is a
// parameter of the form [/-][tTsSnNeEiI][+-]?[0-9]* (so "/home/u/a.txt" is
// a path); its number is read as atoi does and clamped by the setting.
#include <string>
#include <vector>

#include "viewer/ShowSettings.h"

class CShowCommandLineInfo {
 public:
  explicit CShowCommandLineInfo(ShowSettings* settings) : settings_(settings) {}

  static bool IsFlag(const std::string& param);
  // param without its prefix for flags.
  void ParseParam(const std::string& param, bool flag, bool last);
  void Parse(const std::vector<std::string>& args);

  std::string m_FileName;  // the first parameter that is not a flag

 private:
  ShowSettings* settings_;
};
