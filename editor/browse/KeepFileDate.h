#pragma once
// Captures a file's modification and access times before a rewrite and
// gives them back after it.
#include <ctime>
#include <string>

class CKeepFileDate {
 public:
  explicit CKeepFileDate(const char* path);
  bool Captured() const { return captured_; }
  // True when the times were set back.
  bool Restore();

 private:
  std::string path_;
  bool captured_ = false;
  timespec access_{};
  timespec modify_{};
};
