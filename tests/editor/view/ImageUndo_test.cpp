#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

#include "editor/view/ImageUndo.h"
#include "tests/editor/view/UndoFixtures.h"

using undofix::FromDib;
using undofix::Grid;
using undofix::Noise;
using undofix::ToDib;

namespace {

// A 10 x 10 picture: 32 bytes a row, 320 a whole entry.
constexpr uint64_t kWhole10 = 320;

struct UndoFixture : ::testing::Test {
  CDib image;
  Grid MakeImage(int w, int h, uint32_t seed) {
    const Grid g = Noise(w, h, seed);
    ToDib(g, image);
    return g;
  }
};

}  // namespace

TEST_F(UndoFixture, ListsStayWithinTheLimit) {
  CImageUndo undo(20);
  MakeImage(10, 10, 1);
  for (int i = 0; i < 21; ++i) ASSERT_TRUE(undo.Push(image, nullptr, std::to_string(i).c_str()));
  ASSERT_EQ(undo.UndoCount(), 20);
  EXPECT_EQ(undo.UndoList().front().description, "1");  // "0" was dropped
  for (int i = 0; i < 25; ++i) undo.Undo(image, nullptr);
  EXPECT_EQ(undo.UndoCount(), 0);
  EXPECT_EQ(undo.RedoCount(), 20);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(undo.Redo(image, nullptr));
  ASSERT_TRUE(undo.Push(image, nullptr, "x"));
  EXPECT_EQ(undo.UndoCount(), 20);

  // A limit of 0 pushes, undoes and redoes nothing.
  undo.SetLimit(0);
  EXPECT_FALSE(undo.Push(image, nullptr, "y"));
  EXPECT_FALSE(undo.Undo(image, nullptr));
  EXPECT_FALSE(undo.Redo(image, nullptr));
  EXPECT_EQ(undo.UndoCount(), 20);
  undo.SetLimit(-1);
  EXPECT_FALSE(undo.Push(image, nullptr, "y"));
}

TEST_F(UndoFixture, RedoSurvivesANewChange) {
  CImageUndo undo;
  const Grid a = MakeImage(8, 6, 1);
  ASSERT_TRUE(undo.Push(image, nullptr, "to b"));
  const Grid b = MakeImage(8, 6, 2);
  plat::Rect changed{};
  ASSERT_TRUE(undo.Undo(image, &changed));
  EXPECT_EQ(FromDib(image), a);
  EXPECT_EQ(changed, (plat::Rect{0, 0, 8, 6}));
  ASSERT_TRUE(undo.Push(image, nullptr, "to c"));
  const Grid c = MakeImage(8, 6, 3);
  ASSERT_TRUE(undo.Redo(image, nullptr));  // the undone state comes back
  EXPECT_EQ(FromDib(image), b);
  char text[256];
  ASSERT_TRUE(undo.CanUndo(&changed, text));
  EXPECT_STREQ(text, "to b");
  ASSERT_EQ(undo.UndoCount(), 2);
  EXPECT_EQ(undo.UndoList()[0].description, "to c");
  ASSERT_TRUE(undo.Undo(image, nullptr));
  ASSERT_TRUE(undo.Undo(image, nullptr));
  EXPECT_EQ(FromDib(image), a);
  EXPECT_FALSE(undo.CanUndo(nullptr, nullptr));
  (void)c;
}

TEST_F(UndoFixture, PatchesRestoreTheirRectangle) {
  CImageUndo undo;
  Grid g = MakeImage(12, 9, 4);
  const Grid before = g;
  const plat::Rect area{2, 3, 7, 8};
  ASSERT_TRUE(undo.Push(image, &area, nullptr));
  EXPECT_EQ(undo.UndoList().back().whole, 0);
  EXPECT_EQ(undo.UndoList().back().bitmap->Width(), 5);
  undofix::Paint(g, image, 2, 3, 7, 8, 0x40);
  const Grid after = g;
  plat::Rect changed{};
  ASSERT_TRUE(undo.Undo(image, &changed));
  EXPECT_EQ(changed, area);
  EXPECT_EQ(FromDib(image), before);
  EXPECT_EQ(undo.RedoList().back().whole, 0);
  ASSERT_TRUE(undo.Redo(image, nullptr));
  EXPECT_EQ(FromDib(image), after);

  // An area reaching outside is clipped; one wholly outside is refused.
  const plat::Rect wide{-5, -5, 100, 4};
  ASSERT_TRUE(undo.Push(image, &wide, nullptr));
  EXPECT_EQ(undo.UndoList().back().rect, (plat::Rect{0, 0, 12, 4}));
  const plat::Rect outside{20, 20, 30, 30};
  EXPECT_FALSE(undo.Push(image, &outside, nullptr));
}

TEST_F(UndoFixture, PatchThatNoLongerFitsComesBackWhole) {
  // A patch saved on a larger picture, undone (and redone) after a crop.
  CImageUndo undo;
  Grid g = MakeImage(12, 9, 5);
  const plat::Rect area{4, 2, 11, 9};
  ASSERT_TRUE(undo.Push(image, &area, "patch"));
  const Grid part = undofix::Crop(g, 4, 2, 11, 9);
  const Grid cropped = Noise(5, 5, 6);
  ToDib(cropped, image);
  ASSERT_TRUE(undo.Undo(image, nullptr));
  EXPECT_EQ(FromDib(image), part);  // a whole image of the rectangle's size
  ASSERT_EQ(undo.RedoCount(), 1);
  EXPECT_EQ(undo.RedoList()[0].whole, 1);  // the cropped picture, nothing lost
  ASSERT_TRUE(undo.Redo(image, nullptr));
  EXPECT_EQ(FromDib(image), cropped);

  // Undone on the full picture, then the picture is cropped: redo brings
  // the saved rectangle back whole.
  CImageUndo second;
  g = MakeImage(12, 9, 7);
  ASSERT_TRUE(second.Push(image, &area, nullptr));
  undofix::Paint(g, image, 4, 2, 11, 9, 0x99);
  const Grid painted = undofix::Crop(g, 4, 2, 11, 9);
  ASSERT_TRUE(second.Undo(image, nullptr));
  ASSERT_TRUE(second.Push(image, nullptr, "crop"));
  ToDib(Noise(6, 4, 8), image);
  ASSERT_TRUE(second.Redo(image, nullptr));
  EXPECT_EQ(FromDib(image), painted);
  EXPECT_EQ(second.UndoCount(), 2);
}

TEST_F(UndoFixture, DescriptionsAreCutAt255) {
  CImageUndo undo;
  MakeImage(4, 4, 9);
  const std::string longText(300, 'd');
  ASSERT_TRUE(undo.Push(image, nullptr, longText.c_str()));
  char text[256];
  ASSERT_TRUE(undo.CanUndo(nullptr, text));
  EXPECT_EQ(std::string(text), longText.substr(0, 255));
  // A cut never ends inside a UTF-8 character.
  const std::string umlauts = std::string(254, 'a') + "\xc3\xa4" + "bc";
  ASSERT_TRUE(undo.Push(image, nullptr, umlauts.c_str()));
  EXPECT_EQ(undo.UndoList().back().description, std::string(254, 'a'));
}

TEST_F(UndoFixture, ByteBudgetDropsOldestUndoThenRedo) {
  CImageUndo undo(20, 3 * kWhole10);
  MakeImage(10, 10, 10);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(undo.Push(image, nullptr, std::to_string(i).c_str()));
  ASSERT_EQ(undo.UndoCount(), 3);
  EXPECT_EQ(undo.UndoList().front().description, "1");
  EXPECT_EQ(undo.SavedBytes(), 3 * kWhole10);

  // Two undone and a new step: the old undo entry goes. Then everything
  // undone and a new step: only redo entries are left to drop.
  ASSERT_TRUE(undo.Undo(image, nullptr));
  ASSERT_TRUE(undo.Undo(image, nullptr));
  ASSERT_TRUE(undo.Push(image, nullptr, "a"));
  ASSERT_EQ(undo.UndoCount(), 1);  // "1" dropped
  EXPECT_EQ(undo.UndoList()[0].description, "a");
  EXPECT_EQ(undo.RedoCount(), 2);
  ASSERT_TRUE(undo.Undo(image, nullptr));
  ASSERT_TRUE(undo.Push(image, nullptr, "b"));
  ASSERT_EQ(undo.UndoCount(), 1);
  ASSERT_EQ(undo.RedoCount(), 2);
  EXPECT_EQ(undo.RedoList()[0].description, "2");  // "3", the oldest redo entry, went
  EXPECT_EQ(undo.RedoList()[1].description, "a");
  EXPECT_LE(undo.SavedBytes(), undo.Budget());

  // An entry larger than the whole budget is still kept, alone.
  CImageUndo tight(20, 100);
  ASSERT_TRUE(tight.Push(image, nullptr, "big"));
  ASSERT_TRUE(tight.Push(image, nullptr, "bigger"));
  ASSERT_EQ(tight.UndoCount(), 1);
  EXPECT_EQ(tight.UndoList()[0].description, "bigger");
  ASSERT_TRUE(tight.Undo(image, nullptr));
  EXPECT_EQ(tight.UndoCount(), 0);
  EXPECT_EQ(tight.RedoCount(), 1);
}

TEST_F(UndoFixture, HistoryIsNewestFirst) {
  CImageUndo undo;
  std::vector<Grid> states;
  states.push_back(MakeImage(6, 5, 20));
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(undo.Push(image, nullptr, ("step " + std::to_string(i)).c_str()));
    states.push_back(MakeImage(6 + i, 5, uint32_t(21 + i)));
  }
  EXPECT_EQ(undo.UndoHistoryText(0), "step 3");
  EXPECT_EQ(undo.UndoHistoryText(2), "step 1");
  EXPECT_EQ(undo.UndoHistoryText(4), "");
  // Item 2 shows (and undoes) three steps; the preview touches nothing.
  std::unique_ptr<CDib> preview = undo.PreviewUndo(image, 2);
  ASSERT_TRUE(preview);
  EXPECT_EQ(FromDib(*preview), states[1]);
  EXPECT_EQ(FromDib(image), states[4]);
  EXPECT_EQ(undo.UndoCount(), 4);
  EXPECT_FALSE(undo.PreviewUndo(image, 4));
  EXPECT_EQ(undo.UndoSteps(image, 2), 3);
  EXPECT_EQ(FromDib(image), states[1]);
  EXPECT_EQ(undo.RedoHistoryText(0), "step 1");
  preview = undo.PreviewRedo(image, 1);
  ASSERT_TRUE(preview);
  EXPECT_EQ(FromDib(*preview), states[3]);
  // GetUndoImage counts from the oldest entry.
  std::unique_ptr<CDib> saved = undo.GetUndoImage(0);
  ASSERT_TRUE(saved);
  EXPECT_EQ(FromDib(*saved), states[0]);
  EXPECT_FALSE(undo.GetUndoImage(1));
  EXPECT_EQ(undo.RedoSteps(image, 9), 3);  // more items than steps: the run goes on
  EXPECT_EQ(FromDib(image), states[4]);
}

// Random whole pushes, patch pushes, crops, undos and redos against a model
// that keeps the pictures themselves.
TEST_F(UndoFixture, RandomRunMatchesSnapshotModel) {
  struct ModelEntry {
    plat::Rect rect;
    Grid pixels;
    bool whole;
  };
  constexpr int kLimit = 6;
  CImageUndo undo(kLimit);
  Grid cur = MakeImage(16, 12, 30);
  std::deque<ModelEntry> mUndo, mRedo;
  std::mt19937 rng(2026);
  auto pick = [&](int lo, int hi) { return lo + int(rng() % uint32_t(hi - lo + 1)); };
  auto save = [&](std::deque<ModelEntry>& list, ModelEntry e) {
    list.push_back(std::move(e));
    if (list.size() > size_t(kLimit)) list.pop_front();
  };
  // The model's step: a patch that fits is pasted back, anything else
  // replaces the picture.
  auto step = [&](std::deque<ModelEntry>& from, std::deque<ModelEntry>& to) {
    if (from.empty()) return false;
    ModelEntry e = from.back();
    from.pop_back();
    const bool fits = !e.whole && e.rect.right <= cur.w && e.rect.bottom <= cur.h;
    if (fits) {
      save(to, {e.rect, undofix::Crop(cur, e.rect.left, e.rect.top, e.rect.right, e.rect.bottom), false});
      for (int y = 0; y < e.pixels.h; ++y)
        std::copy_n(e.pixels.At(0, y), 3 * e.pixels.w, cur.At(e.rect.left, e.rect.top + y));
    } else {
      save(to, {{0, 0, cur.w, cur.h}, cur, true});
      cur = e.pixels;
    }
    return true;
  };
  for (int i = 0; i < 400; ++i) {
    const int op = pick(0, 5);
    SCOPED_TRACE("step " + std::to_string(i) + " op " + std::to_string(op));
    if (op == 0 || op == 1) {  // a change of a part
      const int x0 = pick(0, cur.w - 1), y0 = pick(0, cur.h - 1);
      const plat::Rect r{x0, y0, pick(x0 + 1, cur.w), pick(y0 + 1, cur.h)};
      const bool whole = r.right - r.left == cur.w && r.bottom - r.top == cur.h;
      if (op == 0) {
        ASSERT_TRUE(undo.Push(image, nullptr, nullptr));
        save(mUndo, {{0, 0, cur.w, cur.h}, cur, true});
      } else {
        ASSERT_TRUE(undo.Push(image, &r, nullptr));
        save(mUndo, {r, undofix::Crop(cur, r.left, r.top, r.right, r.bottom), whole});
      }
      undofix::Paint(cur, image, r.left, r.top, r.right, r.bottom, uint8_t(rng()));
    } else if (op == 2) {  // a crop or a new size
      ASSERT_TRUE(undo.Push(image, nullptr, nullptr));
      save(mUndo, {{0, 0, cur.w, cur.h}, cur, true});
      cur = Noise(pick(3, 20), pick(3, 16), uint32_t(rng()));
      ToDib(cur, image);
    } else if (op == 3 || op == 4) {
      ASSERT_EQ(undo.Undo(image, nullptr) != 0, step(mUndo, mRedo));
    } else {
      ASSERT_EQ(undo.Redo(image, nullptr) != 0, step(mRedo, mUndo));
    }
    ASSERT_EQ(FromDib(image), cur);
    ASSERT_EQ(undo.UndoCount(), int(mUndo.size()));
    ASSERT_EQ(undo.RedoCount(), int(mRedo.size()));
  }
}
