#pragma once
// A figure made of several polygons: an owning array of CPoly2D pointers.
// Polygons added are heap objects that the figure deletes (DeleteAll, the
// destructor); the copy constructor copies them deeply.
#include <vector>

#include "imagelib/ops/Poly2D.h"

class CObj2D {
 public:
  CObj2D() = default;
  CObj2D(const CObj2D& other) { CopyObj(other); }
  CObj2D& operator=(const CObj2D&) = delete;
  ~CObj2D() { DeleteAll(); }

  int GetSize() const { return int(m_polys.size()); }
  int GetCount() const { return GetSize(); }
  CPoly2D* GetAt(int i) const { return m_polys[size_t(i)]; }
  CPoly2D*& ElementAt(int i) { return m_polys[size_t(i)]; }
  CPoly2D* operator[](int i) const { return m_polys[size_t(i)]; }
  CPoly2D*& operator[](int i) { return m_polys[size_t(i)]; }
  // The pointer array's own operations: slots hold pointers, replacing one
  // deletes nothing.
  void SetAt(int i, CPoly2D* p) { m_polys[size_t(i)] = p; }
  void SetAtGrow(int i, CPoly2D* p);
  int Add(CPoly2D* p) { m_polys.push_back(p); return GetSize() - 1; }
  void InsertAt(int i, CPoly2D* p) { m_polys.insert(m_polys.begin() + i, p); }
  void RemoveAt(int i) { m_polys.erase(m_polys.begin() + i); }

  // Fills each slot with a copy of the other's polygon at that index; used
  // on an empty object. 0 when memory runs out.
  int CopyObj(const CObj2D& other);
  // A new object holding every polygon minus the cut (holes come back as
  // plain polygons); the caller owns it; null on failure.
  CObj2D* ClipDiff(const CPoly2D& cut) const;
  // Fills the polygons in order; 0 as soon as one fails.
  int Fill(plat::DrawContext* dc) const;
  int Fill(plat::DrawContext* dc, const plat::PenBrush& pb) const;
  void Offset(int dx, int dy);
  void Rotate(double degrees);
  // Deletes the polygons from the last to the first and empties the array.
  void DeleteAll();

 private:
  std::vector<CPoly2D*> m_polys;
};
