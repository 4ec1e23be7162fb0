// Writes seed files for pipl_fuzz into the folder given: a Windows DLL with
// two PiPL resources, one PiPL alone, and this program itself (an ELF file
// carrying a ".pipl" section).
#include <cstdio>
#include <string>

#include "tests/editor/automation/PluginFixtures.h"

__attribute__((section(".pipl"), used)) static const unsigned char kSection[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

namespace {
bool Write(const std::string& path, const pluginfix::Bytes& b) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
  return std::fclose(f) == 0 && ok;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace pluginfix;
  if (argc != 2) return 2;
  const std::string dir = argv[1];
  const Bytes one = Pipl(Runnable("Seeds", "One", "OneMain"));
  const Bytes two = Pipl(Runnable("Seeds", std::string(70, 'n'), "TwoMain"));
  const bool ok = Write(dir + "/two.dll", PeDll({one, two})) && Write(dir + "/one.pipl", one);
  return ok && kSection[0] == 0 ? 0 : 1;
}
