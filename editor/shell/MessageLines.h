#pragma once
// A list of names or failures for a message box that fits the screen: the
// first lines, each cut in its middle when long, then "and N more".
#include <cstddef>
#include <string>
#include <vector>

constexpr size_t kMessageLines = 10;
constexpr size_t kMessageLineWidth = 160;  // characters

// The lines joined with "\n": at most `most` of them, each of more than
// `width` characters shortened to that many with "…" in its middle, then
// the line "and N more" (string 62104) for the rest.
std::string MessageLines(const std::vector<std::string>& lines, size_t most = kMessageLines,
                         size_t width = kMessageLineWidth);
