#pragma once
// Undo and redo history of the mask editor's figure lists: deep copies of
// figure arrays, at most m_nLimit on each list (the oldest dropped first).
// Push leaves the redo list alone. Every operation returns FALSE and leaves
// both lists as they were when memory runs out.
#include <deque>
#include <memory>

#include "editor/view/MaskFigure.h"

class CMaskUndoStore {
 public:
  int Push(const CMaskFigureArray& current);
  // current becomes the newest undo entry; a copy of it goes to redo.
  int Undo(CMaskFigureArray& current);
  int Redo(CMaskFigureArray& current);
  void Clear();
  int UndoCount() const { return int(m_undo.size()); }
  int RedoCount() const { return int(m_redo.size()); }

  int m_nLimit = 100;

 private:
  using Entries = std::deque<std::unique_ptr<CMaskFigureArray>>;
  int Step(Entries& from, Entries& to, CMaskFigureArray& current);
  void Trim(Entries& list) const;

  Entries m_undo, m_redo;
};
