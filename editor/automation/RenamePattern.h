#pragma once
// The new file name (no folder, no extension) of a rename step: the
// pattern after the step text's first word, with the tokens %namep:a:b%,
// %name:s:n%, %name%, %num1%..%num6%, %date%, %date_day%, %date_month% and
// %date_year% replaced (matched with their case; a replacement is not
// scanned again by its rule). The date is the file's EXIF DateTimeOriginal,
// else its last-write time in local time, "%04d-%02d-%02d_%02d-%02d-%02d".
#include <string>

std::string RenamePattern(const std::string& path, const std::string& stepText, int number);

// True when name can be a file name in a folder: not empty, no "/", not
// "." or "..".
bool IsPlainFileName(const std::string& name);
