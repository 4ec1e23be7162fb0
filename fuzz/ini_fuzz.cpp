// Sectioned text files (INI files, the provider file, layouts): the reader,
// the typed getters over it, and a write and read back that must keep every
// section that has pairs.
#include "editor/print/ProfileFile.h"
#include "editor/shell/IniFile.h"
#include "fuzz/FuzzInput.h"

// Runs one input through two readers of the same file. CIniFile lists sections and pairs by index,
// and each listed name must be found again by name; the pair count then has to survive a write and
// a second read. The names it listed afterwards drive the typed getters of CProfileFile, which is
// given the original path, not the copy.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteInput(data, size, ".ini");
  if (path.empty()) return 0;
  CIniFile ini;
  if (!ini.Read(path.c_str())) return 0;
  size_t pairs = 0;
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    const std::string name = ini.GetSectionName(s);
    // Any index will do, since with duplicate names the search may find a section other than s.
    if (ini.FindSection(name.c_str()) < 0) __builtin_trap();
    for (int k = 0; k < ini.GetKeyCount(s); ++k) {
      const std::string key = ini.GetKeyAt(s, k);
      if (ini.FindKey(s, key.c_str()) < 0) __builtin_trap();
      ini.GetValueAt(s, k);
      ++pairs;
    }
  }
  const std::string copy = fuzz::InputPath(".copy.ini");
  if (ini.Write(copy.c_str())) {
    CIniFile back;
    size_t backPairs = 0;
    if (!back.Read(copy.c_str())) __builtin_trap();
    // Sections without pairs add nothing to either sum, so the writer may drop them.
    for (int s = 0; s < back.GetSectionCount(); ++s) backPairs += size_t(back.GetKeyCount(s));
    if (backPairs != pairs) __builtin_trap();
  }

  CProfileFile profile(path);
  std::string text;
  std::vector<uint8_t> bytes;
  // At most 8 x 8 = 64 keys go through the getters.
  for (int s = 0; s < ini.GetSectionCount() && s < 8; ++s) {
    const std::string section = ini.GetSectionName(s);
    for (int k = 0; k < ini.GetKeyCount(s) && k < 8; ++k) {
      const std::string key = ini.GetKeyAt(s, k);
      profile.GetInt(section.c_str(), key.c_str(), 0);
      profile.GetHex(section.c_str(), key.c_str(), 0);
      profile.GetDouble(section.c_str(), key.c_str(), 0);
      profile.GetString(section.c_str(), key.c_str(), &text, "");
      profile.GetStruct(section.c_str(), key.c_str(), &bytes, 16);
    }
  }
  profile.Discard();
  return 0;
}
