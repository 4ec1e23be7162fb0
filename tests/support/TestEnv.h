#pragma once
// Helpers shared by all test programs.
#include <string>
#include <vector>
#include <cstdint>

namespace testenv {

// Root of the third-party image corpus (KALVERO_CORPUS, default ../shared/corpus
// seen from the source tree). Empty when it is absent.
std::string CorpusDir();

// Skips the current test when the corpus is absent. Use as
//   KALVERO_REQUIRE_CORPUS();
#define KALVERO_REQUIRE_CORPUS()                                   \
  do {                                                             \
    if (testenv::CorpusDir().empty()) GTEST_SKIP() << "no corpus"; \
  } while (0)

// A fresh temporary folder for this test program, removed at exit.
std::string TempDir();

// Files below dir (recursively) whose names end with one of the extensions
// (case-insensitive, with the dot), sorted.
std::vector<std::string> ListFiles(const std::string& dir, const std::vector<std::string>& exts);

// Runs a program with an argument vector (no shell); returns its exit code and
// fills out with its standard output. -1 when it can't be started.
int RunTool(const std::vector<std::string>& argv, std::vector<uint8_t>* out = nullptr);

// True when the program can be found on PATH.
bool HaveTool(const std::string& name);

std::vector<uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& data);

// Switches LC_NUMERIC to a German (decimal-comma) locale, made with
// localedef into the temporary folder when the system has none; false when
// neither works. The caller restores the old locale.
bool UseDecimalComma();

}  // namespace testenv
