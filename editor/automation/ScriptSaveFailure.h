#pragma once
// Why a script's file (a picture KX_SaveImage wrote, a script the editor
// saved) could not be written, as File/Save as tells it: the file and the
// reason (missing folder, read-only file or file system, no permission,
// full disk). error is the errno of the failed step (plat::LastReplaceError).
#include <string>

// "<file> could not be saved: <reason>" on one line.
std::string SaveFailureReason(const std::string& path, int error);
// The reason alone, e.g. "The disk is full.".
std::string SaveFailureCause(const std::string& path, int error);
