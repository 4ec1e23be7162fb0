#pragma once
// Runs a Python oracle (/usr/bin/python3 with numpy) on a grid written to
// a temporary file; the oracle prints its result to standard output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/editor/view/UndoFixtures.h"
#include "tests/support/TestEnv.h"

namespace oracle {

constexpr const char* kPython = "/usr/bin/python3";

inline bool HavePython() {
  std::vector<uint8_t> out;
  return testenv::RunTool({kPython, "-c", "import numpy"}, &out) == 0;
}

#define KALVERO_REQUIRE_NUMPY() \
  if (!oracle::HavePython()) KALVERO_SKIP(testenv::SkipKind::kTool) << "no python3-numpy"

// Writes the grid (rows top first, blue green red) to a file; its path.
inline std::string WriteGrid(const undofix::Grid& g, const std::string& name) {
  const std::string path = testenv::TempDir() + "/" + name;
  testenv::WriteBytes(path, g.px);
  return path;
}

inline std::string Run(const char* script, const std::vector<std::string>& args) {
  std::vector<std::string> argv{kPython, "-c", script};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<uint8_t> out;
  EXPECT_EQ(testenv::RunTool(argv, &out), 0);
  return std::string(out.begin(), out.end());
}

}  // namespace oracle
