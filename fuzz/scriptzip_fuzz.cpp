// Script packages (".zip"): unpacked into the script folder and catalogued.
// Nothing may land outside that folder but the catalogue beside it.
#include <filesystem>

#include "editor/shell/ScriptCatalog.h"
#include "fuzz/FuzzInput.h"

namespace fs = std::filesystem;

namespace {
// True when dir holds nothing but the names given.
bool HoldsOnly(const fs::path& dir, std::initializer_list<const char*> names) {
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
    bool known = false;
    for (const char* n : names) known = known || e.path().filename() == n;
    if (!known) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path outer = fuzz::FreshFolder("scripts");
  const fs::path root = outer / "data";
  const fs::path scripts = root / "Scripts";
  std::error_code ec;
  fs::create_directories(scripts, ec);
  if (!fuzz::WriteFile((scripts / "package.zip").string(), data, size)) return 0;
  RebuildScriptCatalog(scripts.string(), (root / "KXScript.ini").string());
  if (!HoldsOnly(outer, {"data"}) || !HoldsOnly(root, {"Scripts", "KXScript.ini"})) __builtin_trap();
  return 0;
}
