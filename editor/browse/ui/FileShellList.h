#pragma once
// The list of the file-list pane: the pictures and videos of one folder in
// icon mode, in one of five sort orders, with a tooltip per item. The folder
// shown is watched: a change on disk asks for a refresh.
#include <QListView>
#include <functional>
#include <string>

class CFileListModel;
class CFolderWatch;
struct CProgramSettings;

class CFileShellList : public QListView {
  Q_OBJECT
 public:
  static constexpr int kToolTipWidth = 640;
  static constexpr int kToolTipMs = 20000;

  explicit CFileShellList(QWidget* parent = nullptr);

  // Lists folder (sorted), then tells the folder listener.
  void DisplayFolder(const char* folder);
  const std::string& Folder() const { return folder_; }
  bool GetItemPath(std::string& path, int item) const;
  int ItemCount() const;

  int SortMode() const { return sort_; }
  bool PreSort() const { return presort_; }
  void SetSort(int mode, bool presort);
  // Options "ThumbWidth": the label width.
  void SetThumbWidth(int width) { thumbWidth_ = width; }
  int ThumbWidth() const { return thumbWidth_; }

  // Called after every folder display.
  std::function<void(const std::string& folder)> onFolderShown;
  // Asks for the folder to be shown again (refreshRequested; without a
  // receiver the list shows it again itself).
  void RequestRefresh();
  CFolderWatch& Watch() { return *watch_; }
  // Lays the items out now (the scroll range follows).
  void LayoutNow() { executeDelayedItemsLayout(); }

  // The tooltip text of item (0-based); false: no tooltip.
  virtual bool GetToolTipText(std::string& text, int item);
  // The text wrapped into lines of at most kToolTipWidth pixels.
  QString WrapToolTip(const std::string& text) const;

 signals:
  void SortChanged(int mode, bool presort);
  // The folder changed on disk or was chosen again.
  void refreshRequested();

 protected:
  bool viewportEvent(QEvent* e) override;

 private:
  CFileListModel* model_;
  CFolderWatch* watch_;
  std::string folder_;
  int sort_ = 1;
  bool presort_ = false;
  int thumbWidth_ = 160;
};

// The pane's list: the tooltip is a summary of the picture.
class CPaneFileList : public CFileShellList {
  Q_OBJECT
 public:
  using CFileShellList::CFileShellList;
  bool GetToolTipText(std::string& text, int item) override;
  // The settings the summary is read with (the defaults when null).
  const CProgramSettings* settings = nullptr;
};
