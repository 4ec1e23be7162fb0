#pragma once
// Small image files for the shell's file helpers, made with ImageMagick and
// tagged with exiftool.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/TestEnv.h"

namespace shelltest {

// A fresh path in the test program's temporary folder.
inline std::string FreshPath(const std::string& name) {
  static int serial = 0;
  const std::string dir = testenv::TempDir() + "/s" + std::to_string(++serial);
  ::mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

// convert-im6.q16 with the given arguments and the output path last.
inline bool MakeImage(const std::vector<std::string>& args, const std::string& path) {
  std::vector<std::string> argv{testenv::tools::kMagick};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(path);
  return testenv::RunTool(argv) == 0;
}

// exiftool -overwrite_original with the given assignments.
inline bool Tag(const std::string& path, const std::vector<std::string>& assignments) {
  std::vector<std::string> argv{testenv::tools::kExiftool, "-q", "-q", "-overwrite_original"};
  argv.insert(argv.end(), assignments.begin(), assignments.end());
  argv.push_back(path);
  return testenv::RunTool(argv) == 0;
}

// exiftool -n -s3 of one tag ("" when it is missing).
inline std::string ReadTagText(const std::string& path, const std::string& tag) {
  std::vector<uint8_t> out;
  testenv::RunTool({testenv::tools::kExiftool, "-n", "-s3", "-" + tag, path}, &out);
  std::string s(out.begin(), out.end());
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace shelltest
