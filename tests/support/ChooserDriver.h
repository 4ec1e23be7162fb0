#pragma once
// Answers the folder chooser (CGetPath) that a caller opens, the way a user
// does: types a folder over its line (or not), notes what the line and the
// tree show, and presses OK by the button, Enter in the line or a double
// click on the tree's folder, when the line shows the folder expected. Header only: for test programs that link the
// program's widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <string>
#include <vector>

#include "editor/browse/ui/GetPath.h"
#include "editor/shell/ui/ControlIds.h"

namespace testenv {

enum class PressOk { kButton, kEnter, kDoubleClick };

struct ChooserSeen {
  bool opened = false;
  std::string title;
  std::string line;               // the line as OK was pressed, cleaned
  std::vector<std::string> tree;  // the folders the tree highlighted then
};

inline std::vector<std::string> ChooserTreeSelection(CGetPath& dlg) {
  std::vector<std::string> out;
  auto* model = static_cast<QFileSystemModel*>(dlg.Tree()->model());
  for (const QModelIndex& i : dlg.Tree()->selectionModel()->selectedRows())
    out.push_back(model->filePath(i).toStdString());
  return out;
}

// OK is pressed only when the line shows `expected`: a wrong folder is never
// written into (Cancel instead, and the test fails on seen->line).
inline void PressChooserOk(CGetPath& dlg, const std::string& typed, const std::string& expected, PressOk how,
                           ChooserSeen* seen) {
  QLineEdit* line = dlg.Folders()->lineEdit();
  if (!typed.empty()) {
    line->selectAll();
    QTest::keyClicks(line, QString::fromStdString(typed));
  }
  seen->opened = true;
  seen->title = dlg.windowTitle().toStdString();
  seen->line = QDir::cleanPath(line->text()).toStdString();
  seen->tree = ChooserTreeSelection(dlg);
  if (seen->line != expected) {
    dlg.reject();
  } else if (how == PressOk::kButton) {
    static_cast<QPushButton*>(FindControl(&dlg, 1))->click();
  } else if (how == PressOk::kEnter) {
    QTest::keyClick(line, Qt::Key_Return);
  } else {
    QTreeView* tree = dlg.Tree();
    tree->scrollTo(tree->currentIndex());
    const QPoint at = tree->visualRect(tree->currentIndex()).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
  }
  if (dlg.isVisible()) dlg.reject();
}

// Once a chooser is the active modal window, answers it as above. Other
// modal windows before it are waited out (each event round looks again).
inline void AnswerChooser(const std::string& typed, const std::string& expected, PressOk how, ChooserSeen* seen,
                          int rounds = 20000) {
  QTimer::singleShot(0, [=] {
    if (auto* dlg = qobject_cast<CGetPath*>(QApplication::activeModalWidget()))
      PressChooserOk(*dlg, typed, expected, how, seen);
    else if (rounds > 0)
      AnswerChooser(typed, expected, how, seen, rounds - 1);
  });
}

// While it lives, closes every other modal dialog (a question the caller
// should not have asked, such as replacing a file by itself), so a wrong
// answer fails the test instead of hanging it.
class OtherModalsClosed {
 public:
  // answer: handles a dialog the caller asks on purpose (true when it did).
  explicit OtherModalsClosed(std::function<bool(QDialog*)> answer = {}) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dlg || qobject_cast<CGetPath*>(dlg) || (answer_ && answer_(dlg))) return;
      titles.push_back(dlg->windowTitle().toStdString());
      dlg->reject();
    });
    timer_.start(0);
  }
  std::vector<std::string> titles;

 private:
  std::function<bool(QDialog*)> answer_;
  QTimer timer_;
};

}  // namespace testenv
