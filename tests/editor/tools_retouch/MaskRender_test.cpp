// Rendering against a numpy model of the mask laws, the merge, hit tests.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "editor/view/MaskEdit.h"
#include "editor/tools_retouch/RetouchWindows.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"
#include "tests/support/TestEnv.h"

using masktest::Add;

namespace {

// Mask figure lists are rendered here and held against masks that a numpy script computes on its
// own, so an error in the C++ code can't hide in the expected values. Each rendering case builds
// its list through a callback and reaches the matching branch of the script by name; the script
// hands its bytes back through a temporary file. The merge tests blend a before and a result
// picture in place through a mask, and the rest check hit testing, changes of image size and
// rendering time. kW and kH are repeated as W and H in the script, so the two pairs must change
// together.
constexpr int kW = 120, kH = 80;
// The system's Python, which has python3-numpy.
constexpr char kPython[] = "/usr/bin/python3";

// The model: figures as rectangles, the gradient with its dithering, the
// bitmap mask and the box blur, written as the mask's bytes.
const char kModel[] = R"PY(
import sys, numpy as np
case, out = sys.argv[1], sys.argv[2]
W, H = 120, 80
def rect(m, l, t, r, b, v): m[max(t,0):max(b,0), max(l,0):max(r,0)] = v
def gradient(x0, y0, i0, x1, y1, i1):
    phi = np.arctan2(y1 - y0, x1 - x0)
    P = lambda x, y: int(x * np.cos(phi) + y * np.sin(phi) + 0.5)
    p0, p1 = P(x0, y0), P(x1, y1)
    err = np.zeros((H + 1, W + 2))
    g = np.zeros((H, W), np.uint8)
    for y in range(H):
        for x in range(W):
            v = i0 + (p0 - P(x, y)) * (i1 - i0) / (p0 - p1) + err[y, x + 1]
            v = min(max(v, 0.0), 255.0)
            q = int(v + 0.5)
            g[y, x] = q
            e = v - q
            err[y, x + 2] += e * 7 / 16
            err[y + 1, x] += e * 3 / 16
            err[y + 1, x + 1] += e * 5 / 16
            err[y + 1, x + 2] += e * 1 / 16
    return g.astype(np.int64)
def blur(m, r, box):
    l, t, rr, b = box
    src = m.astype(np.float64)
    v = np.zeros_like(src)
    for y in range(t, b):
        lo, hi = max(y - r, 0), min(y + r, H)
        v[y] = src[lo:hi].mean(axis=0)
    v[:, :l] = 0; v[:, rr:] = 0
    o = src.copy()
    for y in range(t, b):
        for x in range(l, rr):
            lo, hi = max(x - r, 0), min(x + r, W)
            o[y, x] = v[y, lo:hi].mean()
    return o
m = np.zeros((H, W), np.int64)
if case == 'empty': pass
elif case == 'empty_inv': m[:] = 255
elif case == 'hole':
    rect(m, 10, 10, 90, 70, 255); rect(m, 30, 20, 50, 40, 0); rect(m, 40, 30, 60, 50, 255)
elif case == 'inv_list_hole':
    m[:] = 255; rect(m, 10, 10, 90, 70, 0); rect(m, 30, 20, 50, 40, 255)
elif case == 'gradient_after':
    rect(m, 0, 0, W, H, 255); m = m * gradient(0, 0, 255, 100, 0, 0) // 255
elif case == 'gradient_first':
    rect(m, 0, 0, W, H, 255)
elif case == 'bitmap':
    rect(m, 20, 10, 100, 60, 255)
    b = np.fromfunction(lambda y, x: (x * 2 + y) % 256, (H, W)).astype(np.int64); b[30, 50] = 128
    m = m * b // 255
elif case == 'blur':
    rect(m, 45, 35, 55, 45, 255); m = blur(m, 10, (35, 25, 65, 55))
np.asarray(np.floor(m + 1e-9) if m.dtype == np.float64 else m, np.uint8).tofile(out)
)PY";

// The script finds the case name in argv[1] and the output path in argv[2]. A failed run gives an
// empty vector, which the callers catch by comparing sizes before they compare bytes.
std::vector<uint8_t> Model(const std::string& name) {
  const std::string out = testenv::TempPath("model_" + name + ".raw");
  if (testenv::RunTool({kPython, "-c", kModel, name, out}) != 0) return {};
  return testenv::ReadBytes(out);
}

// An interpreter without numpy passes the tool check, so the import is tried separately and judged
// by its exit status.
bool HaveNumpy() { return testenv::RunTool({kPython, "-c", "import numpy"}) == 0; }

struct RenderCase {
  // Must equal a case string in kModel. The script has no final else, so a misspelt name raises no
  // error there and yields a mask of zeros.
  const char* name;
  int invert;
  // A plain function pointer is enough because the builders capture nothing.
  void (*build)(CMaskFigureList&);
};

}  // namespace

TEST(MaskRender, MatchesTheModel) {
  KALVERO_REQUIRE_TOOL(kPython);
  if (!HaveNumpy()) KALVERO_SKIP_MISSING("python3-numpy");
  const RenderCase cases[] = {
      {"empty", 0, [](CMaskFigureList&) {}},
      {"empty_inv", 1, [](CMaskFigureList&) {}},
      {"hole", 0,
       [](CMaskFigureList& l) {
         // Figures act in list order: the second clears its area and the third fills part of it
         // again. Pixel (35, 25) ends at 0, while (45, 35), which lies in all three, ends at 255.
         Add(l, kFigureRectangle, {10, 10, 90, 70});
         Add(l, kFigureRectangle | kFigureInverted, {30, 20, 50, 40});
         Add(l, kFigureRectangle, {40, 30, 60, 50});
       }},
      {"inv_list_hole", 1,
       [](CMaskFigureList& l) {
         // With the list inverted the mask starts at 255 and both figures swap roles: the plain
         // rectangle clears, the inverted one sets. Pixel (35, 25) is therefore 255 again and (15,
         // 15) is 0.
         Add(l, kFigureRectangle, {10, 10, 90, 70});
         Add(l, kFigureRectangle | kFigureInverted, {30, 20, 50, 40});
       }},
      {"gradient_after", 0,
       [](CMaskFigureList& l) {
         // A gradient multiplies what the figures before it have left. Its third point holds the
         // two end intensities, here 255 and 0, so halfway along the line, at x = 50, the value
         // before dithering is 255 - 127.5 = 127.5.
         Add(l, kFigureRectangle, {0, 0, kW, kH});
         Add(l, kFigureGradient, {0, 0, 100, 0, 255, 0});
       }},
      {"gradient_first", 0,
       [](CMaskFigureList& l) {
         // The same two figures in the other order: the gradient has only an empty mask to
         // multiply, and the rectangle then sets everything to 255. No trace of the gradient may
         // remain.
         Add(l, kFigureGradient, {0, 0, 100, 0, 255, 0});
         Add(l, kFigureRectangle, {0, 0, kW, kH});
       }},
      {"bitmap", 0,
       [](CMaskFigureList& l) {
         Add(l, kFigureRectangle, {20, 10, 100, 60});
         // The bitmap mask scales the figures' result, so inside the rectangle its own bytes come
         // through (255 * b / 255) and outside it the mask stays 0.
         l.m_bitmapMask.CreateGray(kW, kH);
         rastel::PixelRows r;
         rastel::GetRows(l.m_bitmapMask, 8, r);
         for (int y = 0; y < kH; ++y)
           for (int x = 0; x < kW; ++x) r.Row(y)[x] = uint8_t((x * 2 + y) % 256);
         // Replaces the 130 that the ramp gives here, (50 * 2 + 30) % 256. The script sets the
         // same pixel, and the two must stay equal.
         r.Row(30)[50] = 128;
       }},
  };
  for (const RenderCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDib image(kW, kH, 24);
    CMaskFigureList list;
    ASSERT_TRUE(list.Init(image));
    list.m_bInvert = c.invert;
    c.build(list);
    ASSERT_TRUE(list.Render());
    const std::vector<uint8_t> want = Model(c.name);
    // Stops on the empty vector of a failed script run, before the byte comparison prints a
    // misleading difference.
    ASSERT_EQ(want.size(), size_t(kW * kH));
    EXPECT_EQ(masktest::Bytes8(list.m_mask), want);
    if (std::string(c.name) == "bitmap") {
      // Checked once more without the script: (50, 30) lies inside the rectangle, so 255 * 128 /
      // 255 must give exactly 128.
      EXPECT_EQ(masktest::Bytes8(list.m_mask)[30 * kW + 50], 128);
    }
  }
}

TEST(MaskRender, BlurSpreadsTheRadius) {
  KALVERO_REQUIRE_TOOL(kPython);
  if (!HaveNumpy()) KALVERO_SKIP_MISSING("python3-numpy");
  CDib image(kW, kH, 24);
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(image));
  Add(list, kFigureRectangle, {45, 35, 55, 45});
  list.m_nBlur = 10;
  ASSERT_TRUE(list.Render());
  const std::vector<uint8_t> got = masktest::Bytes8(list.m_mask), want = Model("blur");
  ASSERT_EQ(want.size(), got.size());
  // The script averages in floating point and rounds down at the end, so one level of difference
  // is accepted. The bytes are promoted to int before the subtraction, so a negative difference
  // doesn't wrap.
  for (size_t i = 0; i < got.size(); ++i) ASSERT_LE(std::abs(got[i] - want[i]), 1) << i;
  // Nothing beyond 10 pixels from the square; the 10th pixel right of it and
  // below it is reached.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (x < 35 || x >= 65 || y < 25 || y >= 55) {
        // The window runs from r pixels before a position to r - 1 after it. At x = 35 it covers
        // 25..44 and just misses the square, which begins at 45, so even the outermost pixels
        // within the bounds may be 0.
        ASSERT_EQ(got[size_t(y * kW + x)], 0) << x << "," << y;
      }
  // At x = 64 the window covers 54..73 and holds one column of the square. Row 40 averages to
  // 127.5 there, and 127.5 / 20 is about 6, enough to stay above 0 even with the tolerance of one
  // level.
  EXPECT_GT(got[40 * kW + 64], 0);
  EXPECT_GT(got[54 * kW + 50], 0);
}

TEST(MaskRender, FollowsTheImageSize) {
  CDib image(40, 30, 24);
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(image));
  // Reaches past the image on every side, both before and after the resize, so clipping is tested
  // too and the expected mask is 255 throughout.
  Add(list, kFigureRectangle, {-5, -5, 500, 500});
  ASSERT_TRUE(list.Render());
  ASSERT_TRUE(image.Create(70, 20, 24));  // an undo that restores another size
  // There is no second Init: the list must take the new size from the image object it was given.
  ASSERT_TRUE(list.Render());
  EXPECT_EQ(list.m_mask.Width(), 70);
  EXPECT_EQ(list.m_mask.Lines(), 20);
  EXPECT_EQ(masktest::Bytes8(list.m_mask), std::vector<uint8_t>(70 * 20, 255));
}

TEST(MaskRender, ShortFiguresAreSkipped) {
  CDib image(40, 30, 24);
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(image));
  // Each of these figures has too few points for its type or a type of 77. The rectangle has one
  // corner, the ellipse three of its four points, and the gradient lacks the point with its
  // intensities. Rendering must still succeed and leave the mask at 0.
  Add(list, kFigureRectangle, {5, 5});
  Add(list, kFigureEllipse, {0, 0, 30, 20, 10, 10});
  Add(list, kFigureGradient, {0, 0, 30, 0});
  Add(list, kFigurePolygon, {});
  Add(list, 77, {1, 2});
  ASSERT_TRUE(list.Render());
  EXPECT_EQ(masktest::Bytes8(list.m_mask), std::vector<uint8_t>(40 * 30, 0));
  CDib display(40, 30, 24);
  EXPECT_TRUE(list.DrawOverlay(display));
  // Both positions coincide with a stored point, (5, 5) of the rectangle and (10, 10) of the
  // ellipse, yet a skipped figure must not be hit.
  EXPECT_EQ(list.HitTest(5, 5), -1);
  EXPECT_EQ(list.HitTest(10, 10), -1);
}

namespace {

// before: a ramp; result: its inverse; the merge through a mask.
struct MergeFixture {
  CDib before{64, 48, 24}, result{64, 48, 24}, mask;
  MergeFixture() {
    // The factors keep each channel within its byte: at (63, 47) they give 252, 235 and 220. A
    // larger picture would let one channel spill into the next.
    masktest::Paint24(before, [](int x, int y) { return uint32_t((x * 4) | (y * 5) << 8 | ((x + y) * 2) << 16); });
    masktest::Paint24(result, [](int x, int y) { return uint32_t((255 - x * 4) | (200 - y) << 8 | (x * y % 256) << 16); });
    mask.CreateGray(64, 48);
  }
  // The returned pointer stays usable after the local PixelRows is gone, because it aims into the
  // pixels of mask itself.
  uint8_t* MaskRow(int y) {
    rastel::PixelRows r;
    rastel::GetRows(mask, 8, r);
    return r.Row(y);
  }
};

// Copies 3 * width bytes of each row and so drops any row padding; that is why the tests can index
// with (y * width + x) * 3 + c.
std::vector<uint8_t> Bytes24(const CDib& d) {
  rastel::PixelRows r;
  std::vector<uint8_t> out;
  rastel::GetRows(d, 24, r);
  for (int y = 0; y < r.height; ++y) out.insert(out.end(), r.Row(y), r.Row(y) + 3 * r.width);
  return out;
}

}  // namespace

TEST(MaskApply, BlendsInsideAndRestoresOutside) {
  CMaskEdit edit;
  MergeFixture f;
  // Taken before the merge, because ApplyMask writes its output over f.result.
  const std::vector<uint8_t> b = Bytes24(f.before), r = Bytes24(f.result);
  // 255 over rows 10..19, columns 5..29; 1 at (6, 12); 100 at (28, 19).
  for (int y = 10; y < 20; ++y) std::fill(f.MaskRow(y) + 5, f.MaskRow(y) + 30, 255);
  f.MaskRow(12)[6] = 1;
  f.MaskRow(19)[28] = 100;
  ASSERT_TRUE(edit.ApplyMask(f.before, f.result, &f.mask));
  const std::vector<uint8_t> got = Bytes24(f.result);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      for (int c = 0; c < 3; ++c) {
        const size_t i = size_t((y * 64 + x) * 3 + c);
        const bool inside = y >= 10 && y < 20 && x >= 5 && x < 30;
        int want = inside ? r[i] : b[i];
        // The blend is cut off, not rounded. For red at (6, 12), before is 24 and result 231: (231
        // + 254 * 24) / 255 = 24.8, which must give 24.
        if (x == 6 && y == 12) want = (r[i] + 254 * b[i]) / 255;
        if (x == 28 && y == 19) want = (r[i] * 100 + b[i] * 155) / 255;
        ASSERT_EQ(got[i], want) << x << "," << y << "," << c;
      }
}

TEST(MaskApply, EmptyAndInvertedListsAndRefusals) {
  CMaskEdit edit;
  // Constructing a CMaskEdit makes it the open one, and MergeThroughMask below relies on that, as
  // it is passed no edit.
  ASSERT_EQ(OpenMaskEdit(), &edit);
  MergeFixture f;
  ASSERT_TRUE(edit.Init(f.before));
  const std::vector<uint8_t> b = Bytes24(f.before), r = Bytes24(f.result);
  ASSERT_TRUE(MergeThroughMask(f.before, f.result));
  EXPECT_EQ(Bytes24(f.result), b);  // empty list: nothing changes
  // The merge above has overwritten f.result, so it is painted again with the fixture's formula to
  // match the bytes saved in r.
  masktest::Paint24(f.result, [](int x, int y) { return uint32_t((255 - x * 4) | (200 - y) << 8 | (x * y % 256) << 16); });
  edit.m_list.m_bInvert = 1;
  // Assigning m_bInvert doesn't touch the mask already rendered by the merge above, so the flag is
  // cleared to force a new rendering.
  edit.m_list.m_bMaskValid = 0;
  ASSERT_TRUE(edit.ApplyMask(f.before, f.result, nullptr));
  EXPECT_EQ(Bytes24(f.result), r);  // inverted: the result whole
  CDib other(30, 30, 24), small(30, 30, 8);
  EXPECT_FALSE(edit.ApplyMask(f.before, other, nullptr));
  EXPECT_FALSE(edit.ApplyMask(f.before, f.result, &small));
  // A rendering that fails leaves the merge refused.
  CDib none;
  // A second edit must not displace the first as the open one, neither when it is constructed nor
  // when it is deleted.
  CMaskEdit* second = new CMaskEdit;
  EXPECT_EQ(OpenMaskEdit(), &edit);
  second->m_list.Init(none);
  EXPECT_FALSE(second->ApplyMask(f.before, f.result, nullptr));
  delete second;
  EXPECT_EQ(OpenMaskEdit(), &edit);
}

TEST(MaskHit, TiesAndShapes) {
  CDib image(200, 200, 24);
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(image));
  Add(list, kFigureRectangle, {10, 10, 60, 60});
  Add(list, kFigureRectangle, {40, 40, 90, 90});
  Add(list, kFigureGradient, {100, 20, 180, 20, 0, 255});
  // Both radial points straight right of the centre: the whole ellipse.
  Add(list, kFigureEllipse, {100, 100, 160, 140, 170, 120, 190, 120});
  EXPECT_EQ(list.HitTest(50, 50), 1);  // the later of two overlapping
  EXPECT_EQ(list.HitTest(20, 20), 0);
  EXPECT_EQ(list.HitTest(60, 30), 0);   // rounded maximum + 1 is the exclusive edge
  EXPECT_EQ(list.HitTest(61, 30), -1);
  EXPECT_EQ(list.HitTest(140, 20), 2);  // on the gradient's line
  EXPECT_EQ(list.HitTest(140, 30), -1);
  // The ellipse has its centre at (130, 120) and radii 30 and 20. These four positions lie inside
  // it near its ends, while (101, 101) is inside the bounding box but outside the curve.
  EXPECT_EQ(list.HitTest(105, 120), 3);
  EXPECT_EQ(list.HitTest(155, 120), 3);
  EXPECT_EQ(list.HitTest(130, 104), 3);
  EXPECT_EQ(list.HitTest(130, 137), 3);
  EXPECT_EQ(list.HitTest(101, 101), -1);

  int fig = -1, pt = -1;
  // (60, 60) of figure 0 and (40, 40) of figure 1 are both 10 * sqrt 2 away.
  EXPECT_NEAR(list.FindNearestPoint(50, 50, &fig, &pt), 14.142, 0.001);
  // On equal distances the later figure wins, as it does in HitTest.
  EXPECT_EQ(fig, 1);
  EXPECT_EQ(pt, 0);
  // The gradient's third point (0, 255) is no position.
  EXPECT_GT(list.FindNearestPoint(0, 255, &fig, &pt), 50.0);
  EXPECT_EQ(list.FindNearestPoint(180, 20, &fig, &pt), 0.0);
  EXPECT_EQ(fig, 2);
  EXPECT_EQ(pt, 1);
  // The position lies on the segment between the two points, 40 pixels from either, so the
  // distance must be measured to the line and not to its ends.
  EXPECT_LT(list.FindNearestEdge(140, 20, &fig, &pt), 1e-9);
  EXPECT_EQ(fig, 2);
  CMaskFigureList empty;
  fig = pt = 7;
  // With no points to find, the distance is the start value 1e38 and the output arguments keep
  // what the caller put there.
  EXPECT_EQ(empty.FindNearestPoint(1, 1, &fig, &pt), 1e38);
  EXPECT_EQ(fig, 7);
}

TEST(MaskApply, MaskFollowsAResizedImage) {
  CDib image(40, 30, 24);
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(image));
  Add(edit.m_list, kFigureRectangle, {0, 0, 500, 500});
  CDib first(40, 30, 24);
  // Renders and keeps a 40 x 30 mask, which is out of date once the image is created again below.
  ASSERT_TRUE(edit.ApplyMask(image, first, nullptr));
  ASSERT_TRUE(edit.m_list.m_bMaskValid);
  ASSERT_TRUE(image.Create(70, 20, 24));  // an undo restored another size
  CDib result(70, 20, 24);
  masktest::Paint24(result, [](int x, int y) { return uint32_t(x * 3 + y); });
  const std::vector<uint8_t> want = Bytes24(result);
  ASSERT_TRUE(edit.ApplyMask(image, result, nullptr));
  EXPECT_EQ(Bytes24(result), want);  // mask 255 everywhere: the result whole
  CDib oldBefore(40, 30, 24), oldResult(40, 30, 24);
  // These pictures have the size the image had earlier. The mask now follows 70 x 20, so they must
  // be refused.
  EXPECT_FALSE(edit.ApplyMask(oldBefore, oldResult, nullptr));
}

TEST(MaskApply, FollowsTheDocumentThroughUndo) {
  CImageDocument doc;
  ASSERT_TRUE(doc.m_Image.Create(40, 30, 24));
  ASSERT_TRUE(doc.SaveUndo(0));
  ASSERT_TRUE(doc.m_Image.Create(70, 20, 24));
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(doc));
  Add(edit.m_list, kFigureRectangle, {0, 0, 20, 10});
  CDib wide(70, 20, 24);
  // Leaves a rendered 70 x 20 mask behind, so that the merge after the undo has a stale mask to
  // replace.
  ASSERT_TRUE(edit.ApplyMask(doc.m_Image, wide, nullptr));
  ASSERT_TRUE(doc.Undo());
  ASSERT_EQ(doc.m_Image.Width(), 40);
  CDib result(40, 30, 24);
  masktest::Paint24(result, [](int, int) { return 0x00FFFFFFu; });
  ASSERT_TRUE(edit.ApplyMask(doc.m_Image, result, nullptr));
  EXPECT_EQ(edit.m_list.m_mask.Width(), 40);
  EXPECT_EQ(edit.m_list.m_mask.Lines(), 30);
  CPaint24 p;
  ASSERT_TRUE(p.Init(result));
  // The rectangle's right and bottom edges are exclusive: (19, 9) is its last pixel and (20, 9)
  // the first one outside.
  EXPECT_EQ(p.GetPixel(19, 9), plat::Rgb(255, 255, 255));  // inside the figure: the result
  EXPECT_EQ(p.GetPixel(20, 9), plat::Rgb(0, 0, 0));        // outside: the image as it was
}

// Found by the fuzzer: an ellipse 6040 x 99999 pixels drawn into a small
// mask. Its chord polygon has about 200,000 edges, which the edge table used
// to sort in quadratic time (minutes); it must render at once.
TEST(MaskRender, HugeEllipseRendersWithoutQuadraticWork) {
  const std::string path = testenv::TempPath("huge-ellipse.mkx");
  const std::string text = "INV:1\nBLUR:2\nELEMS:2\nTYP:3,CNT:4\n0,0\n6040,99999\n7,20\n70,20\n"
                           "TYP:4,CNT:3\n0,0\n50,0\n255,0\n";
  ASSERT_TRUE(testenv::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
  CDib image(64, 48, 24);
  CMaskFigureList list;
  ASSERT_TRUE(list.Init(image));
  ASSERT_TRUE(list.ReadMaskFile(path.c_str()));
  // Started after the file is read, so only Render is timed. A steady clock isn't disturbed when
  // the system time changes.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(list.Render());
  // About 0.1 s here under the sanitizers; the quadratic sort took 10 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}
