// Writes seed files for the program-file fuzz targets into <folder>/<target>/,
// each made by the program's own writer so that the fuzzers start from
// files the program really reads.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/automation/StepList.h"
#include "editor/automation/StepTable.h"
#include "editor/automation/StuckPixelMap.h"
#include "editor/browse/SlideList.h"
#include "editor/print/PrintLayout.h"
#include "editor/shell/IniFile.h"
#include "editor/tools_tone/LensCalibration.h"
#include "editor/tools_tone/RefPointsModel.h"
#include "editor/tools_tone/SaumFile.h"
#include "fuzz/FuzzPrinter.h"
#include "fuzz/FuzzThumbs.h"
#include "editor/browse/ThumbCache.h"
#include "imagelib/core/Jpeg.h"

namespace fs = std::filesystem;

namespace {

// Set once by main before any seed function runs; Dir puts each folder below it.
std::string g_root;

// An existing folder is fine, but one that can't be made throws instead of returning an empty
// path.
std::string Dir(const char* target) {
  const fs::path dir = fs::path(g_root) / target;
  fs::create_directories(dir);
  return dir.string();
}

// Binary mode keeps \r\n and the packed cache bytes as they are.
bool Text(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return bool(f);
}

// Adds one step for each code from 0 to kStepCodes - 1. FindStepDef's result is used unchecked, so
// each code in that range needs a definition. Text-like fields get "text " and the field's name;
// the other fields of a step share one number from 1 to 5, so code 7 gives 3.
bool Steps() {
  CStepList all;
  for (int code = 0; code < kStepCodes; ++code) {
    std::vector<StepArg> args;
    for (const StepField& f : FindStepDef(code)->fields)
      args.push_back(f.form == StepForm::Quoted || f.form == StepForm::Rest || f.form == StepForm::UpToBar
                         ? StepArg(std::string("text ") + f.name)
                         : StepArg(int(code % 5 + 1)));
    all.AddStep(code, FormatStep(code, args));
  }
  const std::string dir = Dir("steps_fuzz");
  return all.Save(dir + "/all.txt") && Text(dir + "/macro.kxm", "0 Gamma-correction 1.20 0\n3 Contrast-automatic\n");
}

bool Layouts() {
  // Declared before the layout, which is built on its setup, so that it is destroyed after it.
  fuzz::MeasuredSetup printer;
  const std::string side = Dir("layout_sides");
  CPrintLayout layout(printer.setup, side, nullptr);
  layout.SetPages(2, 1);
  layout.SetViewBox(1000, 700);
  CPrintElement text;
  text.Type = CPrintElement::kText;
  // Fills in text.Name, so it has to run before the element is added.
  if (!layout.CreateTextFile("Line one\r\nLine two", &text.Name)) return false;
  text.rect = {500, 20, 700, 60};
  text.FontSize = 40;
  text.FontName = "Arial";
  layout.Add(text);
  CPrintElement image;
  image.Type = CPrintElement::kImage | CPrintElement::kRotated;
  // No file of this name is made here; the layout only records the path.
  image.Name = side + "/missing.jpg";
  image.rect = {100, 20, 300, 120};
  layout.Add(image);
  const std::string dir = Dir("layout_fuzz");
  return layout.SaveLayout((dir + "/two.prt").c_str(), true) &&
         printer.setup.Save((Dir("printer_fuzz") + "/setup.prt").c_str()) &&
         layout.SaveLayout((Dir("ini_fuzz") + "/layout.prt").c_str(), true);
}

bool Providers() {
  // Covers uneven input too: repeated FotoFormat keys, a section name in lower case, and a last
  // format with four fields where the others have five.
  const std::string text =
      "[PathFavorites]\r\nPath=/home\r\n[Provider]\r\nName=Lab one\r\nFotoFormat=9x13,300,0,9,13\r\n"
      "FotoFormat=4x6,254,1,4,6\r\n[provider]\r\nName=Two\r\nFotoFormat=bad,0,0,0\r\n";
  return Text(Dir("provider_fuzz") + "/Kalvero.ini", text) && Text(Dir("ini_fuzz") + "/Kalvero.ini", text);
}

bool Lens() {
  const std::string dir = Dir("lens_fuzz");
  SaumRecord saum{35.5, 1.001, 1.0, 0.998};
  RefPointRecord ref;
  ref.focal = 24;
  // Points lie on a line, from (0, 0) to (70, 35).
  for (int i = 0; i < 8; ++i) {
    ref.x[size_t(i)] = 10 * i;
    ref.y[size_t(i)] = 5 * i;
  }
  return WriteCalCurve(dir + "/curve.kx", {18, 0.01, 35, 0.004, 70, -0.002}) &&
         WriteCalTable(dir + "/table.ckx", {18, 1.001, 1, 0.999, 55, 1.0005, 1, 0.9995}) &&
         WriteSaumFile(dir + "/photo.crf", saum) && Text(dir + "/photo.ref", CRefPointsModel::FileText("24", ref));
}

// The pixel map has one defect with a neighbour on each side and one with none, and the slide list
// has an empty entry between two paths. In edit.txt the quotes enclose the whole argument, because
// its path contains a space.
bool Others() {
  CStuckPixelMap map;
  map.AddDefect(10, 10);
  map.AddNeighbour(10, 10, 9, 10);
  map.AddNeighbour(10, 10, 11, 10);
  map.AddDefect(3, 40);
  const std::string cmd = Dir("cmdline_fuzz");
  return map.Save(Dir("spd_fuzz") + "/camera.spd") &&
         WriteSlideList(Dir("slides_fuzz") + "/show.dia", {"/photos/a.jpg", "", "/photos/b b.png"}) &&
         Text(cmd + "/edit.txt", "\"/edit:/home/user/My Photos/a.jpg\"") &&
         Text(cmd + "/plain.txt", "/tmp/x.jpg second \"third arg\"") &&
         Text(Dir("settings_fuzz") + "/Kalvero.conf",
              "[Options]\nJPEGQual=97\nThumbNails=/tmp/thumbs\nFTPPwd=secret\nFTPServer=127.0.0.1\n"
              "RetuPoly=@ByteArray(\\x1\\0\\0\\0\\x2\\0\\0\\0)\n[Computer]\nLastDir=/home\n");
}

// A file that can't be opened gives an empty vector, which PackThumbFiles stores as a part of
// length 0.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A cache holding the picture's thumbnail, in its files after the program
// left it (index written) and while it runs (journal only).
bool Thumbs() {
  // Comes first because it also makes the folder the cache files go into.
  if (!fuzz::MakeThumbPicture()) return false;
  const std::string base = fuzz::ThumbBase();
  // Clears what an earlier run left, so that the cache opened below starts without old records.
  for (const char* ext : {".thi", ".thj", ".thd", ".thx"}) std::remove((base + ext).c_str());
  CDib thumb(120, 90, 24);
  // x counts bytes of a row, not pixels, and the cast keeps the low 8 bits: x = 300, y = 5 gives
  // 297, stored as 41.
  for (int y = 0; y < thumb.Lines(); ++y)
    for (int x = 0; x < thumb.BPL(); ++x) thumb.Adr()[y * thumb.BPL() + x] = uint8_t(x ^ y);
  const std::string dir = Dir("thumbcache_fuzz");
  {
    // The inner block ends the cache's life before the files are read for closed.bin.
    CThumbCache cache(CThumbCache::Config::Kalvero(75, 0, nullptr));
    if (!cache.Open(base.c_str())) return false;
    const std::string picture = fuzz::ThumbPicture();
    ThumbRequest request{&thumb, picture.c_str(), 640, 480};
    if (!cache.Append(request)) return false;
    // Read while the cache is still open and before WriteIndex, which is what makes this the
    // journal-only state.
    const std::vector<uint8_t> running = fuzz::PackThumbFiles(Bytes(base + ".thi"), Bytes(base + ".thj"),
                                                              Bytes(base + ".thd"));
    if (!Text(dir + "/running.bin", std::string(running.begin(), running.end()))) return false;
    if (!cache.WriteIndex(base.c_str())) return false;
  }
  // The same files again, now that the index is written and the cache object is gone.
  const std::vector<uint8_t> closed = fuzz::PackThumbFiles(Bytes(base + ".thi"), Bytes(base + ".thj"),
                                                           Bytes(base + ".thd"));
  return Text(dir + "/closed.bin", std::string(closed.begin(), closed.end()));
}

}  // namespace

// Exits with 2 on a wrong argument count and 1 when a seed fails.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  g_root = fs::absolute(argv[1]).string();  // the program's folders are absolute paths
  // Stops at the first failure, so later seeds are not written, while files already made stay in
  // place.
  const bool ok = Steps() && Layouts() && Providers() && Lens() && Others() && Thumbs();
  if (!ok) std::fprintf(stderr, "program_seeds: a seed could not be written\n");
  return ok ? 0 : 1;
}
