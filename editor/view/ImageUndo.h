#pragma once
// The undo and redo lists of one image. Each list is ordered oldest first
// and holds at most the "ImageUndo" limit of entries; the saved pixels of
// both lists together also stay within a byte budget (the oldest undo
// entries go first, then the oldest redo entries; the entry just made is
// always kept). Entries hold plain uncompressed sections.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "platform/GeomTypes.h"

struct UndoEntry {
  static constexpr size_t kMaxText = 255;  // characters kept of a description

  plat::Rect rect{0, 0, 0, 0};  // area in image pixels; (0, 0, w, h) when whole
  std::string description;      // at most kMaxText characters
  std::unique_ptr<CDib> bitmap; // the saved pixels of rect, in the image's depth
  int whole = 0;                // 1: replaces the whole image (size included)

  uint64_t Bytes() const { return bitmap ? uint64_t(bitmap->BPL()) * uint64_t(bitmap->Lines()) : 0; }
};

class CImageUndo {
 public:
  // The smaller of 1 GiB and a quarter of the physical memory.
  static uint64_t DefaultBudget();

  explicit CImageUndo(int limit = 20, uint64_t budget = DefaultBudget()) : m_nLimit(limit), m_nBudget(budget) {}
  CImageUndo(const CImageUndo&) = delete;
  CImageUndo& operator=(const CImageUndo&) = delete;
  virtual ~CImageUndo() { Clear(); }

  // Saves the image's pixels in area (null: the whole image; clipped to the
  // image) with a description (null: none). 0 when the limit is 0 or less,
  // the area is empty or memory is short; the lists are then unchanged.
  virtual int Push(CDib& image, const plat::Rect* area, const char* description);
  // One step back (forward); changed receives the entry's rectangle.
  virtual int Undo(CDib& image, plat::Rect* changed);
  virtual int Redo(CDib& image, plat::Rect* changed);

  // 1 when the list is not empty; the newest entry's rectangle and
  // description (a buffer of 256 characters) where given.
  int CanUndo(plat::Rect* rect, char* description) const { return Top(m_Undo, rect, description); }
  int CanRedo(plat::Rect* rect, char* description) const { return Top(m_Redo, rect, description); }
  // A copy of the saved pixels of entry index (0 = oldest); null outside.
  std::unique_ptr<CDib> GetUndoImage(int index) const { return SavedImage(m_Undo, index); }
  std::unique_ptr<CDib> GetRedoImage(int index) const { return SavedImage(m_Redo, index); }
  void Clear();
  // Pushes a whole-image entry holding whole itself (no copy); whole is
  // emptied on success and left with the caller on failure (0).
  int PushTaken(std::unique_ptr<CDib>& whole, const char* description);
  // Takes the newest undo entry off the list into out (may be null): the
  // push of a command whose result could not be installed. False when empty.
  bool PopUndo(UndoEntry* out);
  // Puts the newest undo entry back into image and drops it, leaving the
  // redo list as it is (a step taken back, not undone); 0 as Undo fails.
  int Revert(CDib& image);

  // History, newest first: item i names the step that undoing (redoing)
  // i + 1 steps ends with.
  int UndoCount() const { return int(m_Undo.size()); }
  int RedoCount() const { return int(m_Redo.size()); }
  std::string UndoHistoryText(int item) const { return HistoryText(m_Undo, item); }
  std::string RedoHistoryText(int item) const { return HistoryText(m_Redo, item); }
  // Applies item + 1 steps (a failing step does not stop the run); the
  // number of steps that succeeded.
  int UndoSteps(CDib& image, int item);
  int RedoSteps(CDib& image, int item);
  // The image as it would be after item + 1 steps, made on a copy; the
  // lists and the image stay as they are. Null when item is outside the
  // list or memory is short.
  std::unique_ptr<CDib> PreviewUndo(const CDib& image, int item) const { return Preview(m_Undo, image, item); }
  std::unique_ptr<CDib> PreviewRedo(const CDib& image, int item) const { return Preview(m_Redo, image, item); }

  void SetLimit(int limit) { m_nLimit = limit; }
  int Limit() const { return m_nLimit; }
  void SetBudget(uint64_t bytes) { m_nBudget = bytes; }
  uint64_t Budget() const { return m_nBudget; }
  // Saved bytes of both lists.
  uint64_t SavedBytes() const;

  const std::vector<UndoEntry>& UndoList() const { return m_Undo; }
  const std::vector<UndoEntry>& RedoList() const { return m_Redo; }

 private:
  static int Top(const std::vector<UndoEntry>& list, plat::Rect* rect, char* description);
  static std::unique_ptr<CDib> SavedImage(const std::vector<UndoEntry>& list, int index);
  static std::string HistoryText(const std::vector<UndoEntry>& list, int item);
  static std::unique_ptr<CDib> Preview(const std::vector<UndoEntry>& list, const CDib& image, int item);
  // Moves the newest entry of from back into the image, its counterpart
  // onto to.
  int Step(std::vector<UndoEntry>& from, std::vector<UndoEntry>& to, CDib& image, plat::Rect* changed);
  // The limit, then the budget; keep is the list holding the newest entry.
  void Trim(std::vector<UndoEntry>& keep);

  std::vector<UndoEntry> m_Undo;
  std::vector<UndoEntry> m_Redo;
  int m_nLimit;
  uint64_t m_nBudget;
};
