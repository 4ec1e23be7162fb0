/*
 * Checks the arithmetic of the dialog layout without real windows. Each test fills a FakeHost with
 * controls, builds a tree of panes and items with CreateRoot and <<, then calls ResizeRoot or
 * UpdateLayout and compares the rectangles that the layout wrote back through MoveTo. ResizeRoot
 * fits the tree into a given rectangle, while UpdateLayout first brings a top-level window within
 * the tree's size limits. The last test covers CPaneRef, the counted handle that owns the nodes of
 * such a tree.
 */
#include <gtest/gtest.h>

#include <map>

#include "editor/shell/DialogLayout.h"
#include "editor/shell/LayoutHost.h"

namespace {

using plat::Rect;

// A control that is only a rectangle. It counts its moves, so a test can tell "not touched" from
// "moved to the same place".
struct FakeControl : ILayoutControl {
  Rect r{};
  LayoutControlKind kind = LayoutControlKind::Plain;
  int moves = 0;
  Rect Geometry() const override { return r; }
  void MoveTo(const Rect& to) override {
    r = to;
    ++moves;
  }
  LayoutControlKind Kind() const override { return kind; }
};

// A dialog in memory that the layout asks for controls and window sizes. With topLevel false it
// acts as a child window, which has no window rectangle to report.
struct FakeHost : ILayoutHost {
  // Map nodes stay where they are on insertion, so control pointers handed out by FindControl hold
  // while further controls are added.
  std::map<int, FakeControl> controls;
  Rect client{0, 0, 0, 0};
  bool topLevel = false;
  Rect window{0, 0, 0, 0};  // client plus a non-client margin when top-level
  int ncWidth = 0, ncHeight = 0;
  int invalidations = 0;

  // The size given here matters beyond the start: items created with 0 and -1 take their fixed and
  // smallest sizes from it. Adding an id again resets its rectangle and kind but not its move
  // count.
  FakeControl& Add(int id, int w, int h, LayoutControlKind kind = LayoutControlKind::Plain) {
    FakeControl& c = controls[id];
    c.r = {0, 0, w, h};
    c.kind = kind;
    return c;
  }
  ILayoutControl* FindControl(int id) override {
    auto it = controls.find(id);
    return it == controls.end() ? nullptr : &it->second;
  }
  Rect ClientRect() const override { return client; }
  bool WindowRect(Rect* r) const override {
    if (topLevel) *r = window;
    return topLevel;
  }
  // Keeps client in step with window: {100, 100, 150, 140} with margins of 8 and 30 gives a client
  // area of 42 x 10 at the origin.
  void SetWindowRect(const Rect& r) override {
    window = r;
    client = {0, 0, r.right - r.left - ncWidth, r.bottom - r.top - ncHeight};
  }
  void Invalidate() override { ++invalidations; }
  Rect At(int id) { return controls.at(id).r; }
};

// Sharers and fixed children along a 100 x 40 or 300 x 40 row.
struct RowCase {
  const char* what;
  int cellWidth, gap;
  std::vector<std::pair<unsigned, int>> children;  // mode, width (fixed) or smallest width
  std::vector<std::pair<int, int>> expected;       // left, right
};

class LayoutRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(LayoutRow, PlacesChildren) {
  const RowCase& c = GetParam();
  FakeHost host;
  // The two zeros switch off the layout's borders, so expected positions count from 0.
  CDialogLayout layout(&host, 0, 0);
  CPaneRef root = layout.CreateRoot(LAYOUT_HORIZONTAL, c.gap, 0);
  int id = 1;
  for (auto [mode, w] : c.children) {
    host.Add(id, w, 20);
    // The same number serves as the fixed width or as the smallest width, depending on the mode.
    // Whichever it isn't is passed as 0 or -1.
    const bool fixed = mode & LAYOUT_FIXED_WIDTH;
    root << layout.Item(id, mode, fixed ? w : 0, 0, fixed ? -1 : w, -1);
    ++id;
  }
  // 1 means the tree was laid out; without that the positions below would still be those from Add.
  ASSERT_EQ(layout.ResizeRoot({0, 0, c.cellWidth, 40}), 1);
  for (size_t i = 0; i < c.expected.size(); ++i) {
    const Rect r = host.At(int(i) + 1);
    EXPECT_EQ(r.left, c.expected[i].first) << c.what << " child " << i;
    EXPECT_EQ(r.right, c.expected[i].second) << c.what << " child " << i;
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 40);
  }
}

// Two sharers: 100 less the gap of 5 leaves 95, split into 47 and 48, so the last one takes the
// odd pixel. When smallest sizes overrun the cell they win: 60 + 60 ends at 120 in a cell of 100.
// In the sweeps case the first sharer ends at 33 - 13 - 1 = 19 and the last gets 34 - 13 = 21. For
// the fill case 100 - 20 - 30 = 50 is left, 25 for each child, which gives widths of 45 and 55.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutRow,
    ::testing::Values(
        RowCase{"two sharers", 100, 5, {{0, 5}, {0, 5}}, {{0, 47}, {52, 100}}},
        RowCase{"fixed and sharer", 300, 5, {{LAYOUT_FIXED_WIDTH, 75}, {0, 5}}, {{0, 75}, {80, 300}}},
        RowCase{"two smallest sizes overrun", 100, 0, {{0, 60}, {0, 60}}, {{0, 60}, {60, 120}}},
        // 33/33/34 wanted; the middle one is held at 36, a deficit of 3 that
        // the first sharer takes whole.
        RowCase{"small deficit to the first", 100, 0, {{0, 5}, {0, 36}, {0, 5}}, {{0, 30}, {30, 66}, {66, 100}}},
        // A deficit of 27 spread by 33*27/67 = 13 and 34*27/67 = 13, the
        // last pixel to the first sharer in a second sweep.
        RowCase{"larger deficit in sweeps", 100, 0, {{0, 5}, {0, 60}, {0, 5}}, {{0, 19}, {19, 79}, {79, 100}}},
        // Fixed children with the fill bit share what no sharer takes.
        RowCase{"fill", 100, 0, {{LAYOUT_FIXED_WIDTH | LAYOUT_FILL_WIDTH, 20},
                                 {LAYOUT_FIXED_WIDTH | LAYOUT_FILL_WIDTH, 30}}, {{0, 45}, {45, 100}}}));

// With LAYOUT_PERCENT_WIDTH the width argument of Item is a percentage of the row, not pixels. The
// second CreateRoot replaces the tree, and ResizeRoot then works on the new one.
TEST(DialogLayout, PercentageChildren) {
  FakeHost host;
  host.Add(1, 10, 10);
  host.Add(2, 10, 10);
  CDialogLayout layout(&host, 0, 0);
  // 30 % of 200, the sharer the rest.
  layout.CreateRoot(LAYOUT_HORIZONTAL, 0, 0) << layout.Item(1, LAYOUT_PERCENT_WIDTH, 30, 0, 5, -1)
                                             << layout.Item(2, 0, 0, 0, 5, -1);
  layout.ResizeRoot({0, 0, 200, 30});
  EXPECT_EQ(host.At(1), (Rect{0, 0, 60, 30}));
  EXPECT_EQ(host.At(2), (Rect{60, 0, 200, 30}));
  // 10 % = 20 is below the smallest 50: the item gets 50, the sharer pays.
  layout.CreateRoot(LAYOUT_HORIZONTAL, 0, 0) << layout.Item(1, LAYOUT_PERCENT_WIDTH, 10, 0, 50, -1)
                                             << layout.Item(2, 0, 0, 0, 5, -1);
  layout.ResizeRoot({0, 0, 200, 30});
  EXPECT_EQ(host.At(1), (Rect{0, 0, 50, 30}));
  EXPECT_EQ(host.At(2), (Rect{50, 0, 200, 30}));
}

TEST(DialogLayout, FixedItemAlignment) {
  // Widths in a column, heights in a row (the cell spans the pane).
  const struct {
    int orientation;
    unsigned mode;
    Rect expected;
  } cases[] = {
      {LAYOUT_VERTICAL, 0x031, {75, 0, 125, 100}},    // centred
      {LAYOUT_VERTICAL, 0x021, {150, 0, 200, 100}},   // right
      {LAYOUT_VERTICAL, 0x001, {0, 0, 50, 100}},      // left
      {LAYOUT_VERTICAL, 0x101, {0, 0, 200, 100}},     // stretched
      {LAYOUT_HORIZONTAL, 0x0C4, {0, 40, 200, 60}},   // centred vertically
      {LAYOUT_HORIZONTAL, 0x084, {0, 80, 200, 100}},  // bottom
  };
  // The control is 50 x 20 in a pane of 200 x 100. Centred it starts at (200 - 50) / 2 = 75, at
  // the right at 200 - 50 = 150; in the row it starts at (100 - 20) / 2 = 40 or, at the bottom, at
  // 100 - 20 = 80.
  for (const auto& c : cases) {
    FakeHost host;
    host.Add(1, 50, 20);
    CDialogLayout layout(&host, 0, 0);
    layout.CreateRoot(c.orientation, 5, 0) << layout.Item(1, c.mode, 0, 0, -1, -1);
    layout.ResizeRoot({0, 0, 200, 100});
    EXPECT_EQ(host.At(1), c.expected) << std::hex << c.mode;
  }
}

TEST(DialogLayout, DropDownComboKeepsItsHeight) {
  FakeHost host;
  host.Add(1, 80, 22, LayoutControlKind::DropDownCombo);
  host.Add(2, 80, 22);
  CDialogLayout layout(&host, 0, 0);
  layout.CreateRoot(LAYOUT_HORIZONTAL, 5, 0) << layout.Item(1, 0, 0, 0, -1, -1) << layout.Item(2, 0, 0, 0, -1, -1);
  // The width of 205 less the gap leaves 100 for each. The combo is placed like any sharer across
  // the row but stays 22 high, 10 to 32, while the plain control fills the height down to 90.
  layout.ResizeRoot({10, 10, 215, 90});
  EXPECT_EQ(host.At(1), (Rect{10, 10, 110, 32}));
  EXPECT_EQ(host.At(2), (Rect{115, 10, 215, 90}));
}

TEST(DialogLayout, RowInARowIsWrappedInAColumn) {
  FakeHost host;
  host.Add(1, 40, 20);
  host.Add(2, 30, 25);
  CDialogLayout layout(&host, 0, 0);
  CPaneRef inner = layout.Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                   << layout.Item(1, 0, 0, 0, -1, -1) << layout.Item(2, 0, 0, 0, -1, -1);
  CPaneRef root = layout.CreateRoot(LAYOUT_HORIZONTAL, 5, 0) << inner;
  auto* rootPane = static_cast<CLayoutPane*>(root.Get());
  ASSERT_EQ(rootPane->children.size(), 1u);
  // dynamic_cast gives null if the child is no pane, which the next line turns into a failure
  // instead of a crash.
  auto* wrapper = dynamic_cast<CLayoutPane*>(rootPane->children[0].Get());
  ASSERT_NE(wrapper, nullptr);
  EXPECT_EQ(wrapper->orientation, LAYOUT_VERTICAL);
  // The wrapper takes over the inner row's fixed height. Its gap is 0, so the extra level adds
  // nothing to the sizes.
  EXPECT_EQ(wrapper->mode, LAYOUT_FIXED_HEIGHT);
  EXPECT_EQ(wrapper->gap, 0);
  ASSERT_EQ(wrapper->children.size(), 1u);
  // The wrapper holds the very same node, not a copy, which the count of 2 confirms.
  EXPECT_EQ(wrapper->children[0].Get(), inner.Get());
  EXPECT_EQ(inner.Count(), 2);  // this handle and the wrapper's
  // The row's own smallest size: 40 + 5 + 30 wide, 25 high.
  EXPECT_EQ(root->MinWidth(), 75);
  // Children of a row lie side by side, so its height is that of the tallest, the larger of 20 and
  // 25.
  EXPECT_EQ(root->MinHeight(), 25);
}

TEST(DialogLayout, Limits) {
  FakeHost host;
  host.Add(1, 40, 20);
  host.Add(2, 60, 30);
  host.Add(3, 10, 10);
  CDialogLayout layout(&host, 0, 0);
  CPaneRef row = layout.CreateRoot(LAYOUT_HORIZONTAL, 5, 2) << layout.Item(1, LAYOUT_FIXED_WIDTH, 0, 0, -1, -1)
                                                            << layout.Item(2, LAYOUT_FIXED_WIDTH, 0, 0, -1, -1);
  // The last 4 is the pane's border of 2 on both sides.
  EXPECT_EQ(row->MaxWidth(), 40 + 60 + 5 + 4);
  EXPECT_EQ(row->MinWidth(), 40 + 60 + 5 + 4);
  // -1 stands for no upper limit: neither item has a fixed height, so the row may grow downwards.
  EXPECT_EQ(row->MaxHeight(), -1);
  EXPECT_EQ(row->MinHeight(), 30 + 4);
  row << layout.Item(3, 0, 0, 0, 2, -1);  // a sharer: unbounded; its 2 counts as 5
  EXPECT_EQ(row->MaxWidth(), -1);
  // Three children have two gaps, hence 10. The sharer adds its smallest width of 5 here but lifts
  // the upper limit above.
  EXPECT_EQ(row->MinWidth(), 40 + 60 + 5 + 10 + 4);

  // A column with a fixed width reports its secondary size; a frame pane
  // adds its caption to the heights.
  CPaneRef column = layout.FramePane(3, LAYOUT_VERTICAL, LAYOUT_FIXED_HEIGHT, 6, 6, 16, 0)
                    << layout.Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1) << layout.Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  // Two items and the gap of 6 between them, then the border of 6 at top and bottom, then the
  // caption of 16.
  EXPECT_EQ(column->MinHeight(), 20 + 6 + 30 + 12 + 16);
  EXPECT_EQ(column->MaxHeight(), 20 + 6 + 30 + 12 + 16);
  CPaneRef outer = layout.CreateRoot(LAYOUT_HORIZONTAL, 5, 0) << (layout.Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
                                                                  << layout.Item(1, 0, 0, 0, -1, -1));
  auto* fixedColumn = static_cast<CLayoutPane*>(static_cast<CLayoutPane*>(outer.Get())->children[0].Get());
  EXPECT_EQ(fixedColumn->secondary, 40);  // its smallest width when added
  EXPECT_EQ(fixedColumn->MaxWidth(), 40);
}

TEST(DialogLayout, FramePanePlacesFrameAndChildren) {
  FakeHost host;
  host.Add(10, 100, 100, LayoutControlKind::Frame);
  host.Add(1, 50, 20);
  CDialogLayout layout(&host, 0, 0);
  layout.CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (layout.FramePane(10, LAYOUT_VERTICAL, LAYOUT_FIXED_HEIGHT, 6, 6, 16, 0) << layout.Item(1, 0, 0, 0, -1, -1));
  layout.ResizeRoot({5, 5, 205, 105});
  // Frame height 20 + 12 + 16 = 48 over the whole width.
  EXPECT_EQ(host.At(10), (Rect{5, 5, 205, 53}));
  // The frame's top left corner is (5, 5). The child is inset by 6 at the sides, 11 to 199, and
  // starts below border and caption at 5 + 6 + 16 = 27 with its own height of 20.
  EXPECT_EQ(host.At(1), (Rect{11, 27, 199, 47}));
}

TEST(DialogLayout, UnknownIdAndEmptyRectangle) {
  FakeHost host;
  host.Add(1, 30, 30);
  CDialogLayout layout(&host, 0, 0);
  // No control has the id 99, so FindControl returns null. The item still takes up its 70 pixels,
  // which is why control 1 starts at 70 + 5 = 75.
  layout.CreateRoot(LAYOUT_HORIZONTAL, 5, 0) << layout.Item(99, LAYOUT_FIXED_WIDTH, 70, 10, -1, -1)
                                             << layout.Item(1, 0, 0, 0, -1, -1);
  EXPECT_EQ(layout.Root()->MinWidth(), 70 + 5 + 30);
  // A rectangle empty in either direction is refused before anything moves, as the move count of 0
  // shows.
  EXPECT_EQ(layout.ResizeRoot({0, 0, 0, 50}), 0);
  EXPECT_EQ(layout.ResizeRoot({0, 0, 200, 0}), 0);
  EXPECT_EQ(host.controls.at(1).moves, 0);
  EXPECT_EQ(layout.ResizeRoot({0, 0, 200, 50}), 1);
  EXPECT_EQ(host.At(1), (Rect{75, 0, 200, 50}));
}

TEST(DialogLayout, UpdateLayoutKeepsTheWindowInsideTheLimits) {
  FakeHost host;
  host.topLevel = true;
  host.ncWidth = 8;
  host.ncHeight = 30;
  host.SetWindowRect({100, 100, 150, 140});  // far below the smallest size
  host.Add(1, 120, 60);
  host.Add(2, 80, 24);
  CDialogLayout layout(&host);  // borders 5 and 5
  layout.CreateRoot(LAYOUT_VERTICAL, 5, 0) << layout.Item(1, 0, 0, 0, -1, -1)
                                           << layout.Item(2, LAYOUT_FIXED_HEIGHT | LAYOUT_FIXED_WIDTH, 0, 0, -1, -1);
  layout.UpdateLayout();
  // Smallest: 120 + 10 + 8 wide, 60 + 5 + 24 + 10 + 30 high; left and top kept.
  EXPECT_EQ(host.window, (Rect{100, 100, 100 + 138, 100 + 129}));
  EXPECT_EQ(host.At(1), (Rect{5, 5, 125, 65}));
  EXPECT_EQ(host.At(2), (Rect{5, 70, 85, 94}));
  EXPECT_GE(host.invalidations, 1);

  // Larger: the sharer grows, the window stays.
  host.SetWindowRect({100, 100, 400, 300});
  layout.UpdateLayout();
  EXPECT_EQ(host.window, (Rect{100, 100, 400, 300}));
  // The client area is 300 - 8 = 292 by 200 - 30 = 170. Less the borders that leaves 5 to 287
  // across, and 170 - 10 - 5 - 24 = 131 for the sharer's height, so it ends at 136.
  EXPECT_EQ(host.At(1), (Rect{5, 5, 287, 136}));

  // A tree with a largest size cuts the window down to it.
  layout.CreateRoot(LAYOUT_VERTICAL, 5, 0) << layout.Item(2, LAYOUT_FIXED_HEIGHT | LAYOUT_FIXED_WIDTH, 0, 0, -1, -1);
  layout.UpdateLayout();
  // 18 is both borders and the margin of 8, 40 is both borders and the margin of 30.
  EXPECT_EQ(host.window, (Rect{100, 100, 100 + 80 + 18, 100 + 24 + 40}));

  // A child window is never resized.
  host.topLevel = false;
  // Too small for the tree, which would make a top-level window grow. The window expected below is
  // the one left by the step before.
  host.client = {0, 0, 20, 20};
  layout.UpdateLayout();
  EXPECT_EQ(host.window, (Rect{100, 100, 198, 164}));
}

// A node that counts its living instances, so a test can see when a handle deletes it.
struct CountedNode : CLayoutItem {
  static inline int alive = 0;
  CountedNode() : CLayoutItem(nullptr, 0, 0, 1, 1, 1, 1) { ++alive; }
  ~CountedNode() override { --alive; }
};

TEST(PaneRef, LastHandleDeletesTheNode) {
  {
    CPaneRef a(new CountedNode);
    EXPECT_EQ(CountedNode::alive, 1);
    CPaneRef b = a;
    EXPECT_EQ(a.Count(), 2);
    a = new CountedNode;  // releases one count of the first node
    EXPECT_EQ(CountedNode::alive, 2);
    EXPECT_EQ(b.Count(), 1);
    // b held the last count of the first node, so clearing it deletes that node.
    b = nullptr;
    EXPECT_FALSE(b);
    EXPECT_EQ(CountedNode::alive, 1);
    // Moving hands the count over without raising it and leaves a empty.
    CPaneRef c = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(c.Count(), 1);
  }
  EXPECT_EQ(CountedNode::alive, 0);
}

}  // namespace
