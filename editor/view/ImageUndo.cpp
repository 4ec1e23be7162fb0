/*
 * Keeps saved pixels so that edits can be taken back and repeated. A push copies a rectangle, or
 * takes over a whole section, and appends it to the undo list. A step puts the newest entry of one
 * list into the image and appends the pixels it displaces to the other list, so undo and redo are
 * one operation with the lists exchanged. Pushes and steps end by trimming to the entry limit and
 * to the byte budget that both lists share.
 */
#include "editor/view/ImageUndo.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "imagelib/ops/PixelRows.h"
#include "imagelib/ops/RowParallel.h"
#include "platform/DrawContext.h"

namespace {

constexpr uint64_t kMaxBudget = uint64_t(1) << 30;

int RectWidth(const plat::Rect& r) { return r.right - r.left; }
int RectHeight(const plat::Rect& r) { return r.bottom - r.top; }

bool InsideImage(const plat::Rect& r, const CDib& image) {
  return r.left >= 0 && r.top >= 0 && r.right <= image.Width() && r.bottom <= image.Lines() && r.right > r.left &&
         r.bottom > r.top;
}

// Copies w x h pixels from src at (xs, ys) to dst at (xd, yd), same depth.
bool CopyPixels(CDib& dst, int xd, int yd, const CDib& src, int xs, int ys, int w, int h) {
  const int bits = src.Bits();
  if (bits != dst.Bits()) return false;
  // Below 8 bits a pixel can start inside a byte, which a byte copy can't handle, so BitBlt does
  // these depths.
  if (bits % 8) return dst.BitBlt(xd, yd, w, h, const_cast<CDib&>(src), xs, ys, plat::kSrcCopy) != 0;
  rastel::PixelRows s, d;
  if (!rastel::GetRows(src, bits, s) || !rastel::GetRows(dst, bits, d)) return false;
  const size_t bytes = size_t(w) * size_t(bits / 8);
  // Byte offsets within a row: column 10 at 24 bits starts at byte 30.
  const size_t so = size_t(xs) * size_t(bits / 8), dof = size_t(xd) * size_t(bits / 8);
  rastel::ForRows(h, w, [&](int first, int last) {
    for (int y = first; y < last; ++y) std::memcpy(d.Row(yd + y) + dof, s.Row(ys + y) + so, bytes);
  });
  return true;
}

// A new section holding the image's pixels at r (inside the image), in the
// image's depth and row order.
std::unique_ptr<CDib> CopyRect(const CDib& image, const plat::Rect& r) {
  plat::RgbQuad palette[256];
  const bool indexed = image.Bits() <= 8;
  if (indexed) image.ReadPalette(palette);
  const int h = RectHeight(r);
  std::unique_ptr<CDib> out =
      rastel::NewImage(RectWidth(r), image.Height() < 0 ? -h : h, image.Bits(), indexed ? palette : nullptr);
  if (!out || !CopyPixels(*out, 0, 0, image, r.left, r.top, RectWidth(r), h)) return nullptr;
  return out;
}

std::string CutDescription(const char* text) {
  if (!text) return {};
  size_t n = std::strlen(text);
  if (n > UndoEntry::kMaxText) {
    // n counts bytes, and text[n] is the first one cut off. If a two-byte letter fills bytes 254
    // and 255, text[255] is a continuation byte, n drops to 254 and the letter goes as a whole.
    // With its NUL the text fits the 256 characters that Top's callers provide.
    n = UndoEntry::kMaxText;
    // Never end inside a UTF-8 sequence.
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
  }
  return std::string(text, n);
}

}  // namespace

uint64_t CImageUndo::DefaultBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGESIZE);
  // sysconf returns -1 on failure; the cap then serves as the budget. Otherwise 2 GiB of memory
  // give 512 MiB, and 4 GiB or more give the full 1 GiB.
  if (pages <= 0 || size <= 0) return kMaxBudget;
  return std::min(kMaxBudget, uint64_t(pages) * uint64_t(size) / 4);
}

void CImageUndo::Clear() {
  m_Undo.clear();
  m_Redo.clear();
}

uint64_t CImageUndo::SavedBytes() const {
  uint64_t n = 0;
  for (const UndoEntry& e : m_Undo) n += e.Bytes();
  for (const UndoEntry& e : m_Redo) n += e.Bytes();
  return n;
}

void CImageUndo::Trim(std::vector<UndoEntry>& keep) {
  // The oldest entries are at the front: 23 entries at a limit of 20 lose the first three.
  if (m_nLimit > 0 && keep.size() > size_t(m_nLimit))
    keep.erase(keep.begin(), keep.begin() + ptrdiff_t(keep.size() - size_t(m_nLimit)));
  uint64_t bytes = SavedBytes();
  while (bytes > m_nBudget) {
    // The newest entry of keep is the one just made: it stays.
    std::vector<UndoEntry>* from = nullptr;
    // Undo entries go before redo entries. keep must retain its last entry, while the other list
    // may be emptied.
    for (std::vector<UndoEntry>* list : {&m_Undo, &m_Redo}) {
      if (list->size() > (list == &keep ? 1u : 0u)) {
        from = list;
        break;
      }
    }
    // Only the entry just made is left; it may exceed the budget by itself.
    if (!from) break;
    bytes -= from->front().Bytes();
    from->erase(from->begin());
  }
}

int CImageUndo::Push(CDib& image, const plat::Rect* area, const char* description) {
  if (m_nLimit <= 0 || !image.Adr()) return 0;
  const rastel::RowSinkScope uncancellable(nullptr);
  const int w = image.Width(), h = image.Lines();
  plat::Rect r{0, 0, w, h};
  // An area from -5 to 50 is cut to 0 to 50; one wholly outside the image ends up empty and is
  // refused below.
  if (area) r = {std::max(area->left, 0), std::max(area->top, 0), std::min(area->right, w), std::min(area->bottom, h)};
  if (r.right <= r.left || r.bottom <= r.top) return 0;
  try {
    UndoEntry e;
    e.rect = r;
    // An area that covers the image counts as whole, so a later step exchanges sections instead of
    // copying pixels.
    e.whole = RectWidth(r) == w && RectHeight(r) == h;
    e.description = CutDescription(description);
    e.bitmap = CopyRect(image, r);
    if (!e.bitmap) return 0;
    m_Undo.push_back(std::move(e));
  } catch (...) {  // memory
    return 0;
  }
  Trim(m_Undo);
  return 1;
}

int CImageUndo::PushTaken(std::unique_ptr<CDib>& whole, const char* description) {
  if (m_nLimit <= 0 || !whole || !whole->Adr()) return 0;
  try {
    UndoEntry e;
    e.rect = {0, 0, whole->Width(), whole->Lines()};
    e.whole = 1;
    e.description = CutDescription(description);
    // Whatever can run out of memory comes before the move. With the room reserved push_back
    // allocates nothing, so on failure the caller still owns whole.
    m_Undo.reserve(m_Undo.size() + 1);
    e.bitmap = std::move(whole);
    m_Undo.push_back(std::move(e));
  } catch (...) {  // memory, before anything moved
    return 0;
  }
  Trim(m_Undo);
  return 1;
}

bool CImageUndo::PopUndo(UndoEntry* out) {
  if (m_Undo.empty()) return false;
  if (out) *out = std::move(m_Undo.back());
  m_Undo.pop_back();
  return true;
}

int CImageUndo::Revert(CDib& image) {
  // Receives the pixels that the step displaces and frees them on return, which keeps them off the
  // redo list.
  std::vector<UndoEntry> dropped;
  return Step(m_Undo, dropped, image, nullptr);
}

int CImageUndo::Undo(CDib& image, plat::Rect* changed) { return Step(m_Undo, m_Redo, image, changed); }
int CImageUndo::Redo(CDib& image, plat::Rect* changed) { return Step(m_Redo, m_Undo, image, changed); }

int CImageUndo::Step(std::vector<UndoEntry>& from, std::vector<UndoEntry>& to, CDib& image, plat::Rect* changed) {
  if (from.empty() || m_nLimit <= 0 || !image.Adr()) return 0;
  UndoEntry& e = from.back();
  if (!e.bitmap || !e.bitmap->Adr()) return 0;
  // Row loops must run to their end here: one cancelled half way would leave the image partly
  // restored.
  const rastel::RowSinkScope uncancellable(nullptr);
  try {
    // Reserved before the image changes, so that adding the counterpart at the end can't fail for
    // lack of memory.
    to.reserve(to.size() + 1);
    UndoEntry back;
    back.description = e.description;
    // A partial entry is copied in only while its rectangle still fits and the depth is unchanged.
    // Otherwise the saved section replaces the image, first converted to the image's depth if that
    // is above 8 bits.
    if (!e.whole && InsideImage(e.rect, image) && e.bitmap->Bits() == image.Bits()) {
      back.rect = e.rect;
      back.bitmap = CopyRect(image, e.rect);
      if (!back.bitmap || !CopyPixels(image, e.rect.left, e.rect.top, *e.bitmap, 0, 0, RectWidth(e.rect),
                                      RectHeight(e.rect)))
        return 0;
    } else {
      // The saved section becomes the image; the image's own section goes
      // to the other list whole. The image keeps its metadata.
      if (e.bitmap->Bits() != image.Bits() && image.Bits() > 8 && !e.bitmap->Convert(image.Bits())) return 0;
      back.rect = {0, 0, image.Width(), image.Lines()};
      back.whole = 1;
      back.bitmap = std::make_unique<CDib>();
      // The sections change hands without a copy. The image's own one must be moved into back
      // before Init gives the image the restored one.
      const plat::HSection restored = e.bitmap->Detach();
      back.bitmap->Init(image.Detach());
      image.Init(restored);
      e.bitmap.reset();
    }
    // e refers to the last entry of from, so its rectangle is read before pop_back destroys it.
    if (changed) *changed = e.rect;
    from.pop_back();
    to.push_back(std::move(back));
  } catch (...) {  // memory
    return 0;
  }
  Trim(to);
  return 1;
}

int CImageUndo::UndoSteps(CDib& image, int item) {
  int done = 0;
  // A failed step leaves its entry in place, so the following rounds try the same entry again and
  // add nothing while it fails.
  for (int i = 0; i <= item; ++i) done += Undo(image, nullptr);
  return done;
}

int CImageUndo::RedoSteps(CDib& image, int item) {
  int done = 0;
  for (int i = 0; i <= item; ++i) done += Redo(image, nullptr);
  return done;
}

int CImageUndo::Top(const std::vector<UndoEntry>& list, plat::Rect* rect, char* description) {
  if (list.empty()) return 0;
  if (rect) *rect = list.back().rect;
  if (description) {
    const std::string& t = list.back().description;
    std::memcpy(description, t.c_str(), t.size() + 1);
  }
  return 1;
}

std::unique_ptr<CDib> CImageUndo::SavedImage(const std::vector<UndoEntry>& list, int index) {
  if (index < 0 || size_t(index) >= list.size() || !list[size_t(index)].bitmap) return nullptr;
  try {
    auto copy = std::make_unique<CDib>();
    if (!copy->Copy(*list[size_t(index)].bitmap)) return nullptr;
    return copy;
  } catch (...) {  // memory
    return nullptr;
  }
}

std::string CImageUndo::HistoryText(const std::vector<UndoEntry>& list, int item) {
  if (item < 0 || size_t(item) >= list.size()) return {};
  // Item 0 is the last entry: in a list of five, item 1 is index 3.
  return list[list.size() - 1 - size_t(item)].description;
}

std::unique_ptr<CDib> CImageUndo::Preview(const std::vector<UndoEntry>& list, const CDib& image, int item) {
  if (item < 0 || size_t(item) >= list.size() || !image.Adr()) return nullptr;
  try {
    auto out = std::make_unique<CDib>();
    if (!out->Copy(image)) return nullptr;
    // Runs from the newest entry down, as real steps would: with five entries and item 1 the bound
    // is 3, and k takes 4 and 3.
    for (size_t k = list.size(); k-- > list.size() - 1 - size_t(item);) {
      const UndoEntry& e = list[k];
      if (!e.bitmap) return nullptr;
      if (!e.whole && InsideImage(e.rect, *out) && e.bitmap->Bits() == out->Bits()) {
        if (!CopyPixels(*out, e.rect.left, e.rect.top, *e.bitmap, 0, 0, RectWidth(e.rect), RectHeight(e.rect)))
          return nullptr;
      } else {
        auto next = std::make_unique<CDib>();
        if (!next->Copy(*e.bitmap)) return nullptr;
        // The metadata is carried over from the image so far, as a real step leaves it in the
        // image.
        next->CopyMeta(*out);
        out = std::move(next);
      }
    }
    return out;
  } catch (...) {  // memory, or a cancelled row loop
    return nullptr;
  }
}
