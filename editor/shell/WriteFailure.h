#pragma once
// Why a file could not be written, in the one wording every message of the
// program uses (saves, the batch, scripts, camera imports): found by looking
// at the file, its folder, the folder's file system and the error of the
// failed write.
#include <string>

// The reason alone: a missing folder, a read-only file system, a folder
// of the path's name (named), something other than a file, a read-only
// file, a full disk (also for a refused permission in a folder that may be
// written, on a volume with no room left), no permission for the folder,
// else what the system reports. path is the file that failed (or one
// beside it); error is the errno of the failed step (0 when none is known).
std::string WriteFailureReason(const std::string& path, int error);

// "The system reports: <the error's text>" (EIO for 0).
std::string SystemErrorReason(int error);
