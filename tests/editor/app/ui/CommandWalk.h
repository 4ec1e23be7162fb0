#pragma once
// Every command of the command table run on a main frame with a picture
// (with an EXIF block) open and selected in the file list; each window a command opens is handed
// to a look (a modal one while it waits, the others once the command has
// returned), then closed. Windows of the same class and title are handed
// once.
#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "editor/app/ui/MainFrame.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/shell/CommandTable.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/Interaction.h"
#include "imagelib/core/Dib.h"
#include "imagelib/core/Exif.h"

namespace appfix {

// The name a window is known by in a walk's report.
inline std::string WindowName(const QWidget& w) {
  return std::string(w.metaObject()->className()) + " \"" + w.windowTitle().toStdString() + "\"";
}

class CommandWalk {
 public:
  using Look = std::function<void(QWidget& window, const CommandInfo& command)>;

  // dir: a folder of the test's own; the picture goes to dir/photos.
  explicit CommandWalk(std::string dir) : dir_(std::move(dir)) {
    std::filesystem::create_directories(dir_ + "/photos");
    picture_.Create(160, 120, 24);
    picture_.Clear(plat::Rgb(150, 90, 60));
    file_ = dir_ + "/photos/a.jpg";
  }

  std::set<std::string> seen;
  std::set<int> only;  // when not empty, the commands run

  // False when the picture cannot be written or opened.
  bool Run(CMainFrame& frame, const Look& look) {
    for (const CommandInfo& info : CCommandTable::Program().All()) {
      // Commands that end the program; scanning, whose library loads the
      // machine's backends.
      if (info.handler == "exit" || info.handler == "-" || info.id == 32970) continue;
      if (!only.empty() && !only.count(info.id)) continue;
      if (!frame.ActiveView()->HasImage() || frame.ActiveView()->m_szPath != file_) {
        if (!std::filesystem::exists(file_) && !WritePicture()) return false;
        frame.ActiveView()->m_Modified = false;
        if (frame.ActiveView()->OpenImage(file_.c_str()) != 1) return false;
      }
      CFileShellList* list = frame.ComputerList()->List();
      list->DisplayFolder((dir_ + "/photos").c_str());
      list->selectAll();
      frame.UpdateCommandUI();
      QAction* action = frame.Action(info.id);
      if (action && !action->isEnabled()) continue;
      const QWidgetList before = QApplication::topLevelWidgets();
      bool looking = false;  // a look may wait on events, the timer among them
      QTimer answer;         // whatever waits for the user: looked at, then closed
      answer.setInterval(5);
      QObject::connect(&answer, &QTimer::timeout, [&] {
        if (looking) return;
        if (CInteraction::AnyRunning()) {
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &frame, Qt::Key_Escape);
          return;
        }
        if (QWidget* popup = QApplication::activePopupWidget()) {
          popup->close();
          return;
        }
        if (QWidget* modal = QApplication::activeModalWidget()) {
          looking = true;
          Hand(*modal, info, look);
          looking = false;
          if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
          else
            modal->close();
        }
      });
      answer.start();
      frame.OnCommand(info.id);
      answer.stop();
      QApplication::processEvents();
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (before.contains(w) || !w->isVisible()) continue;
        Hand(*w, info, look);
        w->close();
      }
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frame.ActiveView()->m_Modified = false;
    return true;
  }

 private:
  // The picture with an EXIF block of its own, as a camera's has, so that
  // the commands on EXIF data open their windows too.
  bool WritePicture() {
    if (!picture_.SaveFile(file_.c_str())) return false;
    CExif exif;
    return exif.Create(file_.c_str()) && exif.UpdateImageInfo(file_.c_str(), nullptr, 75);
  }

  // Looked at once it is on the screen: under a window manager the window
  // takes its own size only when the manager has mapped it.
  void Hand(QWidget& w, const CommandInfo& info, const Look& look) {
    if (!seen.insert(WindowName(w)).second) return;
    if (QTest::qWaitForWindowExposed(&w, 3000)) QApplication::processEvents();
    look(w, info);
  }

  std::string dir_;
  std::string file_;
  CDib picture_;
};

}  // namespace appfix
