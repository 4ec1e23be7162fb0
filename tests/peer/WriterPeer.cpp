// A program that writes until it is killed, for the tests of what a killed
// writer leaves behind:
//   WriterPeer save <file>           saves a large JPEG picture over <file>
//   WriterPeer text <file>           writes a text file of 8 MB over <file>
//   WriterPeer batch <dest> <src>... runs a gamma batch of the sources into
//                                    <dest>, replacing what is there
// It prints "writing" once it has begun, then writes again and again.
//   WriterPeer hold <folder> <name>  makes a temporary for name in folder,
//                                    prints its path and holds it until its
//                                    input ends, then removes it
//   WriterPeer sweep <folder>        sweeps folder, prints how many went
//   WriterPeer show <folder> <program folder> <slide>...
//                                    writes the dia-show "Holiday" into
//                                    <folder> once, printing each file's
//                                    path in the show before it is written
// With KALVERO_DATA_DIR set it keeps the program's journal of unfinished
// writes there, as the program does.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/automation/BatchRunner.h"
#include "editor/browse/ShowBundle.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/TextIO.h"
#include "imagelib/core/Dib.h"
#include "platform/WriterTemp.h"

namespace {

class AllAsker : public IOverwriteAsker {
 public:
  int AskOverwrite(const std::string&, const std::string&) override { return 4; }
};

// Noise compresses badly, so each save takes a while.
CDib Noise(int w, int h) {
  CDib dib(w, h, 24);
  uint32_t seed = 1;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = dib.Adr() + size_t(y) * size_t(dib.BPL());
    for (int x = 0; x < w * 3; ++x) {
      seed = seed * 1664525u + 1013904223u;
      row[x] = uint8_t(seed >> 24);
    }
  }
  return dib;
}

void Begun() {
  std::printf("writing\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1], target = argv[2];
  if (std::getenv("KALVERO_DATA_DIR")) plat::SetWriterTempJournal(CAppFolders::FromEnvironment("").UnfinishedWrites());
  if (mode == "hold" && argc > 3) {
    const std::string temp = plat::MakeWriterTemp(target, argv[3]);
    if (temp.empty()) return 3;
    std::printf("%s\n", temp.c_str());
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return plat::RemoveWriterTemp(temp) ? 0 : 3;
  }
  if (mode == "sweep") return std::printf("%d\n", plat::SweepTemps(target)), 0;
  if (mode == "show" && argc > 4) {
    ShowInput input;
    input.slides.assign(argv + 4, argv + argc);
    input.name = "Holiday";
    input.seconds = 4;
    input.programFolder = argv[3];
    CShowBundle bundle;
    if (!bundle.Make(input)) return 3;
    std::vector<std::string> failures;
    WriteShowFolder(bundle, target, [](size_t, const std::string& path) {
      std::printf("%s\n", path.c_str());
      std::fflush(stdout);
    }, failures);
    return failures.empty() ? 0 : 3;
  }
  if (mode == "save") {
    CDib picture = Noise(2400, 1800);
    Begun();
    for (;;)
      if (!picture.SaveFile(target.c_str(), 0, 95)) return 3;
  }
  if (mode == "text") {
    const std::string text(size_t(8) << 20, 'k');
    Begun();
    for (;;)
      if (!textio::WriteTextFile(target.c_str(), text)) return 3;
  }
  if (mode == "batch" && argc > 3) {
    CProgramSettings settings;
    AllAsker asker;
    BatchEnv env;
    env.settings = &settings;
    env.steps.settings = &settings;
    env.asker = &asker;
    BatchJob job;
    job.destination = target;
    job.files.assign(argv + 3, argv + argc);
    job.steps = {{0, "Gamma-correction 1.20 0"}};
    Begun();
    for (;;) {
      std::string why;
      if (RunBatch(job, env, &why) != BatchResult::Done) return std::fprintf(stderr, "%s\n", why.c_str()), 3;
    }
  }
  return 2;
}
