#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "editor/print/PrintJob.h"
#include "editor/print/PrinterOutputModel.h"
#include "imagelib/core/Dib.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// A picture file of w x h pixels (BMP, so a resolution can be stored).
std::string Picture(const std::string& name, int w, int h, int dpi = 0) {
  const std::string path = testenv::TempPath(name);
  CDib dib;
  dib.Create(w, h, 24, nullptr);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < dib.BPL(); ++x) dib.Adr()[y * dib.BPL() + x] = uint8_t(x * 7 + y);
  dib.m_DpiX = dib.m_DpiY = dpi;
  EXPECT_EQ(dib.SaveFile(path.c_str()), 1);
  return path;
}

// An editor model on a fake printer of widthMm x heightMm whose page view
// gets pxPerMm view pixels a millimetre.
struct Editor {
  explicit Editor(int widthMm = 200, int heightMm = 287, int pxPerMm = 2, int dpiX = 300, int dpiY = 300)
      : printer(widthMm, heightMm, dpiX, dpiY),
        model(printer.setup, testenv::TempFolder("side"), &prompter, &store, nullptr) {
    EXPECT_TRUE(model.Relayout(widthMm * pxPerMm, heightMm * pxPerMm));
  }
  // Millimetres of a view length across.
  double MmX(int px) const { return px / model.Layout().VpmX(); }
  double MmY(int px) const { return px / model.Layout().VpmY(); }
  // The printed size in millimetres of the current element.
  void PrintedMm(double* w, double* h) {
    const plat::Rect r = model.Layout().ViewToPrinter(model.Current()->ShownRect());
    *w = (r.right - r.left) / printer.setup.pxPerMmX;
    *h = (r.bottom - r.top) / printer.setup.pxPerMmY;
  }
  testenv::Printer printer;
  testenv::ScriptedPrompter prompter;
  testenv::RecordingStore store;
  CPrinterOutputModel model;
};

int W(const plat::Rect& r) { return r.right - r.left; }
int H(const plat::Rect& r) { return r.bottom - r.top; }

}  // namespace

TEST(PrinterOutputModel, AddImageSizes) {
  // A4 portrait's printable area at 4 view pixels a millimetre.
  Editor ed(210, 297, 4);
  const int vw = ed.model.ViewW(), vh = ed.model.ViewH();
  ASSERT_TRUE(ed.model.AddImage(Picture("dpi300.bmp", 1800, 1200, 300), 1, nullptr));
  plat::Rect r = ed.model.Current()->rect;
  EXPECT_NEAR(ed.MmX(W(r)), 152, 0.2);
  EXPECT_NEAR(ed.MmY(H(r)), 102, 0.2);
  EXPECT_EQ(r.left, (vw - W(r)) / 2);
  EXPECT_EQ(r.top, (vh - H(r)) / 2);
  ASSERT_TRUE(ed.model.Current()->thumbnail);
  EXPECT_EQ(ed.model.Current()->thumbnail->Width(), W(r));

  // No resolution: fitted into half the view.
  ASSERT_TRUE(ed.model.AddImage(Picture("big.bmp", 3000, 2000), 1, nullptr));
  r = ed.model.Current()->rect;
  EXPECT_EQ(W(r), vw / 2);
  EXPECT_NEAR(H(r), vw / 2 * 2 / 3, 1);
  // Smaller than half the view: its own pixel size.
  ASSERT_TRUE(ed.model.AddImage(Picture("small.bmp", 120, 60), 1, nullptr));
  r = ed.model.Current()->rect;
  EXPECT_EQ(W(r), 120);
  EXPECT_EQ(H(r), 60);
  // A dropped picture near the edge is pushed inside the view.
  const plat::Point drop{vw - 10, -5};
  ASSERT_TRUE(ed.model.AddImage(Picture("small.bmp", 120, 60), 1, &drop));
  EXPECT_EQ(ed.model.Current()->rect, (plat::Rect{vw - 120, 0, vw, 60}));
  EXPECT_EQ(ed.model.lastImage, testenv::TempPath("small.bmp"));

  const size_t count = ed.model.Layout().Elements().size();
  EXPECT_FALSE(ed.model.AddImage(testenv::TempPath("missing.jpg"), 1, nullptr));
  EXPECT_EQ(ed.model.Layout().Elements().size(), count);
}

TEST(PrinterOutputModel, RasterSnapsLeftEdge) {
  Editor ed(200, 287, 2);  // 2 view pixels a millimetre
  ASSERT_NEAR(ed.model.Layout().VpmX(), 2.0, 1e-9);
  ed.model.raster = 10;
  const std::string pic = Picture("r.bmp", 100, 50);
  for (auto [left, snapped] : {std::pair{29, 20}, {30, 40}, {9, 0}, {50, 60}}) {
    const plat::Point at{left, 100};
    ASSERT_TRUE(ed.model.AddImage(pic, 1, &at));
    const plat::Rect r = ed.model.Current()->rect;
    EXPECT_EQ(r.left, snapped) << left;
    EXPECT_EQ(r.top, 100);
    // The longer side to whole steps, the other from the picture's 2:1.
    EXPECT_EQ(W(r), 100);
    EXPECT_EQ(H(r), 50);
  }
}

TEST(PrinterOutputModel, DragKeepsAspectAtCornersAndClampsToView) {
  Editor ed;
  const plat::Point at{100, 100};
  ASSERT_TRUE(ed.model.AddImage(Picture("d.bmp", 100, 50), 1, &at));
  const plat::Rect start = ed.model.Current()->rect;
  ASSERT_EQ(start, (plat::Rect{100, 100, 200, 150}));
  struct Case {
    plat::Point press;
    int dx, dy;
    plat::Rect expect;
  } cases[] = {
      {{198, 148}, 40, 0, {100, 100, 240, 170}},    // bottom-right corner: 2:1 kept
      {{102, 102}, -20, 30, {80, 90, 200, 150}},    // top-left: the bottom-right corner stays
      {{198, 125}, 30, 10, {100, 100, 230, 150}},   // right edge: the width alone
      {{150, 148}, 5, 20, {100, 100, 200, 170}},    // bottom edge: the height alone
      {{150, 125}, -150, 0, {0, 100, 100, 150}},    // moved beyond the left edge: pushed back
      {{198, 148}, 900, 0, {100, 100, 300, 200}},   // a corner beyond the view: cut at it, 2:1 kept
  };
  for (const Case& c : cases) {
    ed.model.Current()->rect = start;
    ASSERT_TRUE(ed.model.BeginDrag(c.press));
    const plat::Rect r = ed.model.DragTo(c.dx, c.dy);
    if (c.dx == 900) {
      EXPECT_EQ(r.right, ed.model.ViewW());
      EXPECT_EQ(W(r), 2 * H(r) + (W(r) % 2));
    } else {
      EXPECT_EQ(r, c.expect) << c.press.x << "," << c.press.y;
    }
    ed.model.EndDrag();
    EXPECT_EQ(ed.model.Current()->rect, r);
  }
  // A resize rebuilds the thumbnail at the new size.
  EXPECT_EQ(ed.model.Current()->thumbnail->Width(), W(ed.model.Current()->rect));
}

TEST(PrinterOutputModel, ClickSendsTopElementToTheBack) {
  Editor ed;
  const plat::Point a{100, 100}, b{150, 120};
  ASSERT_TRUE(ed.model.AddImage(Picture("a.bmp", 100, 50), 1, &a));
  ASSERT_TRUE(ed.model.AddImage(Picture("b.bmp", 100, 50), 1, &b));
  const auto& els = ed.model.Layout().Elements();
  // Both lie under (170, 130); b is on top.
  ASSERT_TRUE(ed.model.BeginDrag({170, 130}));
  ed.model.EndDrag();
  EXPECT_EQ(els.front().Name, testenv::TempPath("b.bmp"));
  // The second click reaches a, which lay below; it goes to the back in turn.
  int code = 0;
  EXPECT_EQ(els[size_t(ed.model.HitTest({170, 130}, &code))].Name, testenv::TempPath("a.bmp"));
  EXPECT_EQ(code, CPrinterOutputModel::hitMiddle);
  // A click on empty paper clears the selection frame.
  EXPECT_FALSE(ed.model.BeginDrag({5, 500}));
  EXPECT_EQ(ed.model.selectionShown, 0);
}

TEST(PrinterOutputModel, StandardFormats) {
  struct Case {
    int w, h;
    int answer;  // 0: no question expected
    double mmW, mmH;
  } cases[] = {
      {3000, 2000, 0, 152, 101.3},
      {2000, 2000, plat::IDYES, 102, 102},
      {2000, 3000, 0, 101.3, 152},
  };
  // Also on a printer with other resolutions across than down.
  for (const auto& [dpiX, dpiY] : std::vector<std::pair<int, int>>{{300, 300}, {300, 600}}) {
    Editor on(200, 287, 10, dpiX, dpiY);  // fine view pixels keep the rounding small
    for (const Case& c : cases) {
      on.prompter.asked.clear();
      ASSERT_TRUE(on.model.AddImage(Picture("f.bmp", c.w, c.h), 1, nullptr));
      if (c.answer) on.prompter.answers.push_back(c.answer);
      EXPECT_TRUE(on.model.ApplyFormat(152, 102));
      EXPECT_EQ(on.prompter.asked.size(), c.answer ? 1u : 0u) << c.w << "x" << c.h;
      const plat::Rect r = on.model.Layout().ViewToPrinter(on.model.Current()->ShownRect());
      EXPECT_NEAR((r.right - r.left) * 25.4 / dpiX, c.mmW, 0.3) << c.w << "x" << c.h << " at " << dpiX << "x" << dpiY;
      EXPECT_NEAR((r.bottom - r.top) * 25.4 / dpiY, c.mmH, 0.3) << c.w << "x" << c.h << " at " << dpiX << "x" << dpiY;
    }
  }
  Editor ed(200, 287, 10);
  // No: nothing changes.
  ASSERT_TRUE(ed.model.AddImage(Picture("sq.bmp", 2000, 2000), 1, nullptr));
  const plat::Rect before = ed.model.Current()->rect;
  ed.prompter.answers.push_back(plat::IDNO);
  EXPECT_FALSE(ed.model.ApplyFormat(152, 102));
  EXPECT_EQ(ed.model.Current()->rect, before);

  // Two sheets across print the same size.
  double w1, h1, w2, h2;
  ASSERT_TRUE(ed.model.AddImage(Picture("f.bmp", 3000, 2000), 1, nullptr));
  ed.model.ApplyFormat(152, 102);
  ed.PrintedMm(&w1, &h1);
  ASSERT_TRUE(ed.model.SetPages(2, 1));
  ASSERT_TRUE(ed.model.Relayout(2000, 2870));
  ASSERT_TRUE(ed.model.AddImage(Picture("f.bmp", 3000, 2000), 1, nullptr));
  ed.model.ApplyFormat(152, 102);
  ed.PrintedMm(&w2, &h2);
  EXPECT_NEAR(w2, w1, 0.6);
  EXPECT_NEAR(h2, h1, 0.6);
}

TEST(PrinterOutputModel, CloneRotateCenterRemoveAndRaster) {
  Editor ed;
  const plat::Point at{10, 20};
  ASSERT_TRUE(ed.model.AddImage(Picture("c.bmp", 100, 50), 1, &at));
  ed.model.ToggleFlag(CPrintElement::kDate);
  ed.model.CloneElement();
  auto& els = ed.model.Layout().Elements();
  ASSERT_EQ(els.size(), 2u);
  EXPECT_TRUE(els.back().Type & CPrintElement::kDate);
  EXPECT_EQ(els.back().rect, (plat::Rect{20, 30, 120, 80}));
  EXPECT_NE(els.back().thumbnail.get(), els.front().thumbnail.get());
  ed.model.RotateElement();
  EXPECT_EQ(els.back().ShownRect(), (plat::Rect{20, 30, 70, 130}));
  ed.model.CenterHorizontally();
  ed.model.CenterVertically();
  EXPECT_EQ(els.back().ShownRect().left, (ed.model.ViewW() - 50) / 2);
  EXPECT_EQ(els.back().ShownRect().top, (ed.model.ViewH() - 100) / 2);
  EXPECT_EQ(W(els.back().rect), 100) << "the own rectangle keeps its orientation";
  ed.model.RemoveCurrentElement();
  EXPECT_EQ(els.size(), 1u);

  // The raster step asked with the text last entered.
  std::vector<std::string> offered;
  auto ask = [&](std::string& text) {
    offered.push_back(text);
    text = "5";
    return true;
  };
  ed.model.OnRaster(ask);
  EXPECT_EQ(ed.model.raster, 5);
  EXPECT_TRUE(ed.model.IsChecked(CPrinterOutputModel::ID_RASTER));
  ed.model.OnRaster(ask);
  EXPECT_EQ(ed.model.raster, 0);
  ed.model.OnRaster(ask);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0], "10");
  EXPECT_EQ(offered[1], "5");
}

TEST(PrinterOutputModel, MenuRules) {
  Editor ed;
  using M = CPrinterOutputModel;
  const int onImage[] = {M::ID_DATE, M::ID_COPYRIGHT, M::ID_ROTATE, M::ID_CLONE, 33007};
  const int always[] = {M::ID_POSTER, M::ID_INSERT_TEXT, M::ID_PRINTER_SETTINGS, M::ID_SAVE_LAYOUT,
                        M::ID_LOAD_LAYOUT, M::ID_RASTER, M::ID_LANDSCAPE};
  const plat::Point at{10, 10};
  ASSERT_TRUE(ed.model.AddImage(Picture("m.bmp", 100, 50), 1, &at));
  ed.model.MenuAt({400, 500});  // beside the element
  for (int id : onImage) EXPECT_FALSE(ed.model.IsEnabled(id)) << id;
  EXPECT_FALSE(ed.model.IsEnabled(M::ID_REMOVE));
  for (int id : always) EXPECT_TRUE(ed.model.IsEnabled(id)) << id;
  ed.model.MenuAt({20, 20});
  for (int id : onImage) EXPECT_TRUE(ed.model.IsEnabled(id)) << id;
  EXPECT_TRUE(ed.model.IsEnabled(M::ID_REMOVE));
  EXPECT_FALSE(ed.model.IsEnabled(M::ID_EDIT_TEXT));
  EXPECT_FALSE(ed.model.IsChecked(M::ID_DATE));
  ed.model.ToggleFlag(CPrintElement::kDate);
  EXPECT_TRUE(ed.model.IsChecked(M::ID_DATE));
  EXPECT_FALSE(ed.model.IsChecked(M::ID_LANDSCAPE));
  ASSERT_TRUE(ed.model.ToggleOrientation());
  EXPECT_TRUE(ed.model.IsChecked(M::ID_LANDSCAPE));
}

TEST(PrintJobGeometry, BandsSheetsAndStamps) {
  struct Case {
    int w, h, bands;
  } cases[] = {
      {4000, 3000, 18}, {1000, 1333, 1}, {1, 1, 1}, {0, 0, 1}, {1154, 1155, 1}, {1155, 1155, 2},
      {100000, 100000, 15000},  // 3e10 bytes: beyond 32 bits
  };
  for (const Case& c : cases) EXPECT_EQ(printjob::BandCount(c.w, c.h), c.bands) << c.w << "x" << c.h;
  // The bands cover the rectangle without gaps, and the source rows follow.
  const int count = printjob::BandCount(4000, 3000);
  int next = 0, nextSrc = 0;
  for (int n = 0; n < count; ++n) {
    const printjob::Band b = printjob::BandAt(4000, 3000, 6000, 4500, count, n);
    EXPECT_EQ(b.target.top, next);
    EXPECT_EQ(b.srcTop, nextSrc);
    EXPECT_EQ(b.srcWidth, 6000);
    next = b.target.bottom;
    nextSrc = b.srcBottom;
  }
  EXPECT_EQ(next, 3000);
  EXPECT_EQ(nextSrc, 4500);

  EXPECT_EQ(printjob::StampSize(2244, 190), 35);
  const plat::Rect r{100, 200, 1100, 900};
  EXPECT_EQ(printjob::DatePos(r, 36, false), (plat::Point{109, 855}));
  EXPECT_EQ(printjob::DatePos(r, 36, true), (plat::Point{1055, 864}));
  EXPECT_EQ(printjob::CopyrightPos(r, 36, 300, false), (plat::Point{791, 855}));
  EXPECT_EQ(printjob::CopyrightPos(r, 36, 300, true), (plat::Point{1055, 509}));
  EXPECT_EQ(printjob::SheetFileName("/t/out.pdf", 3), "/t/out-3.pdf");
  EXPECT_EQ(printjob::SheetFileName("/t.d/out", 1), "/t.d/out-1");

  // An element on one sheet of a 2 x 2 poster is printed only there.
  Editor ed;
  ASSERT_TRUE(ed.model.SetPages(2, 2));
  ASSERT_TRUE(ed.model.Relayout(800, 1148));
  const plat::Point at{10, 10};
  ASSERT_TRUE(ed.model.AddImage(Picture("s.bmp", 100, 50), 1, &at));
  ASSERT_TRUE(ed.model.AddImage(Picture("s.bmp", 100, 50), 1, nullptr));  // centred: on all four
  const auto sheets = printjob::Sheets(ed.model.Layout());
  ASSERT_EQ(sheets.size(), 4u);
  EXPECT_EQ(sheets[0].elements, (std::vector<int>{0, 1}));
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(sheets[i].elements, (std::vector<int>{1})) << i;
  EXPECT_EQ(sheets[1].x, 1);
  EXPECT_EQ(sheets[2].y, 1);
}
