#include "editor/automation/ExtensionManager.h"

void CExtensionManager::Scan(const char*) { entries_.clear(); }
