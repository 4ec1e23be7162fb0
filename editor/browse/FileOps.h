#pragma once
// Copying and moving one file into place without ever damaging an existing
// target: the bytes go into a temporary file beside the target that is
// renamed over it in one step. A move is rename(2) over the target; across
// file systems it copies that way and removes the source only after the
// rename succeeded. A source that is the target itself (same device and
// inode) is left alone.
#include <string>

enum class TransferResult { kDone, kSame, kFailed };

// move false: copy. On kFailed, reason says why: a failed write of the
// target (or the removal of a moved source) in WriteFailureReason's words.
TransferResult TransferFile(const std::string& source, const std::string& target, bool move, std::string& reason);

// Renames path to newPath in the same folder without replacing a file of
// that name (renameat2 with RENAME_NOREPLACE). false with the reason when
// the rename failed or newName is no plain file name (empty, ".", ".." or
// holding "/").
bool RenameNoReplace(const std::string& path, const std::string& newName, std::string& reason);
