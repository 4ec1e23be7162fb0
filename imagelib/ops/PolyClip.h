#pragma once
// Polygon intersection and difference on records of contours of double
// vertices. Contours are read with the even-odd rule; a result's holes come
// back as ordinary contours (the record carries no hole flags). Records and
// the arrays in them are malloc'd; PolyClipFree releases a record's contours
// (not the record itself).
//
// Vertices are computed on a grid of 1/kPolyClipScale pixel: results are
// exact for integer inputs where the exact vertex lies on that grid, and
// within 1/(2 * kPolyClipScale) of the exact value elsewhere. Coordinates
// beyond +-kPolyClipLimit are refused.

struct gpc_vertex {
  double x;
  double y;
};

struct gpc_vertex_list {
  int num_vertices;
  gpc_vertex* vertex;
};

struct gpc_polygon {
  int num_contours;
  gpc_vertex_list* contour;
};

enum PolyClipOp : int { kPolyClipDiff = 0, kPolyClipInt = 1 };

constexpr double kPolyClipScale = 1024.0;
constexpr double kPolyClipLimit = 1e12;

// result = subject op clip. The result record must start with no contours.
// 1 on success; 0 (result left empty) for a bad operation code, a bad record,
// coordinates out of range or exhausted memory.
int PolyClip(int op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_polygon* result);

// Frees every contour's vertices and the contour array; the record becomes
// empty. Nothing for null.
void PolyClipFree(gpc_polygon* p);
