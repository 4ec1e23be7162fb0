#pragma once
// Where macros live: the user's in the data folder (saved and deleted
// there), the shipped ones in the read-only program folder. A name's file
// is the name with its extension set to ".kxm".
#include <string>

class CAppFolders;

// name with any extension replaced by ".kxm" ("a.b" -> "a.kxm").
std::string MacroFileName(const std::string& name);
// The file a name runs: the user's when it exists, else the shipped one.
std::string MacroPath(const CAppFolders& folders, const std::string& name);
// The user's file of a name (saving and deleting).
std::string UserMacroPath(const CAppFolders& folders, const std::string& name);
