#pragma once
// Whether a print-to-file target can be written: the file is opened for
// appending (created and removed again when it did not exist), so the
// answer is the system's, not a guess from permission bits.
#include <string>

namespace printtarget {

// False with the reason in WriteFailureReason's words when path cannot be
// written.
bool CanWrite(const std::string& path, std::string* reason);

// 0 when the PDF document at path is whole and on the disk: synced, and its
// cross-reference table lies where its trailer says (a write the PDF engine
// lost leaves it short). Else the errno: of the sync or the read, ENOSPC
// when the disk has no room left, EIO for a document cut otherwise.
int PdfWriteError(const std::string& path);

}  // namespace printtarget
