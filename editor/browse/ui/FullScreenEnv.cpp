#include "editor/browse/ui/FullScreenEnv.h"

#include <QApplication>
#include <QEvent>

#include "editor/browse/ui/ComputerList.h"
#include "editor/shell/ui/FrameAccess.h"
#include "editor/shell/ui/MainFrame.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ImageInfo.h"

namespace {
// The information dialog's quick mode: the first key press or mouse-button
// release anywhere closes it with 0 and is swallowed.
class CQuickClose : public QObject {
 public:
  explicit CQuickClose(QDialog* dialog) : QObject(dialog), dialog_(dialog) { qApp->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::MouseButtonRelease) return false;
    if (!dialog_->isVisible()) return false;
    dialog_->done(0);
    return true;
  }

 private:
  QDialog* dialog_;
};
}  // namespace

void FullScreenEnv::FillFromFrame() {
  CMainFrame* frame = GetMainFrame();
  if (!frame) return;
  if (!settings) settings = &frame->Settings();
  if (!store) store = frame->Services().settings;
  if (!prompter) prompter = frame->Services().prompter;
  if (!cache)
    if (CComputerList* list = frame->ComputerList()) {
      list->Environment();
      cache = list->Cache();
    }
  if (!showImageInfo)
    showImageInfo = [frame](const std::string& path, bool quick) {
      CImageInfo info(path.c_str(), QApplication::activeWindow(), frame->Settings(), frame->Services().prompter,
                      frame->Folders().ProgramFolder(), frame->ActiveView());
      if (quick) new CQuickClose(&info);
      info.exec();
    };
  if (!openImage)
    openImage = [frame](const std::string& path) {
      CChildView* view = frame->ActiveView();
      return view ? view->OpenImage(path.c_str()) : 0;
    };
}
