#pragma once
// The file list as the pane's operations see it: items (full paths, shown
// by their file names), their selection, the focused item and the first
// visible one. IFileListView is what the operations work on; the pane's
// widget implements it over its list, CSelectionModel is the plain one.
#include <string>
#include <vector>

class IFileListView {
 public:
  virtual ~IFileListView() = default;
  virtual int Count() const = 0;
  virtual std::string Path(int item) const = 0;
  virtual bool IsSelected(int item) const = 0;
  virtual void SetSelected(int item, bool selected) = 0;
  // -1: none.
  virtual int Focus() const = 0;
  virtual void SetFocus(int item) = 0;
  // The first item whose cell meets the visible area; -1 when none.
  virtual int Top() const = 0;
  // Scrolls so that item comes to the top (as far as the list allows).
  virtual void ScrollToTop(int item) = 0;
  virtual void EnsureVisible(int item) = 0;
  // Lists folder's pictures and videos again (sorted); the selection is
  // then empty.
  virtual void Display(const std::string& folder) = 0;
};

// The display name of a path: its file-name part.
std::string DisplayName(const std::string& path);

// What SaveSelection keeps: display names.
struct SavedSelection {
  std::vector<std::string> selected;
  std::string focus;
  std::string top;
};

SavedSelection SaveSelection(const IFileListView& list);
// Selection and focus cleared, then each saved name found by a whole-name
// search ignoring case selected; top and focus applied when found.
void RestoreSelection(IFileListView& list, const SavedSelection& saved);
// The first item whose display name equals name ignoring case; -1 when none.
int FindItemByName(const IFileListView& list, const std::string& name);

// Items in list order.
std::vector<int> SelectedItems(const IFileListView& list);

// The list without a window. Display reads the folder through the folder
// listing (ListFolderFiles, SortFolderFiles with the model's sort).
class CSelectionModel : public IFileListView {
 public:
  void SetItems(std::vector<std::string> paths);
  int Count() const override { return int(paths_.size()); }
  std::string Path(int item) const override;
  bool IsSelected(int item) const override;
  void SetSelected(int item, bool selected) override;
  int Focus() const override { return focus_; }
  void SetFocus(int item) override { focus_ = item; }
  int Top() const override { return top_; }
  void ScrollToTop(int item) override { top_ = item; }
  void EnsureVisible(int item) override { visible_ = item; }
  void Display(const std::string& folder) override;

  int sort = 1;
  bool presort = false;
  int LastEnsured() const { return visible_; }

 private:
  std::vector<std::string> paths_;
  std::vector<bool> selected_;
  int focus_ = -1;
  int top_ = -1;
  int visible_ = -1;
};
