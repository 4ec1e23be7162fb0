/*
 * Lets code written against IFileListView work on a CFileShellList, by passing its operations on
 * to the widget it was given.
 */
#pragma once
// The file list widget as the headless operations see it.
#include "editor/browse/SelectionModel.h"

class CFileShellList;

class CPaneListView : public IFileListView {
 public:
  explicit CPaneListView(CFileShellList& list) : list_(list) {}
  int Count() const override;
  std::string Path(int item) const override;
  bool IsSelected(int item) const override;
  void SetSelected(int item, bool selected) override;
  int Focus() const override;
  void SetFocus(int item) override;
  int Top() const override;
  void ScrollToTop(int item) override;
  void EnsureVisible(int item) override;
  void Display(const std::string& folder) override;

 private:
  // Not owned; the widget must outlive this object.
  CFileShellList& list_;
};
