// FindFilesRecursive over a tree of 20,000 files (200 folders in two levels,
// mixed-case names; four in ten "*.js", three in ten "*.vbs"). The tree is
// made once at $TMPDIR/kalvero-bench-tree; findfiles_compare.sh runs find
// and sort over the same tree.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/shell/FileHelpers.h"

namespace {

std::string TreeRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/kalvero-bench-tree";
}

void MakeTree(const std::string& root) {
  struct stat st;
  if (::stat((root + ".done").c_str(), &st) == 0) return;
  ::mkdir(root.c_str(), 0777);
  static const char* const kExts[] = {".js", ".JS", ".js", ".Js", ".vbs", ".VBS", ".vbs", ".txt", ".jpg", ".vbe"};
  int n = 0;
  for (int a = 0; a < 20; ++a) {
    const std::string top = root + (a % 2 ? "/Folder" : "/folder") + std::to_string(a);
    ::mkdir(top.c_str(), 0777);
    for (int b = 0; b < 10; ++b) {
      const std::string dir = top + (b % 3 ? "/sub" : "/Sub") + std::to_string(b);
      ::mkdir(dir.c_str(), 0777);
      for (int f = 0; f < 100; ++f, ++n) {
        const std::string name = dir + (f % 2 ? "/Script_" : "/script_") + std::to_string(f) + kExts[n % 10];
        if (FILE* out = std::fopen(name.c_str(), "w")) std::fclose(out);
      }
    }
  }
  if (FILE* out = std::fopen((root + ".done").c_str(), "w")) std::fclose(out);
}

void BM_FindFilesRecursive(benchmark::State& state) {
  const std::string root = TreeRoot();
  MakeTree(root);
  const std::vector<std::string> patterns = {"*.js", "*.vbs"};
  size_t found = 0;
  for (auto _ : state) {
    std::vector<std::string> out;
    FindFilesRecursive(out, patterns, root);
    found = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["files"] = double(found);
}
BENCHMARK(BM_FindFilesRecursive)->Unit(benchmark::kMillisecond);

}  // namespace
