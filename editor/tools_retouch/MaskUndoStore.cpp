/*
 * Keeps two lists of figure copies with the newest entry at the back. Undo and Redo are the same
 * Step with the lists exchanged: the current figures are saved on one list and the newest entry of
 * the other takes their place.
 */
#include "editor/tools_retouch/MaskUndoStore.h"

#include <new>

namespace {
std::unique_ptr<CMaskFigureArray> CopyOf(const CMaskFigureArray& a) {
  auto copy = std::make_unique<CMaskFigureArray>();
  if (!copy->Copy(a)) return nullptr;
  return copy;
}
}  // namespace

// Makes room for one more entry, so it has to run before the push.
void CMaskUndoStore::Trim(Entries& list) const {
  while (!list.empty() && int(list.size()) >= m_nLimit) list.pop_front();
}

int CMaskUndoStore::Push(const CMaskFigureArray& current) {
  try {
    std::unique_ptr<CMaskFigureArray> copy = CopyOf(current);
    if (!copy) return 0;
    Trim(m_undo);
    m_undo.push_back(std::move(copy));
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CMaskUndoStore::Step(Entries& from, Entries& to, CMaskFigureArray& current) {
  if (from.empty()) return 0;
  try {
    std::unique_ptr<CMaskFigureArray> saved = CopyOf(current);
    if (!saved) return 0;
    // The copy is made before anything is dropped, so a failed copy changes neither list.
    Trim(to);
    to.push_back(std::move(saved));
    // The newest entry's figures become the current ones (no copy needed).
    current.Swap(*from.back());
    from.pop_back();
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int CMaskUndoStore::Undo(CMaskFigureArray& current) { return Step(m_undo, m_redo, current); }
int CMaskUndoStore::Redo(CMaskFigureArray& current) { return Step(m_redo, m_undo, current); }

void CMaskUndoStore::Clear() {
  m_undo.clear();
  m_redo.clear();
}
