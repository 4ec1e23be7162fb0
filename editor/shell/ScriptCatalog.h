#pragma once
// The script catalogue: packages ("*.zip") in the script folder are
// unpacked into it, then every script file there and below that names its
// "KXSubmenu=" and "KXName=" is entered as a "Script" section (Submenu, Name,
// File) of the catalogue file; a later script with an equal name replaces
// the earlier entry.
#include <cstdint>
#include <string>
#include <vector>

// The most a package may unpack to: each file and all of them together
// (the sizes its directory declares, and the bytes that really come out).
struct ScriptPackageLimits {
  uint64_t fileBytes = uint64_t(64) << 20;
  uint64_t packageBytes = uint64_t(512) << 20;
};

// Unpacks the packages, then updates and writes the catalogue. Package
// entries are written only inside the folder (absolute names, ".." parts
// and links are refused) and only where the file is missing or older than
// the entry. A package beyond the limits is not unpacked at all; its
// message goes to refused (may be null). False when the catalogue can't be
// written.
bool RebuildScriptCatalog(const std::string& scriptFolder, const std::string& catalogPath,
                          std::vector<std::string>* refused = nullptr, const ScriptPackageLimits& limits = {});

// Unpacks one package as above, all of it or nothing: every file goes to a
// temporary beside its target first and is renamed only when all arrived.
// The number of files written; -1 when the package can't be read or
// unpacked (why, when given, then says which file and why when a limit
// refused it).
int UnpackScriptPackage(const std::string& package, const std::string& scriptFolder,
                        const ScriptPackageLimits& limits = {}, std::string* why = nullptr);

// In the first line (lines read in pieces of at most 259 characters) that
// contains key, the rest of the line after the key including its line end;
// empty when the file can't be read or no line has the key.
std::string ReadHeaderValue(const char* path, const char* key);
