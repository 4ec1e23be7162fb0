/*
 * Adds stamped lines to a text file; NewFile only removes the old file and keeps the path, and the
 * first successful Append creates the new one.
 */
#include "imagelib/ui/LogFile.h"

#include <chrono>
#include <cstdio>

CLogFile::~CLogFile() = default;

int CLogFile::NewFile(const std::string& path) {
  std::remove(path.c_str());
  m_Path = path;
  return 1;
}

int CLogFile::Append(const std::string& text) {
  if (m_Path.empty()) return 0;
  std::FILE* f = std::fopen(m_Path.c_str(), "a");
  if (!f) return 0;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  const bool ok = std::fprintf(f, "%u:%s\n", unsigned(ms.count()), text.c_str()) >= 0;
  // fclose comes first in the test so that the file is closed even after a failed write.
  return (std::fclose(f) == 0 && ok) ? 1 : 0;
}
