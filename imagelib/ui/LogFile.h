#pragma once
// Append-only text log: every Append opens the file, writes one line
// "<milliseconds of the monotonic clock>:<text>" and closes it again, so
// nothing is buffered between lines.
#include <string>

class CLogFile {
 public:
  CLogFile() = default;
  virtual ~CLogFile();

  // Removes the file when it exists and remembers the path. Returns 1.
  int NewFile(const std::string& path);
  // 0 when no path is set or the file can't be opened or written; else 1.
  int Append(const std::string& text);

  const std::string& Path() const { return m_Path; }

 private:
  std::string m_Path;
};
