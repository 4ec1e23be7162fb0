/*
 * Checks the serial print: how many pages a run takes, which file goes into which slot, how a
 * picture is turned and fitted, and how slots come out of a layout file. Pages, FileAt and Place
 * are static and work on plain numbers. LoadTemplate fills the model's slots and can turn its
 * printer, so those tests first save a template through CPrintLayout on one fake printer and then
 * load it on another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/print/PrintLayout.h"
#include "editor/print/ProfileFile.h"
#include "editor/print/SerialPrintModel.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestEnv.h"

namespace {

// A layout file with the given elements (millimetres) on a fake printer.
std::string Template(const std::string& name, const std::vector<std::pair<uint32_t, std::vector<double>>>& els,
                     bool landscape = false) {
  testenv::Printer printer;
  if (landscape) {
    // The sizes are read again after the turn, since the view box below is made from horzSize and
    // vertSize.
    printer.setup.SetOrientation(2);
    printer.setup.ReadDeviceCaps();
  }
  CPrintLayout layout(printer.setup, testenv::TempFolder("side"), nullptr);
  // Has to come before FileToView, which converts millimetres to view pixels by this box. Ten
  // pixels a millimetre keep the rounding to about 0.1 mm.
  layout.SetViewBox(printer.setup.horzSize * 10, printer.setup.vertSize * 10);
  for (const auto& [type, mm] : els) {
    CPrintElement e;
    e.Type = type;
    // The picture needn't exist: a template is used for its slots only. A text element gets a real
    // file name below.
    e.Name = "/nowhere.jpg";
    e.rect = layout.FileToView(mm[0], mm[1], mm[2], mm[3]);
    if (type & CPrintElement::kText) {
      EXPECT_TRUE(layout.CreateTextFile("t", &e.Name));
    }
    layout.Add(e);
  }
  const std::string path = testenv::TempPath(name);
  EXPECT_TRUE(layout.SaveLayout(path.c_str(), true));
  return path;
}

}  // namespace

TEST(SerialPrintModel, PagesAndFillOrder) {
  // The pages are files * copies / slots, rounded up: 5 * 2 = 10 prints in 4 slots take 3 pages.
  // No files give no pages, and 0 slots count as one, so 3 files take 3 pages.
  struct Case {
    int files, copies, slots, pages;
  } cases[] = {{5, 2, 4, 3}, {5, 1, 4, 2}, {4, 1, 4, 1}, {1, 3, 4, 1}, {5, 3, 4, 4}, {0, 1, 4, 0}, {3, 1, 0, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(CSerialPrintModel::Pages(c.files, c.copies, c.slots), c.pages) << c.files << "," << c.copies;
  // 5 files, 2 copies, 4 slots: 1 1 2 2 / 3 3 4 4 / 5 5 - -.
  std::vector<int> order;
  // The running slot number divided by the copies gives the file: page 1, slot 3 is 1 * 4 + 3 = 7,
  // and 7 / 2 = 3. Page 2, slot 2 gives 10 / 2 = 5, past the last file, hence -1 for an empty
  // slot.
  for (int p = 0; p < 3; ++p)
    for (int s = 0; s < 4; ++s) order.push_back(CSerialPrintModel::FileAt(p, s, 4, 2, 5));
  EXPECT_EQ(order, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, -1, -1}));
}

TEST(SerialPrintModel, TurnAndFitRules) {
  using P = CSerialPrintModel::Placement;
  struct Case {
    plat::Rect slot;
    int w, h;
    bool turned;
    plat::Rect rect;
  } cases[] = {
      {{0, 0, 1000, 1000}, 3000, 2000, false, {0, 0, 1000, 666}},       // top left, touching two sides
      {{100, 50, 1100, 650}, 2000, 3000, true, {100, 50, 1000, 650}},   // portrait into landscape: turned
      {{100, 50, 1100, 650}, 3000, 2000, false, {100, 50, 1000, 650}},  // landscape into landscape
      {{0, 0, 600, 1000}, 3000, 2000, true, {0, 0, 600, 900}},          // landscape into portrait: turned
      {{0, 0, 800, 800}, 2000, 3000, false, {0, 0, 533, 800}},          // a square slot never turns
      {{0, 0, 1000, 600}, 500, 500, false, {0, 0, 600, 600}},           // nor a square picture
  };
  // A picture is turned only when it and the slot lie in opposite directions. The result starts at
  // the slot's top left and already has the turned shape: 2000 x 3000 turned is 3:2, so a height
  // of 600 gives a width of 900, from 100 to 1000. Fractions are cut off: 1000 * 2 / 3 becomes
  // 666.
  for (const Case& c : cases) {
    const P p = CSerialPrintModel::Place(c.slot, c.w, c.h);
    EXPECT_EQ(p.turned, c.turned) << c.w << "x" << c.h;
    EXPECT_EQ(p.rect, c.rect) << c.w << "x" << c.h;
  }
}

TEST(SerialPrintModel, TemplateSlotsInMillimetres) {
  const std::string four = Template("four.KPG", {{CPrintElement::kImage, {0, 0, 90, 60}},
                                                 {CPrintElement::kText, {0, 100, 50, 20}},
                                                 {CPrintElement::kImage | CPrintElement::kRotated, {100, 10, 90, 60}}});
  // The slots' millimetres as the file holds them.
  struct Mm {
    double left, top, width, height;
  };
  std::vector<Mm> mm;
  {
    // Expected values come from the file and not from the numbers above, because saving went
    // through whole view pixels. PrtElem001 is the text, so it is left out.
    CProfileFile f(four);
    for (const char* s : {"PrtElem000", "PrtElem002"})
      mm.push_back({f.GetDouble(s, "PosLeft", -1), f.GetDouble(s, "PosTop", -1), f.GetDouble(s, "PosWidth", -1),
                    f.GetDouble(s, "PosHeight", -1)});
    f.Discard();
  }
  // Printers with other resolutions across than down: each side takes its own axis.
  for (const auto& [dpiX, dpiY] : std::vector<std::pair<int, int>>{{300, 300}, {300, 600}, {720, 360}}) {
    testenv::Printer printer(200, 287, dpiX, dpiY);
    CSerialPrintModel model(printer.setup);
    ASSERT_TRUE(model.LoadTemplate(four));
    ASSERT_EQ(model.Slots().size(), 2u) << "texts are no slots";
    auto X = [&](double v) { return v * dpiX / 25.4; };
    auto Y = [&](double v) { return v * dpiY / 25.4; };
    const plat::Rect a = model.SlotRect(0), b = model.SlotRect(1);
    const std::string at = std::to_string(dpiX) + "x" + std::to_string(dpiY) + " dpi";
    EXPECT_NEAR(a.left, X(mm[0].left), 1.5) << at;
    EXPECT_NEAR(a.top, Y(mm[0].top), 1.5) << at;
    EXPECT_NEAR(a.right, X(mm[0].left + mm[0].width), 1.5) << at;
    EXPECT_NEAR(a.bottom, Y(mm[0].top + mm[0].height), 1.5) << at;
    // The template's own rotation shapes its slot: 60 mm across, 90 mm down.
    EXPECT_NEAR(b.left, X(mm[1].left), 1.5) << at;
    EXPECT_NEAR(b.top, Y(mm[1].top), 1.5) << at;
    // The file holds the width and height before rotation, so they swap here: the right edge lies
    // near 100 + 60 = 160 mm, the bottom near 10 + 90 = 100 mm.
    EXPECT_NEAR(b.right, X(mm[1].left + mm[1].height), 1.5) << at;
    EXPECT_NEAR(b.bottom, Y(mm[1].top + mm[1].width), 1.5) << at;
  }

  testenv::Printer printer;
  CSerialPrintModel model(printer.setup);
  ASSERT_TRUE(model.LoadTemplate(four));
  // A landscape template turns the printer.
  ASSERT_TRUE(model.LoadTemplate(Template("land.KPG", {{CPrintElement::kImage, {0, 0, 90, 60}}}, true)));
  // Template used a printer of its own, so this turn can only come from LoadTemplate.
  EXPECT_TRUE(printer.setup.IsLandscape());
  EXPECT_EQ(model.Slots().size(), 1u);

  // Only texts: refused, the slots of before stay.
  EXPECT_FALSE(model.LoadTemplate(Template("text.KPG", {{CPrintElement::kText, {0, 0, 50, 20}}})));
  EXPECT_EQ(model.Slots().size(), 1u);
  EXPECT_FALSE(model.LoadTemplate(testenv::TempPath("missing.KPG")));
}
