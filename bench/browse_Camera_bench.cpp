// The memory card as a camera source:
// - CardCopy/<MiB>: copying pictures of that many MiB in all (8 MiB files)
//   from a card folder with the source's 64 KiB block copy, against `cp`
//   of the same files into a fresh folder (counter ratio = ours / cp);
// - CardThumbnails: the thumbnails of a folder of 200 24-megapixel JPEGs
//   with EXIF thumbnails (counter ms_per_thumbnail);
// - CameraImport/<count>/<KiB>: the camera import of count copies of a
//   picture of that size (200 of 7.3 MiB, 2,000 of 200 KiB) from
//   libgphoto2's "Directory Browse" camera on a folder, against
//   `gphoto2 --get-all-files` of the same camera into a fresh folder
//   (counters ratio = ours / gphoto2 and min_ratio of the fastest runs).
//   Neither syncs (ours syncs the folder only before erasing on the camera).
// - CameraImportDialog: the same import through the program's own dialogs
//   (CWiaImport with its progress box shown, on the offscreen platform) of
//   200 pictures of 8.7 MB without EXIF thumbnails, from the chooser's OK to
//   the end summary, against `gphoto2 --get-all-files` and `cp` of the same
//   files in the same round, the order rotating each round (counters
//   *_ms per round, ratio_gphoto2 / ratio_cp = ours / theirs, and min_*
//   of the fastest runs, *_cpu_ms the CPU time of each per round and
//   ours_gui_cpu_ms the part of it on the widgets' thread); each
//   round's figures go to stderr as well.
// Both read warm files (the page cache holds them, as after the first look
// at a card); each copy's time runs until its data are on the disk (sync),
// and the two take turns going first. The folders live in one temporary folder ($TMPDIR).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/BenchProcess.h"
#include "bench/OffscreenApp.h"
#include "editor/browse/CameraImport.h"
#include "editor/browse/ui/PictureChooser.h"
#include "editor/browse/ui/WiaImport.h"
#include "editor/shell/ui/SelectItem.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "editor/browse/CardReader.h"
#include "editor/browse/MountList.h"

namespace fs = std::filesystem;

namespace {

const std::string& Temp() {
  static QTemporaryDir dir;
  static const std::string path = dir.path().toStdString();
  return path;
}

// A card root (mount table and sysfs of its own) whose DCIM/100 the caller fills.
std::string MakeCard(const std::string& name, std::unique_ptr<CMountList>& mounts) {
  const std::string root = Temp() + "/" + name, card = root + "/card";
  fs::create_directories(card + "/DCIM/100");
  fs::create_directories(root + "/proc/self");
  std::ofstream(root + "/proc/self/mountinfo") << "30 1 8:17 / " << card << " rw - vfat /dev/sdb1 rw\n";
  fs::create_directories(root + "/sys/block/sdb/sdb1");
  std::ofstream(root + "/sys/block/sdb/removable") << "1\n";
  mounts = std::make_unique<CMountList>(root);
  return card + "/DCIM/100";
}

void CardCopy(benchmark::State& state) {
  const int64_t mib = state.range(0);
  const int64_t files = std::max<int64_t>(1, mib / 8);
  std::unique_ptr<CMountList> mounts;
  const std::string folder = MakeCard("copy" + std::to_string(mib), mounts);
  std::mt19937 random(7);
  std::vector<std::string> sources;
  std::vector<char> bytes(8 << 20);
  for (int64_t i = 0; i < files; ++i) {
    for (char& b : bytes) b = char(random());
    sources.push_back(folder + "/P" + std::to_string(1000 + i) + ".JPG");
    std::ofstream(sources.back(), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  CCardReader reader({}, *mounts, [](int) {});
  double ours = 0, cp = 0;
  int round = 0;
  for (auto _ : state) {
    const std::string mine = Temp() + "/ours", theirs = Temp() + "/cp";
    fs::remove_all(mine);
    fs::remove_all(theirs);
    fs::create_directories(mine);
    fs::create_directories(theirs);
    std::vector<std::string> args{"cp"};
    args.insert(args.end(), sources.begin(), sources.end());
    args.push_back(theirs);
    // Each copy starts with no dirty pages of the other's waiting to be written.
    auto timeCp = [&] {
      ::sync();
      QElapsedTimer clock;
      clock.start();
      if (bench::RunProgram(args) != 0) state.SkipWithError("cp failed");
      ::sync();
      cp += double(clock.nsecsElapsed());
    };
    auto timeOurs = [&] {
      ::sync();
      QElapsedTimer clock;
      clock.start();
      reader.PrepareTransfer(sources);
      for (const std::string& s : sources)
        if (!reader.CopyFile(s, mine + "/" + fs::path(s).filename().string())) state.SkipWithError("copy failed");
      ::sync();
      ours += double(clock.nsecsElapsed());
    };
    if (++round % 2) {
      timeCp();
      timeOurs();
    } else {
      timeOurs();
      timeCp();
    }
  }
  state.counters["ours_ms"] = benchmark::Counter(ours / 1e6, benchmark::Counter::kAvgIterations);
  state.counters["cp_ms"] = benchmark::Counter(cp / 1e6, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = cp > 0 ? ours / cp : 0;
  state.SetBytesProcessed(state.iterations() * files * int64_t(bytes.size()));
}
BENCHMARK(CardCopy)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(5);

void CardThumbnails(benchmark::State& state) {
  std::unique_ptr<CMountList> mounts;
  const std::string folder = MakeCard("thumbs", mounts);
  const std::string big = Temp() + "/big.jpg", thumb = Temp() + "/thumb.jpg";
  if (bench::RunProgram({"convert-im6.q16", "-size", "6000x4000", "gradient:red-blue", "-quality", "92", big}) != 0 ||
      bench::RunProgram({"convert-im6.q16", "-size", "160x107", "gradient:blue-red", thumb}) != 0 ||
      bench::RunProgram({"exiftool", "-q", "-overwrite_original", "-ThumbnailImage<=" + thumb, big}) != 0) {
    state.SkipWithError("convert-im6.q16 or exiftool missing");
    return;
  }
  for (int i = 0; i < 200; ++i) fs::copy_file(big, folder + "/P" + std::to_string(1000 + i) + ".JPG");
  CCameraEnv env;
  CCardReader reader(env, *mounts, [](int) {});
  double total = 0;
  int64_t made = 0;
  for (auto _ : state) {
    struct NoTree : ICameraTree {
      Item n = 0;
      void DeleteAllItems() override {}
      Item InsertItem(const std::string&, int, Item) override { return ++n; }
      void SetItemImage(Item, int) override {}
      std::string ItemText(Item) const override { return {}; }
      Item Parent(Item) const override { return 0; }
      Item FirstChild(Item) const override { return 0; }
      Item NextSibling(Item) const override { return 0; }
      Item Selected() const override { return 0; }
      void Select(Item) override {}
      void Expand(Item) override {}
    } tree;
    reader.Open(tree);
    QElapsedTimer clock;
    clock.start();
    for (size_t i = 0; i < reader.Files().size(); ++i) made += reader.GetThumbnail(int(i)) != nullptr;
    total += double(clock.nsecsElapsed());
  }
  state.counters["ms_per_thumbnail"] = made ? total / 1e6 / double(made) : 0;
}
BENCHMARK(CardThumbnails)->Unit(benchmark::kMillisecond)->Iterations(3);

void CameraImport(benchmark::State& state) {
  const int count = int(state.range(0));
  const std::string card = Temp() + "/camera" + std::to_string(count), folder = card + "/DCIM/100";
  fs::create_directories(folder);
  std::mt19937 random(9);
  std::vector<char> bytes(size_t(state.range(1)) << 10);
  for (char& b : bytes) b = char(random());
  for (int i = 0; i < count; ++i)
    std::ofstream(folder + "/P" + std::to_string(1000 + i) + ".JPG", std::ios::binary)
        .write(bytes.data(), std::streamsize(bytes.size()));
  CCameraImport import({"Directory Browse", "disk:" + card});
  std::vector<CCameraImport::Picture> pictures;
  if (!import.ListPictures(pictures) || pictures.size() != size_t(count)) {
    state.SkipWithError("the camera lists no pictures");
    return;
  }
  double ours = 0, theirs = 0, oursMin = 1e300, theirsMin = 1e300;
  int round = 0;
  for (auto _ : state) {
    const std::string mine = Temp() + "/import", peer = Temp() + "/gphoto2";
    fs::remove_all(mine);
    fs::remove_all(peer);
    fs::create_directories(mine);
    fs::create_directories(peer);
    auto timeOurs = [&] {
      ::sync();
      QElapsedTimer clock;
      clock.start();
      if (!import.Transfer(mine, pictures, false, nullptr, nullptr)) state.SkipWithError("import failed");
      ours += double(clock.nsecsElapsed());
      oursMin = std::min(oursMin, double(clock.nsecsElapsed()));
    };
    auto timeTheirs = [&] {
      ::sync();
      QElapsedTimer clock;
      clock.start();
      const std::string cd = "cd '" + peer + "' && exec gphoto2 -q --port 'disk:" + card +
                             "' --camera 'Directory Browse' --get-all-files --force-overwrite";
      if (bench::RunProgram({"sh", "-c", cd}) != 0) state.SkipWithError("gphoto2 failed");
      theirs += double(clock.nsecsElapsed());
      theirsMin = std::min(theirsMin, double(clock.nsecsElapsed()));
    };
    if (++round % 2) {
      timeTheirs();
      timeOurs();
    } else {
      timeOurs();
      timeTheirs();
    }
  }
  state.counters["ours_ms"] = benchmark::Counter(ours / 1e6, benchmark::Counter::kAvgIterations);
  state.counters["gphoto2_ms"] = benchmark::Counter(theirs / 1e6, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  // The fastest run of each, the least disturbed by other work on the machine.
  state.counters["min_ratio"] = theirsMin > 0 ? oursMin / theirsMin : 0;
  state.SetBytesProcessed(state.iterations() * count * int64_t(bytes.size()));
}
BENCHMARK(CameraImport)->Args({200, 7475})->Args({2000, 200})->Unit(benchmark::kMillisecond)->Iterations(8);

// CPU time (user and system, in ns) of this process's threads or of its
// children that ended.
int64_t CpuNs(int who) {
  rusage r{};
  getrusage(who, &r);
  return (int64_t(r.ru_utime.tv_sec) + int64_t(r.ru_stime.tv_sec)) * 1000000000 +
         (int64_t(r.ru_utime.tv_usec) + int64_t(r.ru_stime.tv_usec)) * 1000;
}

// Answers the erase question with No and stops the clock at the end summary.
struct SummaryPrompter : plat::Prompter {
  QElapsedTimer* clock = nullptr;
  int64_t ended = 0, cpuEnded = 0, guiEnded = 0;
  std::string summary;
  int Ask(const plat::MessageRequest& r) override {
    if (!(r.type & plat::MB_YESNO)) {
      ended = clock->nsecsElapsed();
      cpuEnded = CpuNs(RUSAGE_SELF);
      guiEnded = CpuNs(RUSAGE_THREAD);
      summary = r.text;
    }
    return plat::IDNO;
  }
};

void CameraImportDialog(benchmark::State& state) {
  bench::OffscreenApp();
  const std::string card = Temp() + "/dialog-camera", folder = card + "/DCIM/100";
  fs::create_directories(folder);
  std::mt19937 random(11);
  std::vector<char> bytes(size_t(8.7e6));
  for (char& b : bytes) b = char(random());
  std::vector<std::string> sources;
  for (int i = 0; i < 200; ++i) {
    sources.push_back(folder + "/P" + std::to_string(1000 + i) + ".JPG");
    std::ofstream(sources.back(), std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  struct Settings : plat::SettingsStore {
    std::string port;
    std::string GetString(const std::string&, const std::string& key, const std::string& def) const override {
      return key == "CameraPort" ? port : def;
    }
    int GetInt(const std::string&, const std::string&, int def) const override { return def; }
    bool WriteInt(const std::string&, const std::string&, int) override { return true; }
    bool WriteString(const std::string&, const std::string&, const std::string&) override { return true; }
    bool DeleteTree() override { return true; }
  } settings;
  settings.port = "disk:" + card;
  QElapsedTimer clock;
  SummaryPrompter prompter;
  prompter.clock = &clock;
  int64_t started = 0, cpuStarted = 0, guiStarted = 0;
  size_t offered = 0;
  CWiaImport::Env env;
  env.settings = &settings;
  env.prompter = &prompter;
  env.detect = [] { return std::vector<CCameraId>(); };
  env.runSelect = [](CSelectItem& dialog) {
    dialog.selected = 0;
    return int(QDialog::Accepted);
  };
  env.runChooser = [&](CPictureChooser& dialog) {
    offered = size_t(dialog.List()->count());
    dialog.List()->selectAll();
    ::sync();  // each copy starts with no dirty pages of the other's
    clock.start();
    started = clock.nsecsElapsed();
    cpuStarted = CpuNs(RUSAGE_SELF);
    guiStarted = CpuNs(RUSAGE_THREAD);
    dialog.accept();
    return dialog.result();
  };
  double ours = 0, gphoto = 0, cp = 0, oursMin = 1e300, gphotoMin = 1e300, cpMin = 1e300;
  double oursCpu = 0, gphotoCpu = 0, cpCpu = 0, oursGui = 0;
  int round = 0;
  for (auto _ : state) {
    const std::string mine = Temp() + "/dialog-import", peer = Temp() + "/dialog-gphoto2",
                      copies = Temp() + "/dialog-cp";
    for (const std::string& f : {mine, peer, copies}) {
      fs::remove_all(f);
      fs::create_directories(f);
    }
    auto timeOurs = [&] {
      prompter.ended = 0;
      CWiaImport::Run(env, nullptr, mine, [] {});
      if (offered != 200 || prompter.ended == 0 || size_t(std::distance(fs::directory_iterator(mine), {})) != 200)
        state.SkipWithError(("the import did not bring the 200 pictures: " + prompter.summary).c_str());
      const double t = double(prompter.ended - started);
      ours += t;
      oursMin = std::min(oursMin, t);
      oursCpu += double(prompter.cpuEnded - cpuStarted);
      oursGui += double(prompter.guiEnded - guiStarted);
    };
    auto timeProgram = [&](const std::vector<std::string>& args, double& sum, double& least, double& cpu) {
      ::sync();
      QElapsedTimer peerClock;
      const int64_t cpuBefore = CpuNs(RUSAGE_CHILDREN);
      peerClock.start();
      if (bench::RunProgram(args) != 0) state.SkipWithError((args[0] + " failed").c_str());
      sum += double(peerClock.nsecsElapsed());
      least = std::min(least, double(peerClock.nsecsElapsed()));
      cpu += double(CpuNs(RUSAGE_CHILDREN) - cpuBefore);
    };
    auto timeGphoto = [&] {
      timeProgram({"sh", "-c",
                   "cd '" + peer + "' && exec gphoto2 -q --port 'disk:" + card +
                       "' --camera 'Directory Browse' --get-all-files --force-overwrite"},
                  gphoto, gphotoMin, gphotoCpu);
    };
    auto timeCp = [&] {
      std::vector<std::string> args{"cp"};
      args.insert(args.end(), sources.begin(), sources.end());
      args.push_back(copies);
      timeProgram(args, cp, cpMin, cpCpu);
    };
    const std::function<void()> runs[] = {timeOurs, timeGphoto, timeCp};
    const char* names[] = {"ours", "gphoto2", "cp"};
    const double before[] = {ours, gphoto, cp}, cpuBefore[] = {oursCpu, gphotoCpu, cpCpu}, guiBefore = oursGui;
    std::string line = "round " + std::to_string(round + 1) + ":";
    for (int i = 0; i < 3; ++i) runs[(round + i) % 3]();
    const double after[] = {ours, gphoto, cp}, cpuAfter[] = {oursCpu, gphotoCpu, cpCpu};
    for (int i = 0; i < 3; ++i) {
      const int k = (round + i) % 3;
      line += " " + std::string(names[k]) + " " + std::to_string(int64_t((after[k] - before[k]) / 1e6)) + " ms (cpu " +
              std::to_string(int64_t((cpuAfter[k] - cpuBefore[k]) / 1e6)) + " ms" +
              (k == 0 ? ", of it the widgets' thread " + std::to_string(int64_t((oursGui - guiBefore) / 1e6)) + " ms" : "") +
              ")";
    }
    line += " ratio " + std::to_string((after[0] - before[0]) / std::max(1.0, after[1] - before[1]));
    std::fprintf(stderr, "%s\n", line.c_str());
    ++round;
  }
  const double n = double(std::max(round, 1));
  state.counters["ours_ms"] = ours / n / 1e6;
  state.counters["gphoto2_ms"] = gphoto / n / 1e6;
  state.counters["cp_ms"] = cp / n / 1e6;
  state.counters["ours_cpu_ms"] = oursCpu / n / 1e6;
  state.counters["ours_gui_cpu_ms"] = oursGui / n / 1e6;
  state.counters["gphoto2_cpu_ms"] = gphotoCpu / n / 1e6;
  state.counters["cp_cpu_ms"] = cpCpu / n / 1e6;
  state.counters["ratio_gphoto2"] = gphoto > 0 ? ours / gphoto : 0;
  state.counters["ratio_cp"] = cp > 0 ? ours / cp : 0;
  state.counters["min_ours_ms"] = oursMin / 1e6;
  state.counters["min_gphoto2_ms"] = gphotoMin / 1e6;
  state.counters["min_ratio_gphoto2"] = gphotoMin > 0 ? oursMin / gphotoMin : 0;
  state.SetBytesProcessed(state.iterations() * 200 * int64_t(bytes.size()));
}
BENCHMARK(CameraImportDialog)->Unit(benchmark::kMillisecond)->Iterations(6)->UseRealTime();

}  // namespace
