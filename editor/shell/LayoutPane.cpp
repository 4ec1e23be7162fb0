#include "editor/shell/LayoutPane.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

int Min(CLayoutPaneBase* n, bool widths) { return widths ? n->MinWidth() : n->MinHeight(); }
int Max(CLayoutPaneBase* n, bool widths) { return widths ? n->MaxWidth() : n->MaxHeight(); }

// The sweeps converge long before this; the cap only guards against a hang.
constexpr int kMaxSweeps = 4096;

// Truncated size * deficit / weight without overflow of the product.
int Share(int size, int deficit, int weight) { return int(int64_t(size) * deficit / weight); }

}  // namespace

CLayoutPane::CLayoutPane(CDialogLayout* owner, int orientation, unsigned mode, int gap, int extra, int secondary)
    : CLayoutPaneBase(owner, mode), orientation(orientation), secondary(secondary), gap(gap), extra(extra) {}

int CLayoutPane::WidthFor(int space) {
  if (mode & LAYOUT_PERCENT_WIDTH) return space * secondary / 100;
  return (mode & LAYOUT_FIXED_WIDTH) ? secondary : 0;
}

int CLayoutPane::HeightFor(int space) {
  if (mode & LAYOUT_PERCENT_HEIGHT) return space * secondary / 100;
  return (mode & LAYOUT_FIXED_HEIGHT) ? secondary : 0;
}

int CLayoutPane::MinAlong(bool widths) {
  int sum = 0;
  for (const CPaneRef& c : children) sum += std::max(Min(c.Get(), widths), 5);
  const int n = int(children.size());
  return sum + std::max(n - 1, 0) * gap + 2 * extra;
}

int CLayoutPane::MaxAlong(bool widths) {
  if (children.empty()) return -1;
  int sum = 0;
  for (const CPaneRef& c : children) {
    const int m = Max(c.Get(), widths);
    if (m == -1) return -1;
    sum += m;
  }
  return sum + (int(children.size()) - 1) * gap + 2 * extra;
}

int CLayoutPane::MinAcross(bool widths, unsigned fixedBit) {
  if ((mode & fixedBit) && secondary != 0) return secondary;
  int largest = 0;
  for (const CPaneRef& c : children) largest = std::max(largest, Min(c.Get(), widths));
  return largest + 2 * extra;
}

int CLayoutPane::MaxAcross(bool widths, unsigned fixedBit) {
  if ((mode & fixedBit) && secondary != 0) return secondary;
  if (children.empty()) return -1;
  int largest = 0;
  for (const CPaneRef& c : children) {
    const int m = Max(c.Get(), widths);
    if (m == -1) return -1;
    largest = std::max(largest, m);
  }
  return largest + 2 * extra;
}

int CLayoutPane::MinWidth() {
  return orientation == LAYOUT_HORIZONTAL ? MinAlong(true) : MinAcross(true, LAYOUT_FIXED_WIDTH);
}
int CLayoutPane::MaxWidth() {
  return orientation == LAYOUT_HORIZONTAL ? MaxAlong(true) : MaxAcross(true, LAYOUT_FIXED_WIDTH);
}
int CLayoutPane::MinHeight() {
  return orientation == LAYOUT_VERTICAL ? MinAlong(false) : MinAcross(false, LAYOUT_FIXED_HEIGHT);
}
int CLayoutPane::MaxHeight() {
  return orientation == LAYOUT_VERTICAL ? MaxAlong(false) : MaxAcross(false, LAYOUT_FIXED_HEIGHT);
}

void CLayoutPane::AddItem(const CPaneRef& node) {
  if (node) children.push_back(node);
}

void CLayoutPane::AddPane(const CPaneRef& pane, unsigned paneMode, int paneSecondary) {
  auto* sub = dynamic_cast<CLayoutPane*>(pane.Get());
  if (!sub) return AddItem(pane);
  if (sub->orientation == orientation) {
    CPaneRef wrapper(new CLayoutPane(owner, 1 - orientation, 0, 0, 0, 0));
    static_cast<CLayoutPane*>(wrapper.Get())->AddItem(pane);
    return AddPane(wrapper, paneMode, paneSecondary);
  }
  sub->mode = paneMode;
  const bool row = orientation == LAYOUT_HORIZONTAL;
  const unsigned fixedBit = row ? LAYOUT_FIXED_WIDTH : LAYOUT_FIXED_HEIGHT;
  const unsigned percentBit = row ? LAYOUT_PERCENT_WIDTH : LAYOUT_PERCENT_HEIGHT;
  if ((paneMode & fixedBit) && paneSecondary == 0)
    sub->secondary = row ? sub->MinWidth() : sub->MinHeight();
  else if (paneMode & percentBit)
    sub->secondary = paneSecondary;
  children.push_back(pane);
}

int CLayoutPane::ResizeTo(const plat::Rect& cellIn) {
  const bool row = orientation == LAYOUT_HORIZONTAL;
  const unsigned fixedBit = row ? LAYOUT_FIXED_WIDTH : LAYOUT_FIXED_HEIGHT;
  const unsigned percentBit = row ? LAYOUT_PERCENT_WIDTH : LAYOUT_PERCENT_HEIGHT;
  const unsigned fillBit = row ? LAYOUT_FILL_WIDTH : LAYOUT_FILL_HEIGHT;
  const int n = int(children.size());
  // Negative sizes mark children held at their smallest or largest size.
  std::vector<int> size(n, 0), min(n, 0), max(n, 0);
  auto node = [&](int i) { return children[size_t(i)].Get(); };
  auto request = [&](int i, int space) { return row ? node(i)->WidthFor(space) : node(i)->HeightFor(space); };
  auto isFixed = [&](int i) { return (node(i)->mode & fixedBit) != 0; };
  auto isPercent = [&](int i) { return !isFixed(i) && (node(i)->mode & percentBit) != 0; };
  auto isSharer = [&](int i) { return !isFixed(i) && !isPercent(i); };

  plat::Rect cell = cellIn;
  int avail = (row ? cell.right - cell.left : cell.bottom - cell.top) - 2 * extra - (n - 1) * gap;
  if (row) {
    cell.top += extra;
    cell.bottom -= extra;
  } else {
    cell.left += extra;
    cell.right -= extra;
  }

  int sharers = 0;
  for (int i = 0; i < n; ++i) {
    if (isFixed(i)) {
      size[size_t(i)] = request(i, 0);
      avail -= size[size_t(i)];
    } else if (isSharer(i)) {
      ++sharers;
    }
    min[size_t(i)] = Min(node(i), row);
    max[size_t(i)] = Max(node(i), row);
  }
  if (avail < 0) avail = 0;

  int deficit = 0, weight = 0, slack = 0;
  // A child's first size against its limits.
  auto place = [&](int i, int want) {
    int& s = size[size_t(i)];
    if (want < min[size_t(i)]) {
      s = -min[size_t(i)];
      deficit += min[size_t(i)] - want;
    } else if (max[size_t(i)] != -1 && want > max[size_t(i)]) {
      s = -max[size_t(i)];
      deficit += max[size_t(i)] - want;
    } else {
      s = want;
      weight += want;
      return true;
    }
    return false;
  };

  // Percentages of what the fixed children left.
  const int base = avail;
  for (int i = 0; i < n; ++i) {
    if (!isPercent(i)) continue;
    const int want = request(i, base);
    if (place(i, want)) slack += want - min[size_t(i)];
    avail -= want;
  }
  if (slack < deficit && avail >= deficit - slack) {
    avail -= deficit - slack;
    deficit = slack;
  }
  for (int sweep = 0; sweep < kMaxSweeps && deficit != 0 && weight >= 0; ++sweep) {
    int given = 0;
    for (int i = 0; i < n && weight != 0; ++i) {
      int& s = size[size_t(i)];
      if (!isPercent(i) || s <= 0) continue;
      int share = Share(s, deficit, weight);
      const bool ends = std::abs(deficit) <= 5;
      if (ends) share = deficit;
      const int next = s - share;
      if (next < min[size_t(i)]) {
        given += s - min[size_t(i)];
        s = -min[size_t(i)];
        weight -= s;
      } else {
        given += share;
        s = next;
        if (ends) break;
      }
    }
    deficit -= given;
    if (given == 0) break;
  }
  for (int i = 0; i < n; ++i)
    if (isPercent(i) && size[size_t(i)] < 0) size[size_t(i)] = -size[size_t(i)];

  // Sharers divide what is left; the last takes the remainder.
  for (int i = 0, left = sharers; i < n; ++i) {
    if (!isSharer(i)) continue;
    const int want = left == 1 ? avail : avail / left;
    place(i, want);
    avail -= want;
    --left;
  }
  for (int sweep = 0; sweep < kMaxSweeps && deficit != 0 && weight > 0; ++sweep) {
    int given = 0;
    bool changed = false;
    for (int i = 0; i < n && weight != 0; ++i) {
      int& s = size[size_t(i)];
      if (!isSharer(i) || s <= 0) continue;
      int share = Share(s, deficit, weight);
      const bool ends = std::abs(deficit) <= 5 || share == 0;
      if (ends) share = deficit;
      const int next = s - share;
      if (next < min[size_t(i)]) {
        if (s != min[size_t(i)]) changed = true;
        given += s - min[size_t(i)];
        s = min[size_t(i)];
        weight -= min[size_t(i)];
      } else {
        given += share;
        changed = true;
        s = next;
        if (ends) break;
      }
    }
    deficit -= given;
    if (!changed) break;
  }
  if (deficit < 0) {
    // Space left: the children held at their smallest size grow into it.
    for (int i = 0; i < n && deficit != 0; ++i) {
      int& s = size[size_t(i)];
      if (!isSharer(i) || s != -min[size_t(i)]) continue;
      if (max[size_t(i)] == -1) {
        s += deficit;
        deficit = 0;
      } else {
        const int t = std::min(-deficit, max[size_t(i)] - min[size_t(i)]);
        s -= t;
        deficit += t;
      }
    }
  }
  for (int i = 0; i < n; ++i)
    if (isSharer(i) && size[size_t(i)] < 0) size[size_t(i)] = -size[size_t(i)];

  // Fixed children with the fill bit take what is still free.
  if (avail > 0) {
    int fills = 0;
    for (int i = 0; i < n; ++i)
      if (isFixed(i) && (node(i)->mode & fillBit)) ++fills;
    for (int i = 0; i < n && fills > 0; ++i) {
      if (!isFixed(i) || !(node(i)->mode & fillBit)) continue;
      const int add = fills == 1 ? avail : avail / fills;
      size[size_t(i)] += add;
      avail -= add;
      --fills;
    }
  }

  int pos = (row ? cell.left : cell.top) + extra;
  for (int i = 0; i < n; ++i) {
    plat::Rect c = cell;
    if (row) {
      c.left = pos;
      c.right = pos + size[size_t(i)];
    } else {
      c.top = pos;
      c.bottom = pos + size[size_t(i)];
    }
    node(i)->ResizeTo(c);
    pos += size[size_t(i)] + gap;
  }
  return 1;
}

CPaneRef operator<<(const CPaneRef& pane, const CPaneRef& node) {
  auto* parent = dynamic_cast<CLayoutPane*>(pane.Get());
  if (!parent || !node) return pane;
  if (auto* sub = dynamic_cast<CLayoutPane*>(node.Get()))
    parent->AddPane(node, sub->mode, sub->secondary);
  else
    parent->AddItem(node);
  return pane;
}
