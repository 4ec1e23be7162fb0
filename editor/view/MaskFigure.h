#pragma once
// One figure of the selection mask and the owning figure array.
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/view/FloatPoly2D.h"

enum MaskFigureKind : uint32_t {
  kFigureNone = 0,
  kFigurePolygon = 1,
  kFigureRectangle = 2,
  kFigureEllipse = 3,
  kFigureGradient = 4,
  kFigureArea = 5,
};
constexpr uint32_t kFigureInverted = 0x100;

struct CMaskFigure {
  uint32_t type = kFigureNone;  // kind in the low byte, kFigureInverted
  std::unique_ptr<CFloatPoly2D> points = std::make_unique<CFloatPoly2D>();

  uint32_t Kind() const { return type & 0xFF; }
  bool Inverted() const { return (type & kFigureInverted) != 0; }
  int Count() const { return points ? points->GetSize() : 0; }
  // FALSE when memory runs out.
  int AddPoint(int x, int y) { return points->AddPoint(x, y); }
  // index -1 = the last point.
  void RemovePoint(int index);
  // Whether point index (-1 = last), rounded, is (x, y).
  int IsPointAt(int x, int y, int index) const;
  // Drops every point and the kind.
  void Empty() {
    type = kFigureNone;
    points->RemoveAll();
  }
};

class CMaskFigureArray {
 public:
  CMaskFigureArray() = default;
  CMaskFigureArray(const CMaskFigureArray&) = delete;
  CMaskFigureArray& operator=(const CMaskFigureArray&) = delete;
  virtual ~CMaskFigureArray() = default;

  int GetSize() const { return int(m_figures.size()); }
  CMaskFigure& operator[](int i) { return m_figures[size_t(i)]; }
  const CMaskFigure& operator[](int i) const { return m_figures[size_t(i)]; }

  // A new copy of the figure's points; FALSE when memory runs out.
  int Append(const CMaskFigure& figure);
  // Deep copies; FALSE (contents kept) when memory runs out.
  int Copy(const CMaskFigureArray& other);
  void RemoveAt(int index);
  void RemoveAll() { m_figures.clear(); }
  void Swap(CMaskFigureArray& other) { m_figures.swap(other.m_figures); }

 private:
  std::vector<CMaskFigure> m_figures;
};
