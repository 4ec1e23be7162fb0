#pragma once
// The Service settings page's actions: the settings tree exported as a
// registry file, the tree deleted at the next start, the printer setup reset.
#include <string>

#include "editor/shell/AppFolders.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace optionservice {

// The key the exported tree hangs below.
inline constexpr char kTreeKey[] = "HKEY_CURRENT_USER\\Software\\Orvalis Software\\Kalvero";

// The store's values in the registry editor's export layout: version line,
// one "[key\section]" block per section, "name"="text" strings (\ and "
// escaped) and "name"=dword:xxxxxxxx for decimal integers; CR LF lines.
std::string ExportText(const plat::SettingsStore& store);
// Writes ExportText as UTF-16LE with a byte-order mark, replacing an
// existing file; false when it can't be written.
bool ExportToFile(const plat::SettingsStore& store, const std::string& path);
// "Sure ?" with Yes and No; Yes sets "DeleteRegistry" = 1. True when set.
bool RequestDelete(plat::SettingsStore& store, plat::Prompter* prompter);
// Removes the data folder's "Default.prt"; true when none is left.
bool ResetPrinterSetup(const CAppFolders& folders);

}  // namespace optionservice
