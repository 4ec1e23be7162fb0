/*
 * Steps through a file list while holding the images on both sides of the current one. Back and
 * Forward swap the shown image into the neighbour slot, bring in the preloaded one or decode it
 * with drawing, then preload one further. Decode empties its target before rendering and after a
 * failure, so a set m_hBitmap marks a usable image.
 */
#include "editor/browse/FullScreenList.h"

void SwapImages(CDib& a, CDib& b) {
  // Both sections are detached before either is attached; an empty side leaves the other object
  // empty.
  plat::HSection ha = a.Detach();
  plat::HSection hb = b.Detach();
  if (hb) a.Init(hb);
  if (ha) b.Init(ha);
}

void ClearImage(CDib& image) {
  CDib empty;
  SwapImages(image, empty);
}

bool CFullScreenList::Decode(int i, CDib& target, bool draw) {
  ClearImage(target);
  if (i < 0 || i >= int(files.size()) || !render) return false;
  const bool done = render(i, target, draw);
  if (!done) ClearImage(target);
  return done;
}

void CFullScreenList::Start() {
  // For an empty list this gives -1, which the next test turns into 0.
  if (index >= int(files.size())) index = int(files.size()) - 1;
  if (index < 0) index = 0;
}

void CFullScreenList::Show() {
  ClearImage(previous);
  ClearImage(next);
  if (!Decode(index, current, true)) return;
  if (index > 0) Decode(index - 1, previous, false);
  if (index < int(files.size()) - 1) Decode(index + 1, next, false);
}

CFullScreenList::Step CFullScreenList::Back() {
  if (index <= 0) return Step::None;
  SwapImages(next, current);
  --index;
  if (previous.m_hBitmap) {
    SwapImages(current, previous);
    // After the two swaps this slot holds the old next image, now two places away.
    ClearImage(previous);
    if (index > 0) Decode(index - 1, previous, false);
  } else if (Decode(index, current, true) && index > 0) {
    Decode(index - 1, previous, false);
  }
  return Step::Moved;
}

CFullScreenList::Step CFullScreenList::Forward() {
  // The index stays on the last file; PostHome leaves the jump to the start to the caller.
  if (index >= int(files.size()) - 1) return slideShow ? Step::PostHome : Step::None;
  SwapImages(previous, current);
  ++index;
  const bool more = index < int(files.size()) - 1;
  if (next.m_hBitmap) {
    SwapImages(current, next);
    ClearImage(next);
    if (more) Decode(index + 1, next, false);
  } else if (Decode(index, current, true) && more) {
    Decode(index + 1, next, false);
  }
  return Step::Moved;
}

void CFullScreenList::Home() {
  if (files.empty()) return;
  index = 0;
  ClearImage(previous);
  ClearImage(next);
  if (Decode(index, current, true) && files.size() > 1) Decode(1, next, false);
}

void CFullScreenList::End() {
  if (files.empty()) return;
  index = int(files.size()) - 1;
  ClearImage(previous);
  ClearImage(next);
  if (Decode(index, current, true) && index > 0) Decode(index - 1, previous, false);
}

bool CFullScreenList::RemoveCurrent() {
  if (index < 0 || index >= int(files.size())) return !files.empty();
  files.erase(files.begin() + index);
  ClearImage(previous);
  ClearImage(next);
  if (files.empty()) {
    ClearImage(current);
    return false;
  }
  // After the erase the index already names the following file, unless the last one went.
  if (index >= int(files.size())) index = int(files.size()) - 1;
  Show();
  return true;
}
