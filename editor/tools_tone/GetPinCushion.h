#pragma once
// The lens tool's calibration files as the shell loads them at start.
#include <string>

class CGetPinCushion {
 public:
  explicit CGetPinCushion(std::string programFolder) : folder_(std::move(programFolder)) {}
  // "<program folder>/<name>.kx" as the current lens curve; FALSE on an
  // empty name or a missing file.
  int ReadCalCurve(const char* name);
  // "<program folder>/<name>.ckx" as the current colour-border table.
  int ReadCalTable(const char* name);

 private:
  int Find(const char* name, const char* ext, std::string* path) const;
  std::string folder_;
  std::string curve_;
  std::string table_;
};
