#pragma once
// Helpers of the program's text files (INI files, tables, line lists):
// bytes in and out through plat::File, numbers in the C locale whatever the
// process locale is.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace textio {

// The whole file; false when it can't be opened or read.
bool ReadTextFile(const char* path, std::string* out);
// Writes beside the target and renames over it; false (old file kept) when
// the file can't be created or written.
bool WriteTextFile(const char* path, std::string_view data);

// Splits data into pieces that end after each LF; a line longer than
// maxPiece characters (LF included) arrives as several pieces. The last
// piece has no LF when the data doesn't end with one.
std::vector<std::string_view> SplitPieces(std::string_view data, size_t maxPiece = std::string_view::npos);

// The line without its line end: cut at the first CR, LF or NUL.
std::string_view CutLineEnd(std::string_view line);

// As the C library's atof / atoi read a text in the C locale: leading white
// space skipped, as much of a number as there is, 0 for no number. Integers
// are clamped to the int range.
double TextToDouble(const char* text);
int TextToInt(const char* text);
// "%lf" in the C locale: six decimals, "." as the point.
std::string FormatDouble(double value);
// printf in the C locale, whatever the process locale is.
std::string FormatC(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Two UTF-8 texts equal but for case, of every letter ("Ärger" and "ärger").
bool SameTextNoCase(std::string_view a, std::string_view b);

}  // namespace textio
