/*
 * Covers the lens tools: picking eight reference points, writing them to a file, the distortion
 * and colour fringe dialogs, the printed target sheet and the failure path of the calculations.
 * Dialogs work on a real document object, while prompts and file choices are answered by scripted
 * fakes that also record what was asked. Results are read back from side files, stored keys, or
 * the sheet rendered to pixels. The reference point dialog is created with new and deletes itself
 * on closing, so those tests watch it through a QPointer and deliver the deferred delete by hand.
 */
#include <gtest/gtest.h>

#include <QPrinter>
#include <QTest>
#include <cmath>

#include "editor/tools_tone/LensCalibration.h"
#include "editor/tools_tone/ui/GetPinCushion.h"
#include "editor/tools_tone/ui/GetRefPoints.h"
#include "editor/tools_tone/ui/GetSaum.h"
#include "editor/tools_tone/ui/LensCommands.h"
#include "editor/tools_tone/ui/RefSheetPrint.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "tests/support/FakeViewSurface.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestPictures.h"
#include "tests/support/ViewEvents.h"

using namespace testenv;

namespace {

std::string Text(const std::string& path) {
  const std::vector<uint8_t> b = ReadBytes(path);
  return std::string(b.begin(), b.end());
}

// Declaration order matters: view refers to doc, and doc to services and settings, so destruction
// in reverse order takes down the users first.
struct LensFixture : ::testing::Test {
  RecordingStore store;
  ScriptedPrompter prompter;
  ScriptedChooser chooser;
  CProgramSettings settings;
  CServices services;
  std::unique_ptr<CChildView> doc;
  std::unique_ptr<FakeViewSurface> view;

  // Has to be called before doc or view is used. The ASSERT inside returns from Open only, so a
  // failed Create leaves view null and the test goes on.
  void Open(int w, int h, int vw, int vh) {
    services.settings = &store;
    services.prompter = &prompter;
    services.files = &chooser;
    doc = std::make_unique<CChildView>(services, settings);
    ASSERT_TRUE(doc->m_Dib.Create(w, h, 24));
    // The picture exists in memory only; the path decides where side files such as photo.ref are
    // put.
    doc->m_szPath = TempFolder("lens-ui") + "/photo.jpg";
    view = std::make_unique<FakeViewSurface>(*doc, vw, vh);
    doc->m_Geom.SetImageSize(w, h);
    doc->m_Geom.Layout();
    view->show();
  }
};

// Scroll and offsets of the view as they are now.
std::tuple<int, int> Scroll(const CChildView& d) { return {d.m_Geom.m_nScrollX, d.m_Geom.m_nScrollY}; }

void Drag(QWidget* w, QPoint from, QPoint to) {
  Press(w, from);
  // A move has no button of its own; the held button goes into the second, "buttons" argument,
  // which tells a drag from a plain hover. sendEvent delivers it at once, between press and
  // release.
  QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  Release(w, to);
}

}  // namespace

TEST_F(LensFixture, RightClicksOnTheViewTakePointsAndNeverPan) {
  services.settings = &store;
  services.prompter = &prompter;
  doc = std::make_unique<CChildView>(services, settings);
  // Uses the real view widget instead of Open's fake surface, because the way clicks pass between
  // dialog and view is what is tested.
  CChildViewWidget widget(*doc, nullptr);
  widget.resize(320, 240);
  widget.show();
  CDib image;
  // Far larger than the 320 x 240 widget at zoom 1, so there is room to scroll and a wrong pan
  // would show.
  ASSERT_TRUE(image.Create(900, 700, 24));
  ASSERT_TRUE(doc->m_Dib.Copy(image));
  doc->m_Zoom = 1.0;
  widget.Relayout();
  QWidget* vp = widget.Viewport();
  auto* dlg = new CGetRefPoints(services, settings, *doc, vp);
  dlg->show();
  const auto before = Scroll(*doc);
  QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(20, 30));
  EXPECT_EQ(Scroll(*doc), before);
  plat::Point p{20, 30};
  doc->ScreenToImage(p);
  // The cells are thirds of the picture: 900 / 3 = 300 and 700 / 3 = 233. The click has to fall in
  // the top left cell for field 0 to be the right one.
  ASSERT_LT(p.x, 300);
  ASSERT_LT(p.y, 233);
  const ViewGeometry& g = doc->m_Geom;
  char want[64];
  // The expected text is worked out from scroll, offset and zoom directly, so it does not depend
  // on ScreenToImage.
  std::snprintf(want, sizeof want, "%.1f,%.1f", (g.m_nScrollX + 20 - g.m_nOffsetX) / g.m_dZoom,
                (g.m_nScrollY + 30 - g.m_nOffsetY) / g.m_dZoom);
  EXPECT_EQ(dlg->Edit(0)->text().toStdString(), want);
  // A right drag neither pans nor sets a point where it is released; a
  // later click in the same cell replaces the point.
  QTest::mousePress(vp, Qt::RightButton, {}, QPoint(200, 30));
  QTest::mouseMove(vp, QPoint(20, 200));
  QTest::mouseRelease(vp, Qt::RightButton, {}, QPoint(20, 200));
  EXPECT_EQ(Scroll(*doc), before);
  EXPECT_NE(dlg->Edit(0)->text().toStdString(), want);
  // Field 5 is the bottom left point; it stays empty because the press alone picks the cell.
  EXPECT_TRUE(dlg->Edit(5)->text().isEmpty());
  // The middle ninth sets nothing.
  plat::Point mid{450, 350};
  doc->m_Geom.ImageToScreen(mid);
  // TakePoint expects a global position and returns -1 when no field was set.
  EXPECT_EQ(dlg->TakePoint(vp->mapToGlobal(QPoint(mid.x, mid.y))), -1);
  // Left drags go on to the view, which pans.
  Drag(vp, QPoint(200, 150), QPoint(150, 100));
  EXPECT_NE(Scroll(*doc), before);
  QPointer<CGetRefPoints> alive(dlg);
  dlg->close();
  // deleteLater acts only when its event is delivered, and no event loop runs here, so the event
  // is sent explicitly.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST_F(LensFixture, OkWritesTheRefFileAndAsksBeforeReplacing) {
  Open(300, 200, 300, 200);
  doc->m_Geom.FitZoom();
  auto* dlg = new CGetRefPoints(services, settings, *doc, view.get());
  QPointer<CGetRefPoints> alive(dlg);
  dlg->show();
  const std::string ref = TempFolder("lens-ui") + "/photo.ref";
  // Clears a file left by an earlier run, which would make the check after the first accept fail.
  std::remove(ref.c_str());
  dlg->Edit(0)->setText("10,10");
  dlg->accept();  // seven points missing: stays open
  EXPECT_FALSE(QFile::exists(QString::fromStdString(ref)));
  // Row by row from the top left, skipping the middle, so indices 0 to 7 cover eight of the nine
  // cells.
  const char* texts[8] = {"10.0,10.0", "150.0,10.0", "290.0,10.0", "10.0,100.0",
                          "290.0,100.0", "10.0,190.0", "150.0,190.0", "290.0,190.0"};
  for (int i = 0; i < 8; ++i) dlg->Edit(i)->setText(texts[i]);
  // Puts a one-byte file in the way, so an overwrite after the No would be visible.
  ASSERT_TRUE(WriteBytes(ref, {'x'}));
  prompter.answers = {plat::IDNO};
  dlg->accept();
  EXPECT_EQ(Text(ref), "x");
  // One question in total also shows that the accept with missing points asked nothing.
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_NE(prompter.asked[0].text.find("photo.ref"), std::string::npos);
  prompter.answers = {plat::IDYES};
  dlg->accept();
  EXPECT_EQ(Text(ref).substr(0, 23), " mm\nTopLeft: 10.0,10.0\n");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST_F(LensFixture, PinCushionCloseWritesKeysAndReloads) {
  Open(120, 90, 300, 200);
  const std::string folder = TempFolder("lens-cal");
  ASSERT_TRUE(WriteBytes(folder + "/zoom.kx", {'1', '8', ',', '0', '.', '0', '0', '1', '\n'}));
  ASSERT_TRUE(WriteBytes(folder + "/wide.kx", {'2', '4', ',', '0', '.', '0', '0', '2', '\n'}));
  CLensCalibration cal(folder);
  settings.CalFile = "zoom";
  // The services are copied, so this has to come after Open has filled in the pointers.
  AdjustDialogEnv env;
  env.services = services;
  env.program = &settings;
  CProgramSettings& s = settings;
  // Queued first, because DoPinCushion does not return until the dialog is closed.
  Later([&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dlg = qobject_cast<CGetPinCushion*>(top)) {
        EXPECT_EQ(dlg->CurveCombo()->count(), 3);  // "", wide, zoom
        EXPECT_EQ(dlg->CurveCombo()->currentText(), "zoom");
        dlg->AutoButton(true)->click();  // no table chosen: stays open
        EXPECT_TRUE(dlg->isVisible());
        dlg->CurveCombo()->setCurrentText("wide");
        dlg->RasterBox()->setChecked(true);
        dlg->reject();
      }
  });
  EXPECT_EQ(DoPinCushion(*doc, env, {}, cal, s, nullptr), 0);
  // Leaving with reject still stores the chosen curve and the raster. A missing key would be
  // created empty by the index operator and fail the comparison.
  EXPECT_EQ(store.values[(std::pair<std::string, std::string>{"Options", "CalFile"})], "wide");
  EXPECT_EQ(store.values[(std::pair<std::string, std::string>{"Options", "PinCushionRaster"})], "1");
  EXPECT_EQ(settings.CalFile, "wide");
  // The calibration has been reloaded from wide.kx, whose single line is "24,0.002".
  EXPECT_EQ(cal.curve, (std::vector<double>{24, 0.002}));
  EXPECT_FALSE(doc->m_bModified);
}

TEST_F(LensFixture, SaumRendersAtReleaseAndWritesCrf) {
  Open(160, 120, 300, 200);
  CLensCalibration cal;
  {
    // Without a curve in the calibration the dialog does not start, even though a picture is
    // there.
    CGetSaum none(services, cal, doc->m_Dib, doc->m_szPath, 35, [] { return plat::Rect{0, 0, 160, 120}; });
    EXPECT_FALSE(none.Started());
  }
  cal.curve = {18, 0.001, 50, 0.002};
  CGetSaum dlg(services, cal, doc->m_Dib, doc->m_szPath, 0, [] { return plat::Rect{0, 0, 160, 120}; });
  dlg.show();
  ASSERT_TRUE(dlg.Started());
  const int first = dlg.Renderings();
  EXPECT_EQ(first, 1);
  dlg.Slider(false)->setSliderDown(true);
  dlg.Slider(false)->setValue(2000);
  EXPECT_EQ(dlg.Renderings(), first);  // dragging: numbers only
  EXPECT_EQ(dlg.Edit(CGetSaum::IDC_GREEN_EDIT)->text(), "1000");
  // Letting go counts as the release, which brings the one rendering held back during the drag.
  dlg.Slider(false)->setSliderDown(false);  // released
  EXPECT_EQ(dlg.Renderings(), first + 1);
  dlg.accept();
  // 22 characters cover the 12 of the first line with its line break and the 10 up to the red
  // value.
  EXPECT_EQ(Text(SidePath(doc->m_szPath, ".crf")).substr(0, 22), "0.000000 mm\nRed: 0.001");
}

TEST(RefSheet, PrintedToPdfHasTargetsAndGrid) {
  KALVERO_REQUIRE_TOOL(tools::kPdfinfo, tools::kPdftoppm);
  // The printer lives in a scope of its own, so that the PDF is finished and closed before the
  // tools read it.
  const std::string pdf = TempPath("sheet.pdf");
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    ASSERT_TRUE(PrintReferenceSheet(printer));
  }
  std::vector<uint8_t> info;
  ASSERT_EQ(RunTool({tools::kPdfinfo, pdf}, &info), 0);
  const std::string infoText(info.begin(), info.end());
  auto field = [&](const std::string& name) {
    // The leading line break ties the name to the start of a line, so the very first line cannot
    // be found this way; the title is checked separately.
    const size_t at = infoText.find("\n" + name + ":");
    if (at == std::string::npos) return std::string();
    const size_t from = infoText.find_first_not_of(' ', at + name.size() + 2);
    return infoText.substr(from, infoText.find('\n', from) - from);
  };
  EXPECT_EQ(field("Pages"), "1") << infoText;
  EXPECT_EQ(infoText.substr(0, infoText.find('\n')), "Title:           Kalvero Printer output");

  Picture pic;
  ASSERT_TRUE(ToolPnm({tools::kPdftoppm, "-r", "150", "-gray", pdf}, &pic));
  // Pixels per millimetre at 150 dpi, about 5.9.
  const double mm = 150 / 25.4;
  auto dark = [&](double x, double y) {
    const int ix = int(x), iy = int(y);
    // Points off the page count as light, and the range tests come first so that the index stays
    // inside the pixel array.
    return ix >= 0 && iy >= 0 && ix < pic.width && iy < pic.height && pic.pixels[size_t(iy) * pic.width + ix] < 128;
  };
  // A4 portrait: a 210 x 280 mm sheet.
  const double w = 210, h = 280;
  const double xs[3] = {6, w / 2, w - 6}, ys[3] = {6, h / 2, h - 6};
  int circles = 0;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1) continue;
      // Along each diagonal: the middle of the ring's dark run, from 2 mm out.
      double sx = 0, sy = 0;
      bool found = true;
      for (auto [dx, dy] : {std::pair{1, 1}, std::pair{-1, 1}, std::pair{1, -1}, std::pair{-1, -1}}) {
        std::vector<double> hits;
        // r is in pixels and grows by a tenth, so the ends of the dark run are found finer than a
        // pixel.
        for (double r = 2 * mm; r < 6.5 * mm; r += 0.1) {
          const double x = xs[i] * mm + dx * r / std::sqrt(2.0), y = ys[j] * mm + dy * r / std::sqrt(2.0);
          if (dark(x, y)) hits.push_back(r);
        }
        if (hits.empty()) {
          found = false;
          break;
        }
        const double r = (hits.front() + hits.back()) / 2;
        EXPECT_NEAR(r / mm, 5.0, 0.4) << i << "," << j;
        // Opposite directions cancel out when the ring is centred. A ring 0.4 mm too far right
        // gives radii of about 5.28 and 4.72 mm, and sx comes to about 0.2 mm.
        sx += dx * r / std::sqrt(2.0) / 4;
        sy += dy * r / std::sqrt(2.0) / 4;
      }
      ASSERT_TRUE(found) << i << "," << j;
      EXPECT_NEAR(sx / mm, 0, 0.3) << i << "," << j;  // the ring's centre is the target's
      EXPECT_NEAR(sy / mm, 0, 0.3) << i << "," << j;
      // The four triangles, 3 mm from the centre where they are 0.6 mm wide.
      for (auto [dx, dy] : {std::pair{0, -3}, std::pair{0, 3}, std::pair{-3, 0}, std::pair{3, 0}})
        EXPECT_TRUE(dark((xs[i] + dx) * mm, (ys[j] + dy) * mm)) << "triangle " << i << "," << j;
      ++circles;
    }
  EXPECT_EQ(circles, 8);
  // Grid lines: dark runs along a row and a column between the targets.
  auto runs = [&](bool row, double at) {
    int n = 0;
    bool in = false;
    const int len = row ? pic.width : pic.height;
    for (int k = 0; k < len; ++k) {
      const bool d = row ? dark(k, at * mm) : dark(at * mm, k);
      // Counts where darkness begins, not dark pixels, so a line several pixels wide counts once.
      if (d && !in) ++n;
      in = d;
    }
    return n;
  };
  // The grid starts 11 mm from the edges: cells are 188 / 10 = 18.8 mm wide and 258 / 10 = 25.8 mm
  // high.
  const double cellW = (w - 22) / 10, cellH = (h - 22) / 10;
  // The middle of the second cell, at 49.7 mm, lies clear of the targets at 6 and 140 mm. Ten
  // cells have 11 lines around them.
  EXPECT_EQ(runs(true, 11 + 1.5 * cellH), 11);
  EXPECT_EQ(runs(false, 11 + 1.5 * cellW), 11);
}

TEST(LensCommands, FailedCalculationsSay311AndKeepTheCalibration) {
  ScriptedPrompter prompter;
  ScriptedChooser chooser;
  CServices services;
  services.prompter = &prompter;
  services.files = &chooser;
  const std::string dir = TempFolder("lens-calc-cmd");
  CLensCalibration cal(dir);
  // Recognisable values in both lists, so a failed calculation that cleared or overwrote either
  // one would show.
  cal.curve = {35, 0.001};
  cal.table = {35, 1, 2, 3};
  EXPECT_EQ(DoCalcLens(cal, services, {dir + "/a.jpg", dir + "/b.jpg", dir + "/c.jpg"}), 0);
  EXPECT_EQ(DoCalcColorBorder(cal, services, {dir + "/a.jpg", dir + "/b.jpg", dir + "/c.jpg"}), 0);
  ASSERT_EQ(prompter.asked.size(), 2u);
  for (const plat::MessageRequest& r : prompter.asked) EXPECT_EQ(r.text, "incomplete data for lens-calculation");
  EXPECT_EQ(cal.curve, (std::vector<double>{35, 0.001}));
  EXPECT_EQ(cal.table, (std::vector<double>{35, 1, 2, 3}));
  // The paths were passed in, so neither command may ask for files.
  EXPECT_TRUE(chooser.asked.empty());
}
