/*
 * Turns a polygon into horizontal spans, one scan line at a time. HBuildGET makes a record for
 * each non-horizontal edge and sorts them by start row; for each row Scan then moves starting
 * edges into the active list, emits spans between pairs, advances the edges and sorts them again.
 * Both lists link the same records through next, so a record is in one list at a time.
 */
#include "imagelib/ops/PolyScan.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>
#include <vector>

void CPolyScan::HLine(int, int, int) {}

// records must have room for one edge per vertex.
void CPolyScan::HBuildGET(CPoly2D* poly, _HEdgeState* records) {
  globalEdges = nullptr;
  int n = poly->GetSize();
  _HEdgeState* rec = records;
  for (int i = 0; i < n; ++i) {
    plat::Point a = (*poly)[i], b = (*poly)[i == 0 ? n - 1 : i - 1];
    // Edges run downward from here on, whichever way the outline was drawn.
    if (a.y > b.y) std::swap(a, b);
    if (a.y == b.y) continue;
    long long dy = (long long)b.y - a.y, dx = (long long)b.x - a.x;
    long long width = dx < 0 ? -dx : dx;
    rec->x = a.x;
    rec->startY = a.y;
    rec->rowsLeft = int(dy);
    rec->errorDown = int(dy);
    rec->xDir = dx > 0 ? 1 : -1;
    // The two starting values make x the exact crossing rounded up in both directions. With dy =
    // 3, dx = 1 gives offsets 0, 1, 1 and dx = -1 gives 0, 0, 0.
    rec->error = dx >= 0 ? 0 : int(1 - dy);
    if (dy >= width) {
      rec->xStep = 0;
      rec->errorUp = int(width);
    } else {
      // Flat edges move several pixels per row: width 7 over 3 rows steps 2 and carries a
      // remainder of 1.
      rec->xStep = int(rec->xDir * (width / dy));
      rec->errorUp = int(width % dy);
    }
    ++rec;
  }
  // The edge table sorted by start row, then x; of equal edges the later one
  // comes first (the order one insertion after another gives), sorted at once
  // so that polygons of many edges don't take quadratic time.
  std::vector<_HEdgeState*> order;
  order.reserve(size_t(rec - records));
  for (_HEdgeState* e = records; e != rec; ++e) order.push_back(e);
  std::sort(order.begin(), order.end(), [](const _HEdgeState* a, const _HEdgeState* b) {
    if (a->startY != b->startY) return a->startY < b->startY;
    if (a->x != b->x) return a->x < b->x;
    return a > b;
  });
  _HEdgeState** link = &globalEdges;
  for (_HEdgeState* e : order) {
    *link = e;
    link = &e->next;
  }
  *link = nullptr;
}

void CPolyScan::HMoveXSortedToAET(int y) {
  _HEdgeState** link = &activeEdges;
  while (globalEdges && globalEdges->startY == y) {
    _HEdgeState* e = globalEdges;
    globalEdges = e->next;
    while (*link && (*link)->x < e->x) link = &(*link)->next;
    e->next = *link;
    *link = e;
    // Edges starting on one row arrive in x order, so the search goes on from here instead of from
    // the head.
    link = &e->next;
  }
}

void CPolyScan::HOutAET(_HEdgeState* active, int y) {
  // Spans lie between the first and second edge, the third and fourth, and so on, which needs the
  // list sorted by x.
  while (active && active->next) {
    HLine(active->x, active->next->x, y);
    active = active->next->next;
  }
}

void CPolyScan::HAdvanceAET() {
  _HEdgeState** link = &activeEdges;
  while (*link) {
    _HEdgeState* e = *link;
    // An edge is dropped before it reaches its lower row: one from y = 0 to 3 covers rows 0, 1 and
    // 2.
    if (--e->rowsLeft == 0) {
      *link = e->next;
      continue;
    }
    e->x += e->xStep;
    e->error += e->errorUp;
    // Between rows error stays above -errorDown and at most 0, so one correction per row is
    // enough.
    if (e->error > 0) {
      e->x += e->xDir;
      e->error -= e->errorDown;
    }
    link = &e->next;
  }
}

// Edges may have crossed while advancing. Neighbours are swapped until a pass changes nothing;
// equal x values stay put, so the loop ends.
void CPolyScan::HXSortAET() {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    _HEdgeState** link = &activeEdges;
    while (*link && (*link)->next) {
      _HEdgeState* a = *link;
      _HEdgeState* b = a->next;
      if (a->x > b->x) {
        a->next = b->next;
        b->next = a;
        *link = b;
        swapped = true;
      }
      link = &(*link)->next;
    }
  }
}

int CPolyScan::Scan(CPoly2D* poly) {
  int n = poly ? poly->GetSize() : 0;
  if (n < 2) return 0;
  // Edge heights and widths must fit the records' 32-bit fields and the scan
  // line counter must not overflow.
  for (const auto& p : *poly)
    if (p.x < -kPolyScanLimit || p.x > kPolyScanLimit || p.y < -kPolyScanLimit || p.y > kPolyScanLimit)
      return 0;
  std::unique_ptr<_HEdgeState[]> records(new (std::nothrow) _HEdgeState[size_t(n)]);
  if (!records) return 0;
  try {
    HBuildGET(poly, records.get());
  } catch (const std::bad_alloc&) {
    return 0;
  }
  if (!globalEdges) return 0;
  activeEdges = nullptr;
  // The list is sorted, so its head has the topmost row.
  int y = globalEdges->startY;
  while (globalEdges || activeEdges) {
    HMoveXSortedToAET(y);
    HOutAET(activeEdges, y);
    HAdvanceAET();
    HXSortAET();
    ++y;
  }
  return 1;
}
