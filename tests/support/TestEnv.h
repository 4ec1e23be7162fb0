#pragma once
// Helpers shared by all test programs.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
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

// KALVERO_STRICT=1: a missing corpus, oracle or system feature fails the
// test instead of skipping it.
bool Strict();

// The first of the programs not found on PATH; empty when all are there.
std::string MissingTool(std::initializer_list<const char*> names);

// Why a test is skipped. Every skip goes through KALVERO_SKIP, which fails
// the test in strict mode unless it is kNotHere.
enum class SkipKind {
  kCorpus,   // the image corpus is not there
  kTool,     // an oracle program, package, locale or font is missing
  kSystem,   // the machine can't do it (mount, screen, second file system)
  kNotHere,  // the test does not apply to this run (a stage another test
             // starts, a processor feature, running as root)
};
// The label a skip message starts with ("corpus not found: ", ...).
const char* SkipLabel(SkipKind kind);
// The result a skip of this kind gives now: a skip, or a fatal failure in
// strict mode.
::testing::TestPartResult::Type SkipResult(SkipKind kind);

// Skips the current test (fails it in strict mode); a message can follow:
//   KALVERO_SKIP(testenv::SkipKind::kTool) << "ffmpeg";
#define KALVERO_SKIP(kind)                                                           \
  return ::testing::internal::AssertHelper(testenv::SkipResult(kind), __FILE__, __LINE__, "") = \
             ::testing::Message() << testenv::SkipLabel(kind)

// Skips the current test (fails it in strict mode) for a missing input.
#define KALVERO_SKIP_MISSING(what) KALVERO_SKIP(testenv::SkipKind::kTool) << (what)

// Use as the first statements of a test that needs them:
//   KALVERO_REQUIRE_CORPUS();
//   KALVERO_REQUIRE_TOOL(testenv::tools::kMagick, testenv::tools::kDjpeg);
#define KALVERO_REQUIRE_CORPUS()                                                          \
  do {                                                                                    \
    if (testenv::CorpusDir().empty()) KALVERO_SKIP(testenv::SkipKind::kCorpus) << "corpus"; \
  } while (0)
#define KALVERO_REQUIRE_TOOL(...)                                           \
  do {                                                                      \
    const std::string missing_tool_ = testenv::MissingTool({__VA_ARGS__}); \
    if (!missing_tool_.empty()) KALVERO_SKIP_MISSING(missing_tool_);        \
  } while (0)

// LeakSanitizer's suppressions for every test program: what a library keeps
// for the whole process. fontconfig (which only Qt calls) leaks the text of
// a user folder's path (its XDG folders in the test's home) when the path is
// long; its frames carry no frame pointers, so the library is named. A
// program with suppressions of its own defines __lsan_default_suppressions
// with these first; the others get them from the shared main().
#define KALVERO_LSAN_SUPPRESSIONS "leak:libfontconfig.so\n"

// Puts the environment back after every test as it was before it. A test
// that left it changed (other than through this support code) is named on
// the error output, and EnvironmentLeftChanged() turns true.
void KeepEnvironment();
bool EnvironmentLeftChanged();

// Appends every skipped test (whatever skipped it) with its message to the
// file KALVERO_SKIP_LOG names, for the summary at the end of "make test".
void RecordSkips();

// The bound of a wait on an event (QTest::qWaitFor): reached only when the
// event never comes, never by a slow machine.
inline constexpr int kHangMs = 120000;

// A fresh temporary folder for this test program, removed at exit.
std::string TempDir();
// Removes it now: for a child process that ends by _exit, which runs no
// exit handler.
void RemoveTempDir();

// Sets (value non-null) or unsets an environment variable for a scope and
// puts back what was there before, set or not.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_;
};
// TempDir()/name, its folders made.
std::string TempPath(const std::string& name);
// The folder TempDir()/name, made if needed.
std::string TempFolder(const std::string& name);
// Writes bytes to TempPath(name) and returns the path.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes);

// Files below dir (recursively) whose names end with one of the extensions
// (case-insensitive, with the dot), sorted.
std::vector<std::string> ListFiles(const std::string& dir, const std::vector<std::string>& exts);
// The names of the entries of one folder (not below it).
std::set<std::string> EntryNames(const std::string& dir);

// Runs a program with an argument vector (no shell); returns its exit code and
// fills out with its standard output. -1 when it can't be started.
int RunTool(const std::vector<std::string>& argv, std::vector<uint8_t>* out = nullptr);

// True when the program can be found on PATH.
bool HaveTool(const std::string& name);

std::vector<uint8_t> ReadBytes(const std::string& path);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& data);

// Milliseconds of processor time this process has used, all its threads:
// the program's own work, which other programs' load does not stretch (a
// wall-clock bound on it would fail on a busy machine).
int64_t ProcessCpuMs();

// Switches LC_NUMERIC to a German (decimal-comma) locale, made with
// localedef into the temporary folder when the system has none; false when
// neither works. The caller restores the old locale; LOCPATH, which points
// at the made one, is put back when the test ends.
bool UseDecimalComma();
// Switches LC_COLLATE to the UTF-8 locale base ("de_DE", "en_US") the same
// way; the caller restores the old one.
bool UseCollation(const std::string& base);

}  // namespace testenv
