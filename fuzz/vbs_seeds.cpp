// Writes the encoded-script decoder's seeds: each script named on the
// command line as one encoded block ("<name>.vbe") and as a block between
// plain lines ("<name>.mixed.vbe"), into the folder given first.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/automation/vbscript/EncodedScript.h"

namespace {
bool Write(const std::filesystem::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return bool(f);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return 1;
    const std::string block = vbs::EncodedScript::Encode(text.str());
    const std::string name = std::filesystem::path(argv[i]).stem().string();
    if (!Write(out / (name + ".vbe"), block) ||
        !Write(out / (name + ".mixed.vbe"), "' plain\r\n" + block + "\r\nr = 1\r\n"))
      return 1;
  }
  return 0;
}
