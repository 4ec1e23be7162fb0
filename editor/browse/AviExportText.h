#pragma once
// The messages of the AVI tools' exports and pages (string table ids) and
// the small path helpers they share.
#include <string>
#include <vector>

#include "platform/StringTable.h"

namespace exporttext {
constexpr int kNotCreated = 63101;    // file
constexpr int kFrameFailed = 63102;   // frame, frames, file
constexpr int kNotCompleted = 63103;  // file
constexpr int kTileFailed = 63104;    // tile, file
constexpr int kPageFailed = 63105;    // file
constexpr int kBadValues = 63106;
constexpr int kNeedNumber = 63107;  // field name
constexpr int kNeedSpeed = 63108;   // field name

// The string's text with its arguments.
std::string Text(int id, const std::vector<plat::FormatArg>& args);
// Sets *failure (when given) to the text and gives 0.
int Fail(std::string* failure, int id, const std::vector<plat::FormatArg>& args);
// The part after the last '/'.
std::string FileNameOf(const std::string& path);
// The path without the extension of its file name ("/a/b.c.htm" -> "/a/b.c").
std::string WithoutExtension(const std::string& path);
}  // namespace exporttext
