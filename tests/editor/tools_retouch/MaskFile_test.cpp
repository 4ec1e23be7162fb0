// ".mkx" files: the written bytes, reading back, refusals that keep the list.
#include <gtest/gtest.h>

#include <QDir>
#include <clocale>
#include <random>
#include <string>

#include "editor/view/MaskEdit.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"
#include "tests/support/TestEnv.h"

using masktest::Add;

namespace {

// Bytes go into the string unchanged, so CR LF pairs survive and a comparison also checks the line
// endings.
std::string Text(const std::string& path) {
  const std::vector<uint8_t> b = testenv::ReadBytes(path);
  return std::string(b.begin(), b.end());
}

// The ASSERT ends only this helper, not the calling test; a failed write is recorded, but the test
// runs on.
void Put(const std::string& path, const std::string& text) {
  ASSERT_TRUE(testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
}

// Figures, flags and radius as one comparable text.
std::string State(const CMaskFigureList& l) {
  // The example list below comes out as "0/5: T258 10.000000,20.000000 110.000000,70.000000".
  std::string s = std::to_string(l.m_bInvert) + "/" + std::to_string(l.m_nBlur) + ":";
  for (int i = 0; i < l.m_figures.GetSize(); ++i) {
    // The T starts each figure, so a point that slips from one figure into the next changes the
    // text.
    s += " T" + std::to_string(l.m_figures[i].type);
    for (int k = 0; k < l.m_figures[i].Count(); ++k)
      s += " " + std::to_string((*l.m_figures[i].points)[k].x) + "," + std::to_string((*l.m_figures[i].points)[k].y);
  }
  return s;
}

// TYP holds kind and flags in one number: 258 is 256 for inverted plus 2 for the rectangle. CNT
// counts points, not numbers, so CNT:2 is followed by two lines of x,y.
const char kExample[] = "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:258,CNT:2\r\n10.000000,20.000000\r\n110.000000,70.000000\r\n";


}  // namespace

TEST(MaskFile, ExampleWrittenByteForByteAndReadBack) {
  CMaskFigureList list;
  list.m_nBlur = 5;
  Add(list, kFigureRectangle | kFigureInverted, {10, 20, 110, 70});
  const std::string path = testenv::TempPath("example.mkx");
  ASSERT_TRUE(list.WriteMaskFile(path.c_str()));
  EXPECT_EQ(Text(path), kExample);
  CMaskFigureList back;
  ASSERT_TRUE(back.ReadMaskFile(path.c_str()));
  EXPECT_EQ(State(back), State(list));
  // LF endings read the same.
  std::string lf = kExample;
  // Each round finds one CR and erases it, until find gives npos; the LF stays.
  for (size_t i; (i = lf.find('\r')) != std::string::npos;) lf.erase(i, 1);
  Put(path, lf);
  CMaskFigureList back2;
  ASSERT_TRUE(back2.ReadMaskFile(path.c_str()));
  EXPECT_EQ(State(back2), State(list));
}

TEST(MaskFile, RoundTripUnderADecimalCommaLocale) {
  if (!testenv::UseDecimalComma()) KALVERO_SKIP_MISSING("a de_DE locale");
  // Copied into a string because a later setlocale call may overwrite the buffer behind the
  // returned pointer.
  const std::string locale = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_TRUE(std::setlocale(LC_ALL, locale.c_str()));
  CMaskFigureList list;
  list.m_bInvert = 1;
  list.m_nBlur = 256;
  // These fractions are exact in binary, so six decimals bring back the same values and the states
  // can be compared as text.
  Add(list, kFigurePolygon | kFigureInverted, {1.25f, 2.5f, 300.75f, 4, 10, 99.5f});
  Add(list, kFigureGradient, {0, 0, 100, 0, 255, 0});
  Add(list, kFigureArea, {3, 7, 40000, 7});
  const std::string path = testenv::TempPath("locale.mkx");
  ASSERT_TRUE(list.WriteMaskFile(path.c_str()));
  const std::string text = Text(path);
  std::setlocale(LC_ALL, "C");
  // "TYP:257" has 7 characters, so its comma sits 7 after its start. This covers the header lines;
  // a decimal comma in the points is caught by the next check.
  EXPECT_EQ(text.find(','), text.find("TYP:257,CNT:3") + 7);  // no comma before the figure line's
  EXPECT_NE(text.find("TYP:257,CNT:3\r\n1.250000,2.500000\r\n300.750000,4.000000\r\n"), std::string::npos);
  // A large value must have neither a thousands separator nor an exponent.
  EXPECT_NE(text.find("40000.000000,7.000000\r\n"), std::string::npos);
  ASSERT_TRUE(std::setlocale(LC_ALL, locale.c_str()));
  CMaskFigureList back;
  // The result is kept so that the locale is put back before an ASSERT can leave the test.
  const int read = back.ReadMaskFile(path.c_str());
  std::setlocale(LC_ALL, "C");
  ASSERT_TRUE(read);
  EXPECT_EQ(State(back), State(list));
}

TEST(MaskFile, EmptyListAndRefusedFilesKeepTheFigures) {
  const std::string path = testenv::TempPath("bad.mkx");
  CMaskFigureList list;
  // 7 differs from every BLUR value in the refused files, so a header value taken over from one of
  // them would show in State.
  list.m_nBlur = 7;
  Add(list, kFigureEllipse, {1, 2, 3, 4, 5, 6, 7, 8});
  const std::string before = State(list);
  // This makes a line of 261 characters. As a number the second part is just 1, so only the length
  // gives a reason to refuse it.
  const std::string longLine = "10.000000," + std::string(250, '0') + "1";
  // The rows cover cut-off headers, values outside their range (BLUR goes from 0 to 256), counts
  // that are negative or larger than the points that follow, wrong separators, unusable numbers,
  // trailing text and swapped header lines. 4294967296 is 2 to the 32nd and would wrap to 0 in 32
  // bits.
  const char* bad[] = {
      "",
      "INV:0\r\n",
      "INV:0\r\nBLUR:5\r\n",
      "INV:x\r\nBLUR:5\r\nELEMS:0\r\n",
      "INV:0\r\nBLUR:257\r\nELEMS:0\r\n",
      "INV:0\r\nBLUR:-1\r\nELEMS:0\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:-1\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:2147483647\r\nTYP:1,CNT:0\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:1,CNT:3\r\n1,2\r\n3,4\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:1,CNT:-2\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:1;CNT:1\r\n1,2\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:1,CNT:1\r\n1;2\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:1,CNT:1\r\nnan,2\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:1,CNT:1\r\n1e30,2\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:1,CNT:1\r\n1,2 junk\r\n",
      "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:4294967296,CNT:1\r\n1,2\r\n",
      "BLUR:5\r\nINV:0\r\nELEMS:0\r\n",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    Put(path, text);
    EXPECT_FALSE(list.ReadMaskFile(path.c_str()));
    EXPECT_EQ(State(list), before);
  }
  Put(path, "INV:0\r\nBLUR:5\r\nELEMS:1\r\nTYP:1,CNT:1\r\n" + longLine + "\r\n");
  EXPECT_FALSE(list.ReadMaskFile(path.c_str()));
  EXPECT_FALSE(list.ReadMaskFile(testenv::TempPath("missing/none.mkx").c_str()));
  EXPECT_EQ(State(list), before);

  // An accepted file replaces the whole list: the ellipse goes, and ELEMS:0 is valid. INV:2 is
  // stored as 1, so the flag is normalised on reading.
  Put(path, "INV:2\nBLUR:0\nELEMS:0\n");
  ASSERT_TRUE(list.ReadMaskFile(path.c_str()));
  EXPECT_EQ(State(list), "1/0:");
}

TEST(MaskFile, MutantsNeverCrashAndRefusalsKeepTheList) {
  CMaskFigureList source;
  source.m_nBlur = 12;
  Add(source, kFigurePolygon | kFigureInverted, {1.5f, 2, 30, 4, 10, 90});
  Add(source, kFigureEllipse, {0, 0, 60, 40, 70, 20, 70, 20});
  Add(source, kFigureGradient, {0, 0, 100, 0, 255, 0});
  Add(source, kFigureArea, {3, 7, 40, 7, 5, 8, 9, 8});
  const std::string path = testenv::TempPath("mutant.mkx");
  ASSERT_TRUE(source.WriteMaskFile(path.c_str()));
  const std::string good = Text(path);
  CDib image(64, 48, 24), display(64, 48, 24);
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(image));
  Add(list, kFigureRectangle, {5, 5, 20, 20});
  // The fixed seed gives the same mutants on every run, so a failure can be repeated.
  std::mt19937 rng(27);
  int refused = 0;
  for (int n = 0; n < 10000; ++n) {
    std::string m = good;
    switch (rng() % 4) {
      case 0:
        // The remainder is below the size, so at least one byte is lost and the file may end up
        // empty.
        m.resize(rng() % m.size());
        break;
      case 1:
        // Flips one to four single bits; two flips may hit the same bit and cancel out.
        for (int k = 1 + rng() % 4; k > 0; --k) m[rng() % m.size()] ^= char(1 << (rng() % 8));
        break;
      case 2: {
        const size_t at = m.find(rng() % 2 ? "CNT:" : "ELEMS:");
        // Inserts right behind the colon of the first match, so "CNT:3" becomes "CNT:999999993" or
        // "CNT:-3".
        m.insert(m.find(':', at) + 1, rng() % 2 ? "99999999" : "-");
        break;
      }
      default:
        // The literal has 17 characters, so the index never reaches its terminating zero.
        m[rng() % m.size()] = "0123456789.,-:\r\nx"[rng() % 17];
        break;
    }
    Put(path, m);
    // Taken anew each round, because an accepted mutant has replaced the list.
    const std::string before = State(list);
    if (list.ReadMaskFile(path.c_str())) {
      // An accepted mutant may still hold odd figures, so drawing and searching must cope with
      // them too.
      ASSERT_TRUE(list.Render());
      list.DrawOverlay(display);
      list.HitTest(int(rng() % 64), int(rng() % 48));
      list.FindNearestEdge(10, 10, nullptr, nullptr);
    } else {
      ++refused;
      ASSERT_EQ(State(list), before) << m;
    }
  }
  // Guards the test itself: without enough refusals the comparison above would hardly run.
  EXPECT_GT(refused, 1000);
}

TEST(MaskFile, SaveAndLoadSteps) {
  CDib image(32, 32, 24);
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(image));
  const std::string path = testenv::TempPath("steps.mkx");
  EXPECT_FALSE(edit.OnSaveMask(path));  // no figures, nothing written
  EXPECT_FALSE(QDir().exists(QString::fromStdString(path)));
  Add(edit.m_list, kFigureRectangle, {1, 1, 9, 9});
  edit.m_bUnsaved = 1;
  // A failed write must leave the unsaved flag set; only the successful save below clears it.
  EXPECT_FALSE(edit.OnSaveMask(testenv::TempPath("gone") + "/no/such/dir/x.mkx"));
  EXPECT_EQ(edit.m_bUnsaved, 1);
  ASSERT_TRUE(edit.OnSaveMask(path));
  EXPECT_EQ(edit.m_bUnsaved, 0);
  edit.m_list.m_figures.RemoveAll();
  // Set by hand, so that the check at the end proves that loading drops the old mask.
  edit.m_list.m_bMaskValid = 1;
  ASSERT_TRUE(edit.OnLoadMask(path));
  EXPECT_EQ(edit.m_list.m_figures.GetSize(), 1);
  EXPECT_EQ(edit.m_list.m_bMaskValid, 0);
}
