#pragma once
// Scan-line polygon filler in integer arithmetic (active edge table). Spans
// go to the virtual HLine as the half-open range x1 <= x < x2 of row y,
// unclipped, by the even-odd rule; an edge covers its upper scan line and not
// its lower one. The edge records live only during Scan; outside it the two
// list heads are stale.
#include "imagelib/ops/Poly2D.h"

// Scan refuses (returns 0) polygons with a coordinate beyond +-kPolyScanLimit.
constexpr int kPolyScanLimit = (1 << 30) - 1;

struct _HEdgeState {
  _HEdgeState* next;
  int x;
  int startY;
  int xStep;
  int xDir;
  int error;
  int errorUp;
  int errorDown;
  int rowsLeft;
};

class CPolyScan {
 public:
  CPolyScan() {}
  virtual ~CPolyScan() {}

  // 1 when done; 0 when the records can't be allocated, a coordinate is out
  // of range or the polygon has no non-horizontal edge (then HLine is never
  // called).
  int Scan(CPoly2D* poly);

  // The steps of Scan, public so that a derived class can drive them.
  void HBuildGET(CPoly2D* poly, _HEdgeState* records);
  void HMoveXSortedToAET(int y);
  virtual void HOutAET(_HEdgeState* active, int y);
  void HAdvanceAET();
  void HXSortAET();
  virtual void HLine(int x1, int x2, int y);

  _HEdgeState* globalEdges;
  _HEdgeState* activeEdges;
};
