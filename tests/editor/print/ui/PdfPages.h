#pragma once
// PDF oracles for the print tests: pages counted by pdfinfo, pages
// rasterised by pdftoppm (RGB), text by pdftotext; solid pictures to print
// and the millimetres of a layout file's elements as the file holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editor/print/PrintLayout.h"
#include "editor/print/ProfileFile.h"
#include "imagelib/core/Dib.h"
#include "tests/support/TestEnv.h"

namespace pdftest {

// An RGB raster of one PDF page from pdftoppm.
struct Page {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  const uint8_t* At(int x, int y) const { return &px[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
  bool Near(int x, int y, int r, int g, int b, int tol = 40) const {
    const uint8_t* p = At(x, y);
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
  }
  // The darkest grey value within d pixels of (x, y).
  int Darkest(int x, int y, int d) const {
    int best = 255;
    for (int yy = std::max(0, y - d); yy <= std::min(h - 1, y + d); ++yy)
      for (int xx = std::max(0, x - d); xx <= std::min(w - 1, x + d); ++xx) {
        const uint8_t* p = At(xx, yy);
        best = std::min(best, (p[0] + p[1] + p[2]) / 3);
      }
    return best;
  }
};

inline bool Rasterise(const std::string& pdf, int page, int dpi, Page* out) {
  std::vector<uint8_t> data;
  const std::string n = std::to_string(page);
  if (testenv::RunTool({"pdftoppm", "-r", std::to_string(dpi), "-f", n, "-l", n, "-singlefile", pdf}, &data) != 0)
    return false;
  int maxval = 0, used = 0;
  if (std::sscanf(reinterpret_cast<const char*>(data.data()), "P6 %d %d %d%n", &out->w, &out->h, &maxval, &used) != 3)
    return false;
  const size_t start = size_t(used) + 1, size = size_t(out->w) * size_t(out->h) * 3;
  if (data.size() < start + size) return false;
  out->px.assign(data.begin() + long(start), data.begin() + long(start + size));
  return true;
}

inline int PdfPages(const std::string& pdf) {
  std::vector<uint8_t> out;
  if (testenv::RunTool({"pdfinfo", pdf}, &out) != 0) return -1;
  const std::string text(out.begin(), out.end());
  const size_t at = text.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 6);
}

inline std::string PdfText(const std::string& pdf) {
  std::vector<uint8_t> out;
  if (testenv::RunTool({"pdftotext", pdf, "-"}, &out) != 0) return {};
  return std::string(out.begin(), out.end());
}

inline int Pages(const std::string& pdf) { return PdfPages(pdf); }

// Removes a test's PDF and the "name-<n>.pdf" files of its sheets, so the
// next test of the program starts without them.
inline void RemovePdfs(const std::string& pdf) {
  std::remove(pdf.c_str());
  const std::string stem = pdf.substr(0, pdf.size() - 4);
  for (int n = 1; n < 100; ++n) std::remove((stem + "-" + std::to_string(n) + ".pdf").c_str());
}

// A solid w x h picture in colour 0xRRGGBB, saved as TempPath(name).
inline std::string Solid(const std::string& name, int w, int h, uint32_t rgb) {
  const std::string path = testenv::TempPath(name);
  CDib dib;
  dib.Create(w, h, 24, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = dib.Adr() + y * dib.BPL() + x * 3;
      p[0] = uint8_t(rgb), p[1] = uint8_t(rgb >> 8), p[2] = uint8_t(rgb >> 16);
    }
  EXPECT_EQ(dib.SaveFile(path.c_str()), 1);
  return path;
}

// PosLeft, PosTop, PosWidth and PosHeight of element index of a layout file.
struct Mm {
  double left, top, width, height;
};
inline Mm ElementMm(const std::string& layoutFile, int index) {
  CProfileFile f(layoutFile);
  const std::string s = CPrintLayout::ElementSection(index);
  const Mm mm{f.GetDouble(s.c_str(), "PosLeft", -1), f.GetDouble(s.c_str(), "PosTop", -1),
              f.GetDouble(s.c_str(), "PosWidth", -1), f.GetDouble(s.c_str(), "PosHeight", -1)};
  f.Discard();
  return mm;
}

}  // namespace pdftest
