/*
 * Checks the tone curve tool from its dialog model to the changed picture. The model keeps the
 * curve as a flat list of x, y knots that presets, level edits and mouse actions change, and
 * Evaluate turns it into the table of points. Presets travel as comma-separated text and are
 * stored in a section of an ini file. The last test sends knots through the tool worker and
 * compares the result with a direct call, with and without a mask.
 */
#include "editor/tools_tone/ColorCurves.h"

#include <gtest/gtest.h>

#include "editor/shell/ImageHelpers.h"
#include "editor/view/MaskEdit.h"
#include "editor/tools_tone/ColorCurvesModel.h"
#include "editor/view/ToolWorker.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"
#include "tests/editor/tools_tone/PythonOracle.h"

using undofix::Grid;

namespace {
// Knots are x, y pairs with y counted down from the top, so (0, 255) means that level 0 stays 0
// and (255, 0) that level 255 stays 255.
const std::vector<double> kIdentity{0, 255, 127, 127, 255, 0};
// A flat curve at y 100: its table points are (k, 100) exactly.
const char* kFlat = "155,155,1,1,1,0,100,127,100,255,100";
}  // namespace

TEST(ColorCurvesModel, DefaultPresetLevelsAndEdits) {
  CColorCurvesModel m;
  // A preset holds the start level, the end level, the red, green and blue switches and then the
  // knots as x, y pairs.
  EXPECT_EQ(m.PresetText(), "0,255,1,1,1,0,255,127,127,255,0");
  ASSERT_TRUE(m.Evaluate());
  EXPECT_EQ(m.curve[0], 0);
  EXPECT_EQ(m.curve[1], 255);
  // The table has 256 points as x, y pairs, so point k sits at 2k and 2k + 1, and 510 and 511 are
  // the last one.
  EXPECT_EQ(m.curve[510], 255);
  EXPECT_EQ(m.curve[511], 0);

  m.SetStartLevel(255 - CColorCurvesModel::SliderPos(255));  // slider at the top: level 255
  m.SetStartLevel(255);
  // A level moves the y of its end knot to 255 - level, so a start level of 255 puts the first
  // knot at the top.
  EXPECT_EQ(m.values.knots[1], 0);
  struct Case {
    const char* text;
    bool taken;
    int level;
  } cases[] = {{"300", false, 255}, {"0", true, 0}, {"abc", false, 0}, {"", false, 0},
               {"-1", false, 0},    {"17", true, 17}, {"12x", false, 17}, {"255", true, 255}};
  // The rows share one model, so a refused text must show the level left by the row before: "12x"
  // keeps 17. Trailing letters are refused here.
  for (const Case& c : cases) {
    EXPECT_EQ(m.OnEndEdit(c.text), c.taken) << c.text;
    EXPECT_EQ(m.endLevel, c.level) << c.text;
    EXPECT_EQ(m.values.knots.back(), 255 - c.level) << c.text;
  }
  EXPECT_EQ(CColorCurvesModel::SliderPos(0), 255);  // level 0 at the bottom
  m.Reset();
  EXPECT_EQ(m.values.knots, kIdentity);
  EXPECT_EQ(m.startLevel, 0);
}

TEST(ColorCurvesModel, InsertHitRemoveAndDrag) {
  CColorCurvesModel m;
  m.ApplyPreset(kFlat);
  ASSERT_EQ(m.values.knots, (std::vector<double>{0, 100, 127, 100, 255, 100}));
  EXPECT_FALSE(m.LeftDown({60, 104}));  // 4 pixels off the curve
  EXPECT_EQ(m.KnotCount(), 3);
  EXPECT_TRUE(m.LeftDown({60, 103}));  // 3 pixels: inserted and dragged
  EXPECT_EQ(m.values.knots, (std::vector<double>{0, 100, 60, 103, 127, 100, 255, 100}));
  EXPECT_TRUE(m.dragging);
  // dragged is an index into the flat list, so 2 is the x of the second knot.
  EXPECT_EQ(m.dragged, 2);
  // Dragging keeps the knot inside the diagram and strictly between its
  // neighbours' x.
  const struct {
    plat::Point to;
    double x, y;
  } drags[] = {{{-50, 400}, 1, 255}, {{300, -20}, 126, 0}, {{80, 30}, 80, 30}};
  // The neighbours stand at x 0 and 127, which leaves 1 to 126: a drag to (-50, 400) ends at (1,
  // 255). Evaluate succeeds after each move because x still rises from knot to knot.
  for (const auto& d : drags) {
    EXPECT_TRUE(m.MouseMove(d.to));
    EXPECT_EQ(m.values.knots[2], d.x);
    EXPECT_EQ(m.values.knots[3], d.y);
    EXPECT_TRUE(m.Evaluate());
  }
  m.LeftUp();
  EXPECT_FALSE(m.MouseMove({10, 10}));
  // A click in the hit box grabs the knot and moves it there.
  EXPECT_TRUE(m.LeftDown({82, 27}));
  EXPECT_EQ(m.values.knots[2], 82);
  m.LeftUp();
  // The right button removes only with four knots, never the ends.
  EXPECT_FALSE(m.RightDown({0, 100}));
  // Four knots are left at this point, so this inner one can go. With three, the click on (127,
  // 100) is refused although it hits a knot.
  EXPECT_TRUE(m.RightDown({83, 28}));
  EXPECT_EQ(m.KnotCount(), 3);
  EXPECT_FALSE(m.RightDown({127, 100}));
  EXPECT_EQ(m.KnotCount(), 3);
}

TEST(ColorCurvesModel, PreviewDoubleClickInsertsInOrder) {
  CColorCurvesModel m;
  for (int v : {0, 255}) EXPECT_FALSE(m.AddKnotAtBrightness(v)) << v;
  // A brightness v becomes the knot (v, 255 - v) on this default curve: 200 gives (200, 55) and 40
  // gives (40, 215). Each goes in at its place by x, whatever the order of the clicks.
  EXPECT_TRUE(m.AddKnotAtBrightness(200));
  EXPECT_TRUE(m.AddKnotAtBrightness(40));
  EXPECT_FALSE(m.AddKnotAtBrightness(40));   // already there
  EXPECT_FALSE(m.AddKnotAtBrightness(42));   // within the hit box of (40, 215)
  EXPECT_FALSE(m.AddKnotAtBrightness(127));  // same x as a knot
  EXPECT_EQ(m.values.knots, (std::vector<double>{0, 255, 40, 215, 127, 127, 200, 55, 255, 0}));
  EXPECT_TRUE(m.Evaluate());
}

TEST(ColorCurvesModel, MalformedPresetsKeepAValidCurve) {
  const struct {
    const char* text;
    int start, end, red;
  } cases[] = {
      {"abc", 0, 255, 1},
      {"10,200,0,1,1,0,255,127,127", 10, 200, 0},            // two knots
      {"10,200,0,1,1,0,255,127,127,255", 10, 200, 0},        // odd count
      {"10,200,0,1,1,0,255,200,127,100,50,255,0", 10, 200, 0},  // x falls
      {"10,200,0,1,1,0,255,127,127,127,100,255,0", 10, 200, 0},  // x repeats
      {"10,200,0,1,1,5,255,127,127,255,0", 10, 200, 0},     // first x not 0
      {"10,200,0,1,1,0,255,127,127,250,0", 10, 200, 0},     // last x not 255
      {"10,200,0,1,1,0,255,127,999,255,0", 10, 200, 0},     // off the diagram
      {"10,200,0,1,1,0,x,127,127,255,0", 10, 200, 0},       // not a number
      {"10,x,0", 10, 255, 1},                               // stops at the first non-number
      {"7", 7, 255, 1},
  };
  // The levels and switches read before the fault are kept, and only the knots fall back to the
  // default curve. For "10,x,0" reading ends at the x, so the end level stays 255 and the 0 never
  // reaches the red switch.
  for (const auto& c : cases) {
    CColorCurvesModel m;
    m.ApplyPreset(c.text);
    EXPECT_EQ(m.values.knots, kIdentity) << c.text;
    EXPECT_EQ(m.startLevel, c.start) << c.text;
    EXPECT_EQ(m.endLevel, c.end) << c.text;
    EXPECT_EQ(m.values.red, c.red) << c.text;
    EXPECT_TRUE(m.Evaluate()) << c.text;
  }
  CColorCurvesModel m;
  m.ApplyPreset("3,,250,1,0,1,0,252,90,140,255,5");  // empty fields are skipped
  EXPECT_EQ(m.values.knots, (std::vector<double>{0, 252, 90, 140, 255, 5}));
  EXPECT_EQ(m.values.green, 0);
  // Writing the preset back leaves the empty field out, so the text is not the same as what was
  // read.
  EXPECT_EQ(m.PresetText(), "3,250,1,0,1,0,252,90,140,255,5");
}

TEST(ColorCurvePresets, SectionReplacedOthersKept) {
  KALVERO_REQUIRE_NUMPY();
  const std::string path = testenv::TempDir() + "/Kalvero.ini";
  testenv::WriteBytes(path, std::vector<uint8_t>{});
  {
    // There are sections before and after ColorCurves, so the save is checked for text lost on
    // either side of the part it replaces.
    const std::string text = "[PathFavorites]\r\nP1=/photos\r\n[ColorCurves]\r\nold=1,2,3\r\nkeep=0,255,1,1,1,0,255,127,127,255,0\r\n[Other]\r\nx=1\r\n";
    testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
  }
  CCurvePresets p;
  p.Load(path);
  ASSERT_EQ(p.items.size(), 2u);
  // Save writes the presets as they stand in items, so a name erased here disappears from the file
  // as well.
  p.items.erase("old");  // chosen with Ctrl
  p.items["Bright"] = "0,255,1,1,1,0,255,100,80,255,0";
  ASSERT_TRUE(p.Save(path));
  // configparser gives key names in lower case, which is why Bright and P1 are expected as bright
  // and p1.
  const char* kOracle = R"(
import sys, configparser
c = configparser.ConfigParser()
c.read(sys.argv[1])
for s in c.sections():
    for k, v in c.items(s):
        print(s, k, v)
)";
  EXPECT_EQ(oracle::Run(kOracle, {path}),
            "PathFavorites p1 /photos\nColorCurves bright 0,255,1,1,1,0,255,100,80,255,0\n"
            "ColorCurves keep 0,255,1,1,1,0,255,127,127,255,0\nOther x 1\n");
  // A missing file: no presets, and writing creates it.
  const std::string fresh = testenv::TempDir() + "/fresh.ini";
  CCurvePresets none;
  none.Load(fresh);
  EXPECT_TRUE(none.items.empty());
  // The text "1" is no complete curve. Presets are stored and loaded as plain text, and are only
  // parsed when applied to a model.
  none.items["A"] = "1";
  ASSERT_TRUE(none.Save(fresh));
  CCurvePresets back;
  back.Load(fresh);
  EXPECT_EQ(back.items.at("A"), "1");
}

TEST(ColorCurvesWorker, ResultMaskAndOneUndoEntry) {
  CImageDocument doc;
  const Grid grid = undofix::Noise(96, 64, 11);
  undofix::ToDib(grid, doc.m_Image);
  CurveValues chosen;
  chosen.knots = {0, 230, 90, 120, 255, 40};
  chosen.green = 0;
  // This must run before the worker, which changes doc.m_Image in place. The arguments 1, 0, 1
  // match chosen, where green is off.
  const std::unique_ptr<CDib> direct = ApplyToneCurve(doc.m_Image, chosen.knots, 1, 0, 1);
  ASSERT_TRUE(direct);
  int refreshes = 0;
  ToolWorkerEnv env;
  env.refresh = [&] { ++refreshes; };
  // The callback stands in for the dialog: it fills in the values and returns 1 to apply them or 0
  // to cancel.
  const ToolWorkerRow<CurveValues> row{kColorCurves, [&](CurveValues& v) {
                                         v = chosen;
                                         return 1;
                                       }};
  ASSERT_EQ(RunToolWorker(doc, row, env), 1);
  EXPECT_EQ(undofix::FromDib(doc.m_Image), undofix::FromDib(*direct));
  ASSERT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(doc.m_Undo.UndoHistoryText(0), "Color curves");
  EXPECT_EQ(refreshes, 1);

  // Through a rectangle mask: the outside stays bit-identical.
  CImageDocument masked;
  undofix::ToDib(grid, masked.m_Image);
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(masked));
  masktest::Add(edit.m_list, kFigureRectangle, {20, 10, 60, 40});
  // The worker is given no mask argument; it gets at the figure through the editor that Init tied
  // to this document.
  ASSERT_EQ(RunToolWorker(masked, row, env), 1);
  Grid after = undofix::FromDib(masked.m_Image);
  Grid want = undofix::FromDib(*direct);
  Grid before = grid;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      // The right and bottom edges are outside the mask: columns 20 to 59 and rows 10 to 39 are
      // changed.
      const bool inside = x >= 20 && x < 60 && y >= 10 && y < 40;
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(after.At(x, y)[c], inside ? want.At(x, y)[c] : before.At(x, y)[c]) << x << "," << y;
    }
  // Cancel changes nothing.
  const ToolWorkerRow<CurveValues> cancel{kColorCurves, [](CurveValues&) { return 0; }};
  EXPECT_EQ(RunToolWorker(doc, cancel, env), 0);
  // The one entry is from the first run; a cancelled run must not add an undo step that changes
  // nothing.
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
}
