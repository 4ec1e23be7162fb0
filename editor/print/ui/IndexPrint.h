#pragma once
// "Print index": a frame with toolbar 259 over a scrollable preview of
// contact-sheet pages (thumbnails in a grid, text lines, headlines, page
// numbers), printed at full quality on the printer of "Default.prt". One
// frame at most (Instance()).
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/print/IndexPrintModel.h"
#include "editor/print/PrinterSetup.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"

class QAction;
class QMenu;
class QScrollBar;
class CIndexPreview;
class ProgressDialog;
class WindowBroadcast;

class CIndexPrint : public QMainWindow {
  Q_OBJECT
 public:
  enum Result { kDone, kNothing, kFailed, kCancelled };
  static constexpr int kFailedMessage = 63103;

  static CIndexPrint* Instance();
  // The print dialog on "Default.prt" (Cancel: null), then the frame over
  // viewWindow. broadcast (may be null) brings "KX_NEWTHUMBS".
  static CIndexPrint* Open(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
                           WindowBroadcast* broadcast, QWidget* viewWindow);
  ~CIndexPrint() override;

  // Where the window goes: one page fitted into the view window's part of
  // the screen (the client area inside frame), the toolbar whole as far as
  // the screen right of the view's left edge allows (the window never
  // reaches over the panes left of the view), and the window moved onto the
  // screen where it would leave it.
  struct Fit {
    QSize preview;
    QRect client;  // the window's client area, screen coordinates
  };
  static Fit FitOnScreen(const QRect& over, const QRect& screen, const QMargins& frame, QSize toolbar, int scrollW,
                         int pageWmm, int pageHmm);

  CIndexPrintModel& Model() { return model_; }
  const CPrinterSetup& Setup() const { return setup_; }
  QPrinter* Printer() const { return device_.Printer(); }
  CIndexPreview* Preview() const { return preview_; }
  QAction* Action(int command) const;
  // Thumbnails of the files: the file list's cache in the program, else
  // each file fitted into the 160-pixel box (never enlarged).
  CIndexPrintModel::ThumbSource thumbs;

  void AddImages(const std::vector<std::string>& paths);
  void Relayout();
  IndexLayout CurrentLayout() const;
  int ScrollPos() const { return scroll_; }
  void ScrollTo(int pos);
  // The pages from the scroll position on, in preview pixels.
  void DrawPreview(QPainter& p, QSize size);
  // A press at preview pixels (x, y).
  void HitTest(bool ctrl, int x, int y);
  void OnCommand(int command);
  std::unique_ptr<QMenu> BuildContextMenu();
  Result Print();
  // Called after every picture (tests press Cancel from here).
  std::function<void()> afterPicture;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;

 private:
  CIndexPrint(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
              WindowBroadcast* broadcast, QWidget* viewWindow);
  bool Init();
  bool FitWindow();
  QMargins FrameMargins() const;
  void UpdateActions();
  void DrawPage(QPainter& p, const IndexLayout& l, int page, double sx, double sy, int offsetY, bool printing);

  CServices services_;
  const CAppFolders& folders_;
  const CProgramSettings& program_;
  WindowBroadcast* broadcast_;
  QWidget* viewWindow_;
  CQtPrinterDevice device_;
  CPrinterSetup setup_;
  CIndexPrintModel model_;
  CIndexPreview* preview_ = nullptr;
  QScrollBar* bar_ = nullptr;
  ProgressDialog* progress_ = nullptr;
  std::vector<std::pair<int, QAction*>> actions_;
  std::string title_;
  int scroll_ = 0;
};
