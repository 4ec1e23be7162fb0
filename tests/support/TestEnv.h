#pragma once
// Helpers shared by all test programs.
#include <initializer_list>
#include <string>
#include <vector>
#include <cstdint>

namespace testenv {

// Root of the third-party image corpus (KALVERO_CORPUS, default ../shared/corpus
// seen from the source tree). Empty when it is absent.
std::string CorpusDir();

// The oracle programs, by their Debian names.
namespace tools {
inline constexpr char kMagick[] = "convert-im6.q16";  // ImageMagick 6
inline constexpr char kExiftool[] = "exiftool";
inline constexpr char kDjpeg[] = "djpeg";
inline constexpr char kCjpeg[] = "cjpeg";
inline constexpr char kJpegtran[] = "jpegtran";
inline constexpr char kTiffinfo[] = "tiffinfo";
inline constexpr char kTiffcp[] = "tiffcp";
inline constexpr char kOpjDecompress[] = "opj_decompress";
inline constexpr char kTiffset[] = "tiffset";
inline constexpr char kIdentify[] = "identify-im6.q16";
inline constexpr char kScanimage[] = "scanimage";
inline constexpr char kFind[] = "find";
inline constexpr char kSort[] = "sort";
inline constexpr char kLocaledef[] = "localedef";
inline constexpr char kXorriso[] = "xorriso";
inline constexpr char kIsoinfo[] = "isoinfo";  // genisoimage
inline constexpr char kOd[] = "od";
inline constexpr char kPdfinfo[] = "pdfinfo";
inline constexpr char kPdftoppm[] = "pdftoppm";
}  // namespace tools

// KALVERO_STRICT=1: a missing corpus or oracle fails the test instead of
// skipping it.
bool Strict();

// The first of the programs not found on PATH; empty when all are there.
std::string MissingTool(std::initializer_list<const char*> names);

// Skips the current test (fails it in strict mode) for a missing input.
#define KALVERO_SKIP_MISSING(what)                                          \
  do {                                                                      \
    if (testenv::Strict()) FAIL() << "missing " << (what) << " (strict)"; \
    GTEST_SKIP() << "missing " << (what);                                 \
  } while (0)

// Use as the first statements of a test that needs them:
//   KALVERO_REQUIRE_CORPUS();
//   KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kDjpeg);
#define KALVERO_REQUIRE_CORPUS()                                     \
  do {                                                               \
    if (testenv::CorpusDir().empty()) KALVERO_SKIP_MISSING("corpus"); \
  } while (0)
#define KALVERO_REQUIRE_TOOL(...)                                           \
  do {                                                                      \
    const std::string missing_tool_ = testenv::MissingTool({__VA_ARGS__}); \
    if (!missing_tool_.empty()) KALVERO_SKIP_MISSING(missing_tool_);        \
  } while (0)

// A fresh temporary folder for this test program, removed at exit.
std::string TempDir();
// TempDir()/name, its folders made.
std::string TempPath(const std::string& name);
// The folder TempDir()/name, made if needed.
std::string TempFolder(const std::string& name);
// Writes bytes to TempPath(name) and returns the path.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes);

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
