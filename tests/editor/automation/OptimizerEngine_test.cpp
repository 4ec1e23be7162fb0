/*
 * Checks the colour optimizer at three levels: its constant tables, single engine operations, and
 * the correction of whole images. The engine tests follow a fixed order: Analyse samples the
 * pixels into the histogram, Compute derives the balance and final curves from that, and Apply
 * then changes pixel rows in place. The results stay in State(), so one Analyse and Compute can
 * serve several Apply calls. ApplyZt519 covers the whole path and returns a separate image, which
 * is compared with an external script, with its own source or with a second run.
 */
#include "editor/automation/OptimizerEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/automation/OptimizerTables.h"
#include "editor/shell/ImageHelpers.h"
#include "imagelib/core/Dib.h"
#include "imagelib/ops/RowParallel.h"
#include "tests/support/TestEnv.h"
#include "tests/support/TestPictures.h"

namespace {

namespace tb = optimizer_tables;

// Fills the rows in storage order and gives colour() the image size as well, so one function can
// scale to any picture. Returns null when the bitmap can't be created. Rows are stepped by BPL(),
// which need not equal 3 * w.
std::unique_ptr<CDib> Make(int w, int h, uint32_t (*colour)(int x, int y, int w, int h)) {
  auto d = std::make_unique<CDib>();
  if (!d->Create(w, h, 24)) return nullptr;
  for (int y = 0; y < h; ++y) {
    uint8_t* p = d->Adr() + std::ptrdiff_t(y) * d->BPL();
    for (int x = 0; x < w; ++x, p += 3) {
      const uint32_t c = colour(x, y, w, h);  // 0xRRGGBB
      p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
    }
  }
  return d;
}

// Rows in storage order as a PPM (R, G, B).
std::vector<uint8_t> StorageRowsPpm(const CDib& d) {
  const std::string head = "P6\n" + std::to_string(d.Width()) + " " + std::to_string(d.Lines()) + "\n255\n";
  std::vector<uint8_t> out(head.begin(), head.end());
  for (int y = 0; y < d.Lines(); ++y) {
    const uint8_t* p = d.Adr() + std::ptrdiff_t(y) * d.BPL();
    // Pixels are stored as B, G, R, so the three bytes are taken backwards for the PPM.
    for (int x = 0; x < d.Width(); ++x, p += 3) out.insert(out.end(), {p[2], p[1], p[0]});
  }
  return out;
}

// Compares the pixel bytes only: whatever a row holds beyond 3 * Width() is ignored, so different
// row padding doesn't count as a difference.
bool SameBytes(const CDib& a, const CDib& b) {
  if (a.Width() != b.Width() || a.Lines() != b.Lines()) return false;
  for (int y = 0; y < a.Lines(); ++y)
    if (std::memcmp(a.Adr() + std::ptrdiff_t(y) * a.BPL(), b.Adr() + std::ptrdiff_t(y) * b.BPL(),
                    size_t(a.Width()) * 3) != 0)
      return false;
  return true;
}

// Multiplying by 0x010101 copies the level into all three channels. With w = 301, x = 150 gives
// 150 * 255 / 300 = 127 and the last column gives 255. A width of 1 would divide by zero.
uint32_t GreyRamp(int x, int, int w, int) { return 0x010101u * uint32_t(x * 255 / (w - 1)); }
uint32_t Uniform(int, int, int, int) { return 0x8C8C8Cu; }
// A scene under a blue cast: a landscape-like mix with blue lifted everywhere.
uint32_t BlueCast(int x, int y, int w, int h) {
  // Red stays within 40 to 189, green within 30 to 199 and blue within 113 to 241. The (x * y) %
  // 23 term adds fine texture to the smooth gradients.
  const int r = 40 + 150 * x / w, g = 30 + 170 * y / h, b = std::min(255, 90 + (r + g) / 3 + (x * y) % 23);
  return uint32_t(r << 16 | g << 8 | b);
}

}  // namespace

TEST(OptimizerTables, ListedPointsAndStatedProperties) {
  const int at[17] = {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176, 192, 208, 224, 240, 255};
  struct Row {
    const uint8_t* t;
    int v[17];
    int lo, hi;
  };
  // lo and hi bound all 256 entries, not just the listed ones: kNeutralWeight is allowed 253
  // between the points although its highest listed value is 252.
  const Row rows[] = {
      {tb::kSaturationByHue, {130, 129, 130, 134, 139, 144, 150, 156, 158, 156, 151, 146, 141, 136, 132, 130, 130}, 129, 158},
      {tb::kHueShiftByHue, {128, 121, 121, 125, 130, 134, 136, 135, 131, 124, 117, 113, 118, 125, 131, 131, 128}, 113, 136},
      {tb::kNeutralTolBase, {228, 219, 187, 150, 134, 129, 131, 156, 201, 236, 251, 245, 231, 208, 205, 216, 228}, 129, 251},
      {tb::kNeutralWeight, {228, 163, 143, 140, 144, 154, 169, 192, 221, 237, 250, 252, 246, 242, 238, 234, 228}, 140, 253},
      {tb::kChromaByGrey, {0, 164, 227, 248, 255, 253, 244, 204, 145, 80, 30, 9, 3, 0, 0, 0, 0}, 0, 255},
      {tb::kMidtoneShape, {0, 14, 28, 41, 52, 62, 70, 74, 76, 74, 69, 62, 52, 40, 27, 13, 0}, 0, 76},
      {tb::kLumR, {0, 5, 10, 15, 21, 26, 31, 37, 42, 47, 53, 58, 63, 69, 74, 79, 85}, 0, 85},
      {tb::kLumG, {0, 8, 17, 26, 35, 44, 53, 62, 71, 79, 88, 97, 106, 115, 124, 133, 142}, 0, 142},
      {tb::kLumB, {0, 1, 3, 5, 7, 8, 10, 12, 14, 15, 17, 19, 21, 22, 24, 26, 28}, 0, 28},
  };
  for (const Row& r : rows) {
    for (int k = 0; k < 17; ++k) EXPECT_EQ(r.t[at[k]], r.v[k]) << "table " << (&r - rows) << " at " << at[k];
    for (int i = 0; i < 256; ++i) {
      EXPECT_GE(r.t[i], r.lo) << (&r - rows) << " " << i;
      EXPECT_LE(r.t[i], r.hi) << (&r - rows) << " " << i;
    }
  }
  // Where the extremes and the zero runs lie: [first, last] holds exactly value.
  struct Run {
    const uint8_t* t;
    int first, last, value;
  };
  const Run runs[] = {{tb::kSaturationByHue, 121, 138, 158}, {tb::kHueShiftByHue, 173, 179, 113},
                      {tb::kHueShiftByHue, 88, 110, 136},    {tb::kChromaByGrey, 61, 73, 255},
                      {tb::kChromaByGrey, 206, 255, 0},      {tb::kMidtoneShape, 119, 135, 76}};
  // The equality works both ways: the value must fill the run and appear nowhere else. Index 0 is
  // left out because kChromaByGrey is 0 there too, outside its run of 206 to 255; index 255 is
  // already among the listed points.
  for (const Run& r : runs)
    for (int i = 1; i < 255; ++i)
      EXPECT_EQ(r.t[i] == r.value, i >= r.first && i <= r.last) << (&r - runs) << " at " << i;
  EXPECT_EQ(tb::kMidtoneShape[0], 0);
  EXPECT_EQ(tb::kMidtoneShape[255], 0);
  for (int i = 0; i < 256; ++i) {
    // The three weighted parts of a grey level must add up to that level again, give or take
    // rounding: at 16 they are 5 + 8 + 1 = 14.
    const int sum = tb::kLumR[i] + tb::kLumG[i] + tb::kLumB[i];
    EXPECT_LE(std::abs(sum - i), 3) << i;
    if (i > 0) {
      EXPECT_GE(tb::kLumR[i], tb::kLumR[i - 1]);
      EXPECT_GE(tb::kLumG[i], tb::kLumG[i - 1]);
      EXPECT_GE(tb::kLumB[i], tb::kLumB[i - 1]);
    }
  }
}

// The engine against the independent transcription, on the same tables.
TEST(OptimizerEngine, MatchesTheTranscription) {
  KALVERO_REQUIRE_TOOL("python3");
  std::vector<std::pair<std::string, std::unique_ptr<CDib>>> cases;
  cases.emplace_back("ramp", Make(301, 37, GreyRamp));
  cases.emplace_back("bluecast", Make(420, 260, BlueCast));
  cases.emplace_back("uniform", Make(64, 40, Uniform));
  const std::string corpus = testenv::CorpusDir();
  if (!corpus.empty()) {
    auto photo = std::make_unique<CDib>();
    ASSERT_TRUE(photo->LoadFile((corpus + "/jpeg/camera/exif-samples/DSCN0021.jpg").c_str()));
    // StorageRowsPpm reads three bytes per pixel, so a photo of another depth can't be used.
    ASSERT_EQ(photo->Bits(), 24);
    cases.emplace_back("photo", std::move(photo));
  } else if (testenv::Strict()) {
    FAIL() << "missing corpus (strict)";
  }
  for (auto& [name, img] : cases) {
    ASSERT_TRUE(img) << name;
    const std::string in = testenv::WriteTemp(name + "_in.ppm", StorageRowsPpm(*img));
    const std::string out = testenv::TempPath(name + "_out.ppm");
    // The script gets the same tables and the rows in the same order as the engine, so a
    // difference in the output comes from the arithmetic or the sampling.
    ASSERT_EQ(testenv::RunTool({"python3", KALVERO_ZT519_SCRIPT, KALVERO_OPTIMIZER_TABLES, in, out}), 0) << name;
    auto mine = ApplyZt519(*img, 100);
    ASSERT_TRUE(mine) << name;
    EXPECT_EQ(StorageRowsPpm(*mine), testenv::ReadBytes(out)) << name;
    // Guards against an empty match, where both sides hand back the input untouched. Even the
    // uniform grey has to change.
    EXPECT_NE(StorageRowsPpm(*mine), StorageRowsPpm(*img)) << name << " unchanged";
  }
}

TEST(OptimizerEngine, HueIndexOfThePrimaries) {
  COptimizerEngine e;
  // The integer formula lands red on 255 (one below 0) and green two past 85.
  const struct {
    uint32_t rgb;
    int hue;
  } cases[] = {{0xFF0000, 255}, {0xFFFF00, 43}, {0x00FF00, 87}, {0x00FFFF, 128},
               {0x0000FF, 170}, {0xFF00FF, 213}, {0x808080, 0}, {0xFF8000, 23}};
  // Hue runs round a circle of 256 steps, so 255 is next to 0. Grey has no hue and is given 0.
  for (const auto& c : cases)
    EXPECT_EQ(e.HueIndex(int(c.rgb >> 16), int(c.rgb >> 8 & 255), int(c.rgb & 255)), c.hue) << std::hex << c.rgb;
}

TEST(OptimizerEngine, GreyStaysGreyThroughTheHueRotation) {
  COptimizerEngine e;
  for (int v : {0, 1, 77, 128, 255})
    for (int shift : {-7 * 512, 3 * 512, 0x30000}) {
      // RotateHue works in place, so the grey is set up afresh for each shift. The result must be
      // exact: a rounding error of one step in a single channel would tint neutral areas.
      int r = v, g = v, b = v;
      e.RotateHue(r, g, b, shift);
      EXPECT_EQ(r, v);
      EXPECT_EQ(g, v);
      EXPECT_EQ(b, v);
    }
}

TEST(OptimizerEngine, NoNearGreyPixelsGiveIdentityBalance) {
  // Saturated colours only: no pixel passes the near-grey test.
  auto img = Make(40, 30, [](int x, int y, int, int) -> uint32_t {
    static const uint32_t kColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};
    return kColours[(x + y) % 4];
  });
  COptimizerEngine e;
  e.Analyse(img->Adr(), img->BPL(), img->Width(), img->Lines(), kLayoutBGR);
  e.Compute();
  const OptimizerState& s = e.State();
  for (int b = 0; b < 3; ++b) EXPECT_EQ(s.bandCount[b], 0u);
  // A tolerance of one step leaves room for rounding while the balance curves are built.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) EXPECT_LE(std::abs(s.balance[c][i] - i), 1) << c << " " << i;
  EXPECT_EQ(s.band[0].L, 33);
  EXPECT_EQ(s.band[1].L, 128);
  EXPECT_EQ(s.band[2].L, 222);
}

TEST(OptimizerEngine, SamplingSwitchesAbove300Columns) {
  // Up to 300 columns each pixel is sampled. At 301 it is every fourth column, 0 to 300, which
  // makes 76, and 3 of the 9 rows. The total still counts all pixels, 301 * 9 = 2709, not just the
  // samples.
  const struct {
    int width;
    uint64_t samples;
  } cases[] = {{300, 300 * 9}, {301, 76 * 3}};
  for (const auto& c : cases) {
    auto img = Make(c.width, 9, GreyRamp);
    COptimizerEngine e;
    e.Analyse(img->Adr(), img->BPL(), img->Width(), img->Lines(), kLayoutBGR);
    uint64_t n = 0;
    for (uint64_t v : e.State().histogram) n += v;
    EXPECT_EQ(n, c.samples) << c.width;
    EXPECT_EQ(e.State().total, uint64_t(c.width) * 9);
  }
}

TEST(OptimizerEngine, StrengthZeroKeepsTheImageAndLayoutsAgree) {
  auto img = Make(50, 20, BlueCast);
  auto same = ApplyZt519(*img, 0);
  ASSERT_TRUE(same);
  EXPECT_TRUE(SameBytes(*same, *img));

  // The four layouts give the same correction of the same pixels.
  COptimizerEngine e;
  e.Analyse(img->Adr(), img->BPL(), img->Width(), img->Lines(), kLayoutBGR);
  e.Compute();
  const int n = img->Width() * img->Lines();
  // The same pixels are packed without row padding in four byte orders, then corrected as one row
  // of n pixels with the curves computed above.
  std::vector<uint8_t> bgr(size_t(n) * 3), rgb(size_t(n) * 3), xrgb(size_t(n) * 4), bgrx(size_t(n) * 4);
  for (int i = 0; i < n; ++i) {
    const uint8_t* p = img->Adr() + (i / img->Width()) * img->BPL() + (i % img->Width()) * 3;
    for (int c = 0; c < 3; ++c) {
      bgr[size_t(i) * 3 + c] = p[c];
      rgb[size_t(i) * 3 + c] = p[2 - c];
      xrgb[size_t(i) * 4 + 1 + c] = p[2 - c];
      bgrx[size_t(i) * 4 + c] = p[c];
    }
    // The spare byte carries the pixel number, so that a write to it by Apply would show.
    xrgb[size_t(i) * 4] = bgrx[size_t(i) * 4 + 3] = uint8_t(i);
  }
  e.Apply(bgr.data(), n * 3, 1 * n, 1, kLayoutBGR);
  e.Apply(rgb.data(), n * 3, n, 1, kLayoutRGB);
  e.Apply(xrgb.data(), n * 4, n, 1, kLayoutXRGB);
  e.Apply(bgrx.data(), n * 4, n, 1, kLayoutBGRX);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      // c counts in B, G, R order, so the same channel sits at 2 - c in RGB and, behind the
      // leading spare byte, at 3 - c in XRGB.
      ASSERT_EQ(rgb[size_t(i) * 3 + 2 - c], bgr[size_t(i) * 3 + c]);
      ASSERT_EQ(xrgb[size_t(i) * 4 + 3 - c], bgr[size_t(i) * 3 + c]);
      ASSERT_EQ(bgrx[size_t(i) * 4 + c], bgr[size_t(i) * 3 + c]);
    }
  // Offsets 4 and 7 are the spare bytes of pixel 1 in the two layouts; they must still hold its
  // number.
  EXPECT_EQ(xrgb[4], 1);
  EXPECT_EQ(bgrx[7], 1);
}

TEST(OptimizerEngine, ParallelRowsAndWideImages) {
  auto img = Make(997, 211, BlueCast);
  rastel::SetRowThreads(1);
  auto serial = ApplyZt519(*img, 100);
  rastel::SetRowThreads(0);
  // 211 rows don't divide evenly by 7, so the bands can't all be the same height.
  rastel::SetRowBands(7);
  auto parallel = ApplyZt519(*img, 100);
  // The setting outlives this test, so it is put back before the assertion, which may leave the
  // function early.
  rastel::SetRowBands(0);
  ASSERT_TRUE(serial && parallel);
  EXPECT_TRUE(SameBytes(*serial, *parallel));

  // Past 65,535 columns: the last column is analysed and corrected too.
  const int w = 70001;
  // 70001 is 4 * 17500 + 1, so sampling every fourth column ends exactly on the last one, 70000.
  // The final 100 pixels get a blue of 40 to stand apart from the grey.
  std::vector<uint8_t> row(size_t(w) * 3, 200);
  for (int x = w - 100; x < w; ++x) row[size_t(x) * 3] = 40;
  COptimizerEngine e;
  e.Analyse(row.data(), w * 3, w, 1, kLayoutBGR);
  EXPECT_EQ(e.State().total, uint64_t(w));
  uint64_t n = 0;
  for (uint64_t v : e.State().histogram) n += v;
  EXPECT_EQ(n, uint64_t((w + 3) / 4));
  e.Compute();
  // Copies one of the odd-coloured pixels before Apply overwrites the row. Corrected on its own at
  // column 0, it must match the last pixel of the wide row, which has the same colour.
  std::vector<uint8_t> head(row.begin() + (w - 100) * 3, row.begin() + (w - 99) * 3);
  e.Apply(row.data(), w * 3, w, 1, kLayoutBGR);
  e.Apply(head.data(), 3, 1, 1, kLayoutBGR);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), row.end() - 3));
}

TEST(OptimizerEngine, CurveOperations) {
  // Weakening to 0 gives identity; the midtone curve of a negative shift is
  // the inverse of the positive one within a step.
  COptimizerEngine e;
  auto img = Make(60, 40, BlueCast);
  e.Analyse(img->Adr(), img->BPL(), img->Width(), img->Lines(), kLayoutBGR);
  e.Compute();
  // Acts on the curves Compute has just made, so it has to come after it.
  e.Weaken(0);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) EXPECT_EQ(e.State().finalCurve[c][i], i);
  uint8_t up[256], down[256];
  e.MidtoneCurve(40, up);
  e.MidtoneCurve(-40, down);
  EXPECT_GT(up[128], 128);
  EXPECT_LT(down[128], 128);
  // Sends each level up and back down. Rounding may merge neighbouring levels, hence the tolerance
  // of one.
  for (int i = 0; i < 256; ++i) EXPECT_LE(std::abs(down[up[i]] - i), 1) << i;
  uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = uint8_t(i < 128 ? 0 : 255);
  // Smooths in place from left to right, so each entry sees its left neighbour already smoothed.
  // That is why 128 becomes 208; with the old left value of 0 it would be 192.
  COptimizerEngine::SmoothCurve(s);
  EXPECT_EQ(s[127], 64);   // (((0 + 255 + 1) >> 1) + 0 + 1) >> 1
  EXPECT_EQ(s[128], 208);  // (((64 + 255 + 1) >> 1) + 255 + 1) >> 1
}
