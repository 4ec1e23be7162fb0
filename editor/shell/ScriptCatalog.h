#pragma once
// The script catalogue: packages ("*.zip") in the script folder are
// unpacked into it, then every script file there and below that names its
// "KXSubmenu=" and "KXName=" is entered as a "Script" section (Submenu, Name,
// File) of the catalogue file; a later script with an equal name replaces
// the earlier entry.
#include <string>

// Unpacks the packages, then updates and writes the catalogue. Package
// entries are written only inside the folder (absolute names, ".." parts
// and links are refused) and only where the file is missing or older than
// the entry. False when the catalogue can't be written.
bool RebuildScriptCatalog(const std::string& scriptFolder, const std::string& catalogPath);

// Unpacks one package as above; the number of files written, -1 when the
// package can't be read.
int UnpackScriptPackage(const std::string& package, const std::string& scriptFolder);

// In the first line (lines read in pieces of at most 259 characters) that
// contains key, the rest of the line after the key including its line end;
// empty when the file can't be read or no line has the key.
std::string ReadHeaderValue(const char* path, const char* key);
