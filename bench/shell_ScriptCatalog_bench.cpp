// Rebuilding the script catalogue from 10 packages of 20 scripts each: into
// an empty script folder (everything unpacked) and again (all up to date).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/shell/ScriptCatalog.h"

namespace fs = std::filesystem;

namespace {

// Times RebuildScriptCatalog() on a folder of zipped scripts, once with nothing unpacked and once
// with everything in place. Packages() writes the archives on its first call and returns the same
// folder for the rest of the run. FreshFolder() clears the working folder and copies the archives
// in, so each call gives the same starting state.
const std::string& Packages() {
  static const std::string dir = [] {
    const std::string d = fs::temp_directory_path().string() + "/kv_catalog_bench_packages";
    fs::remove_all(d);
    fs::create_directories(d);
    // The script is passed to the shell within double quotes, so it may use only single quotes
    // itself. A doubled backslash reaches Python as \n, while a single one is a real line break
    // between statements.
    const std::string py =
        "import zipfile,sys\n"
        "for p in range(10):\n"
        "  z=zipfile.ZipFile(sys.argv[1]+'/pack%d.zip'%p,'w',zipfile.ZIP_DEFLATED)\n"
        "  for s in range(20):\n"
        "    z.writestr('pack%d/script%02d.js'%(p,s),'// KXSubmenu=Pack %d\\n// KXName=Script %d-%d\\n'%(p,p,s)+'x=1;\\n'*200)\n"
        "  z.close()\n";
    const std::string cmd = "python3 -c \"" + py + "\" " + d;
    if (std::system(cmd.c_str()) != 0) std::abort();
    return d;
  }();
  return dir;
}

std::string FreshFolder() {
  const std::string root = fs::temp_directory_path().string() + "/kv_catalog_bench";
  // Removes the unpacked scripts and also KXScript.ini, which lies in the same root.
  fs::remove_all(root);
  fs::create_directories(root + "/Script");
  for (const auto& e : fs::directory_iterator(Packages())) fs::copy_file(e.path(), root + "/Script/" + e.path().filename().string());
  return root;
}

void BM_RebuildFromEmpty(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string root = FreshFolder();
    state.ResumeTiming();
    benchmark::DoNotOptimize(RebuildScriptCatalog(root + "/Script", root + "/KXScript.ini"));
  }
}
BENCHMARK(BM_RebuildFromEmpty)->Unit(benchmark::kMillisecond);

void BM_RebuildUpToDate(benchmark::State& state) {
  const std::string root = FreshFolder();
  // This first rebuild does the unpacking outside the loop, so the timed ones find everything up
  // to date.
  RebuildScriptCatalog(root + "/Script", root + "/KXScript.ini");
  for (auto _ : state) benchmark::DoNotOptimize(RebuildScriptCatalog(root + "/Script", root + "/KXScript.ini"));
}
BENCHMARK(BM_RebuildUpToDate)->Unit(benchmark::kMillisecond);

}  // namespace
