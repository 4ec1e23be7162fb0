#pragma once
// The slide-show dialog: a modeless, resizable window in which the user
// builds a slide list (numbered thumbnails), saves and loads it as ".dia"
// and plays it in Kvshow. One instance at most (Instance()).
#include <QImage>
#include <QPoint>
#include <functional>
#include <string>
#include <vector>

#include "editor/shell/ui/ResizableDialog.h"

class CSlideListView;
class CSlideListModel;
class CAppFolders;
class IHelp;
class IStatusPanes;
class IWaitCursor;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class WindowBroadcast;
namespace plat {
class FileChooser;
class Prompter;
class SettingsStore;
}

class CDiaShowDlg : public CResizableDialog {
  Q_OBJECT

 public:
  enum {
    IDC_LIST = 634, IDC_INFO = 760, IDC_SECONDS = 893, IDC_SECONDS_LABEL = 894, IDC_SPIN = 895,
    IDC_SHARPEN_TEXT = 896, IDC_SHARPEN = 897, IDC_SHARPEN_LABEL = 898,
    IDC_LOAD = 615, IDC_SAVE = 617, IDC_PLAY = 619, IDC_WRITE_CD = 620,
  };
  struct Context {
    plat::SettingsStore* settings = nullptr;
    plat::FileChooser* files = nullptr;
    IHelp* help = nullptr;
    const CAppFolders* folders = nullptr;
    WindowBroadcast* broadcast = nullptr;  // "KX_NEWTHUMBS"
    // The framed thumbnail of a file; a null image when none can be made.
    std::function<QImage(const std::string& path)> thumbnail;
    // The image information dialog of a file.
    std::function<void(QWidget* parent, const std::string& path)> imageInfo;
    int thumbWidth = 160;
    // "Create CD": messages, progress in the status bar, the wait cursor and
    // the folder chooser's favourites.
    plat::Prompter* prompter = nullptr;
    IStatusPanes* status = nullptr;
    IWaitCursor* wait = nullptr;
    std::vector<std::string> favorites;
    // The file list's folder, where the folder step starts.
    std::function<std::string()> currentFolder;
  };

  // The open dialog, or null.
  static CDiaShowDlg* Instance();
  // Opens the dialog unless one exists; returns the instance.
  static CDiaShowDlg* Open(QWidget* parent, const Context& context);
  // Told the window when it opens and null when it is gone (a higher
  // layer's registry of open tools).
  using OpenHook = void (*)(CDiaShowDlg* open);
  static void SetOpenHook(OpenHook hook);

  std::vector<std::string> m_Slides;

  void AddItems();
  // The broadcast of the context went away with its owner: no more leaving it.
  void ForgetBroadcast() { ctx_.broadcast = nullptr; }
  // Inserts paths where the mouse cursor is over the list.
  void InsertAtCursor(const std::vector<std::string>& paths, bool noRefresh);
  // The same for a point in the list's coordinates.
  void InsertAt(const std::vector<std::string>& paths, QPoint listPoint);
  // The drag label's insertion point: point in list coordinates becomes the
  // screen point of the line, or (-1, -1).
  void GetInsertPoint(QPoint& point) const;
  // The end of a drag of the selected slides: target is the widget under the
  // drop (null when cancelled), listPoint the drop in list coordinates.
  void DropSelected(QWidget* target, QPoint listPoint);

  void OnLoad();
  void OnSave();
  void OnPlay();
  // "Create CD": the show onto a disc, into an ISO image file or a folder.
  void OnWriteCD();
  void OnSpinSeconds(int step);
  void HoverAt(QPoint listPoint);

  CSlideListView* List() const { return list_; }
  QLineEdit* SecondsEdit() const { return seconds_; }
  QLineEdit* InfoEdit() const { return info_; }
  QSlider* SharpenSlider() const { return sharpen_; }
  QLineEdit* SharpenEdit() const { return sharpenText_; }
  // "[n] name" of slide i.
  static QString Label(int i, const std::string& path);

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  void OnSize(int cx, int cy) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CDiaShowDlg(QWidget* parent, const Context& context);
  ~CDiaShowDlg() override;
  void OnBeginDrag(QPoint listPoint);
  // The index where paths dropped at listPoint go; -1 = appended.
  int InsertIndex(QPoint listPoint) const;
  std::vector<int> SelectedRows() const;
  // Tells the user that the slide list file could not be written.
  void ReportWriteFailure(int id, const std::string& path);

  Context ctx_;
  CSlideListModel* model_;
  CSlideListView* list_;
  QLineEdit* info_;
  QLineEdit* seconds_;
  QToolButton* up_;
  QToolButton* down_;
  QSlider* sharpen_;
  QLineEdit* sharpenText_;
  QPushButton* load_;
  QPushButton* save_;
  QPushButton* play_;
  QPushButton* writeCd_;
  int hovered_ = -1;
  bool destroyed_ = false;
};
