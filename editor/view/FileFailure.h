#pragma once
// Why a picture file could not be opened or written, as the messages tell
// the user: the file's name and the reason, found by looking at the file,
// its folder and the error of the failed write.
#include <string>

// The message of an open that failed: "<file> could not be opened" and why
// (gone, empty, not readable, not a picture, damaged). The reason is read off
// path; the message names shownAs where given.
std::string OpenFailureText(const std::string& path, const std::string& shownAs = {});
// A file of another format (an import) that could not be read: missing,
// empty, not readable, else its data damaged.
std::string ImportFailureText(const std::string& path);

// The status-bar warning of a picture that opened only in part.
std::string DamagedPictureText(const std::string& path);

// The message of a save that failed: "Write error", the file and why
// (WriteFailureReason of editor/shell/WriteFailure.h). error is the errno of
// the failed step (0 when none is known).
std::string WriteFailureText(const std::string& path, int error);
