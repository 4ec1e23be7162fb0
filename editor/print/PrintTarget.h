#pragma once
// Whether a print-to-file target can be written: the file is opened for
// appending (created and removed again when it did not exist), so the
// answer is the system's, not a guess from permission bits.
#include <string>

namespace printtarget {

// False with the reason in words ("the folder ... does not exist", "it is a
// folder", the system's error text) when path cannot be written.
bool CanWrite(const std::string& path, std::string* reason);

}  // namespace printtarget
