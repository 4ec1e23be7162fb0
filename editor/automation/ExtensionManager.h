#pragma once
// The extension modules found in the program folder, in the order found.
#include <string>
#include <vector>

struct ExtensionEntry {
  std::string name;  // shown in the Extensions menu
};

class CExtensionManager {
 public:
  // Scans folder for extension modules. None are loaded yet: the list stays
  // empty.
  void Scan(const char* folder);
  const std::vector<ExtensionEntry>& Entries() const { return entries_; }

 private:
  std::vector<ExtensionEntry> entries_;
};
