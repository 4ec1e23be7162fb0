#include "imagelib/ops/Obj2D.h"

#include <memory>
#include <new>

void CObj2D::SetAtGrow(int i, CPoly2D* p) {
  if (size_t(i) >= m_polys.size()) m_polys.resize(size_t(i) + 1, nullptr);
  m_polys[size_t(i)] = p;
}

int CObj2D::CopyObj(const CObj2D& other) {
  try {
    m_polys.resize(other.m_polys.size(), nullptr);
    for (size_t i = 0; i < other.m_polys.size(); ++i) {
      auto p = std::make_unique<CPoly2D>();
      if (other.m_polys[i] && !p->CopyPoly(*other.m_polys[i])) return 0;
      m_polys[i] = p.release();
    }
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

CObj2D* CObj2D::ClipDiff(const CPoly2D& cut) const {
  gpc_polygon* clip = cut.ToClipFormat();
  if (!clip) return nullptr;
  std::unique_ptr<CObj2D> out;
  bool ok = true;
  try {
    out = std::make_unique<CObj2D>();
    for (CPoly2D* poly : m_polys) {
      if (!poly) continue;
      gpc_polygon* subj = poly->ToClipFormat();
      gpc_polygon* res = CPoly2D::GetEmptyClipFormat();
      ok = subj && res && PolyClip(kPolyClipDiff, subj, clip, res);
      for (int c = 0; ok && c < res->num_contours; ++c) {
        try {
          auto p = std::make_unique<CPoly2D>();
          const gpc_vertex_list& vl = res->contour[c];
          for (int i = 0; i < vl.num_vertices; ++i)
            p->Add({int(vl.vertex[i].x), int(vl.vertex[i].y)});
          out->Add(p.get());
          p.release();
        } catch (const std::bad_alloc&) {
          ok = false;
        }
      }
      CPoly2D::FreeClipFormat(subj);
      CPoly2D::FreeClipFormat(res);
      if (!ok) break;
    }
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  CPoly2D::FreeClipFormat(clip);
  return ok ? out.release() : nullptr;
}

int CObj2D::Fill(plat::DrawContext* dc) const {
  for (CPoly2D* p : m_polys)
    if (p && !p->Fill(dc)) return 0;
  return 1;
}

int CObj2D::Fill(plat::DrawContext* dc, const plat::PenBrush& pb) const {
  for (CPoly2D* p : m_polys)
    if (p && !p->Fill(dc, pb)) return 0;
  return 1;
}

void CObj2D::Offset(int dx, int dy) {
  for (CPoly2D* p : m_polys)
    if (p) p->Offset(dx, dy);
}

void CObj2D::Rotate(double degrees) {
  for (CPoly2D* p : m_polys)
    if (p) p->Rotate(degrees);
}

void CObj2D::DeleteAll() {
  for (size_t i = m_polys.size(); i-- > 0;) delete m_polys[i];
  m_polys.clear();
}
