#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "tests/editor/shell/ui/SampleToolDialog.h"
#include "tests/support/ServiceFakes.h"

namespace {

QRect Control(QWidget* dlg, int id) { return FindControl(dlg, id)->geometry(); }

// Two fixed buttons: the tree has a largest size.
class BoundedDialog : public CResizableDialog {
 public:
  BoundedDialog() : CResizableDialog(nullptr, true) {
    for (int id : {1, 2}) {
      auto* b = new QPushButton(QStringLiteral("Button"), this);
      SetControlId(b, id);
      b->setGeometry(0, 0, 80, 24);
    }
  }

 protected:
  bool OnInitDialog() override {
    CResizableDialog::OnInitDialog();
    CreateRoot(LAYOUT_HORIZONTAL, 5, 0) << Item(1, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(2, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
    UpdateLayout();
    return true;
  }
};

class NoBarDialog : public CResizableDialog {
 public:
  explicit NoBarDialog(plat::Prompter* p) : CResizableDialog(nullptr, true, p) {}

 protected:
  QWidget* CreateGripBar() override { return nullptr; }
};

}  // namespace

TEST(ResizableDialog, SampleDialogFollowsItsTree) {
  testenv::RecordingStore store;
  CSampleToolDialog dlg(store);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QWidget* bar = dlg.GripBar();
  ASSERT_NE(bar, nullptr);

  for (QSize size : {QSize(420, 320), QSize(700, 560), QSize(500, 300)}) {
    dlg.resize(size);
    QApplication::processEvents();
    ASSERT_EQ(dlg.size(), size);
    // The grip bar at the bottom edge, full width.
    EXPECT_EQ(bar->geometry(), QRect(0, size.height() - bar->height(), size.width(), bar->height()));
    // The tree ends 5 pixels inside the bar: the buttons' bottom.
    const QRect ok = Control(&dlg, 1), cancel = Control(&dlg, 2);
    EXPECT_EQ(ok.bottom() + 1, size.height() - bar->height() + 5);
    EXPECT_EQ(cancel.left(), ok.right() + 1 + 5);
    EXPECT_EQ(ok.left(), 5);
    // The strength slider takes what label and spin box leave of the row.
    const QRect label = Control(&dlg, CSampleToolDialog::IDC_STRENGTH_LABEL);
    const QRect slider = Control(&dlg, CSampleToolDialog::IDC_STRENGTH);
    const QRect spin = Control(&dlg, CSampleToolDialog::IDC_STRENGTH_SPIN);
    EXPECT_EQ(label.left(), 5);
    EXPECT_EQ(slider.left(), label.right() + 1 + 5);
    EXPECT_EQ(spin.left(), slider.right() + 1 + 5);
    EXPECT_EQ(spin.right() + 1, size.width() - 5);
    // The preview grows with the dialog; the frame keeps its width and holds
    // the check boxes 16 + 6 pixels below its top.
    const QRect preview = Control(&dlg, CSampleToolDialog::IDC_PREVIEW);
    const QRect frame = Control(&dlg, CSampleToolDialog::IDC_CHANNELS);
    const QRect red = Control(&dlg, CSampleToolDialog::IDC_RED);
    const QRect level = Control(&dlg, CSampleToolDialog::IDC_LEVEL);
    EXPECT_EQ(frame.left(), preview.right() + 1 + 5);
    EXPECT_EQ(level.left(), frame.right() + 1 + 5);
    EXPECT_EQ(level.right() + 1, size.width() - 5);
    EXPECT_EQ(red.top(), frame.top() + 16 + 6);
    EXPECT_EQ(red.left(), frame.left() + 6);
    EXPECT_EQ(preview.bottom() + 1 + 5, ok.top());
  }

  // Smaller than the tree's smallest size is refused; no largest size.
  const QSize smallest = dlg.minimumSize();
  EXPECT_GT(smallest.width(), 100);
  dlg.resize(50, 50);
  QApplication::processEvents();
  EXPECT_EQ(dlg.size(), smallest);
  EXPECT_EQ(dlg.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  const QRect spin = Control(&dlg, CSampleToolDialog::IDC_STRENGTH_SPIN);
  EXPECT_EQ(spin.right() + 1, smallest.width() - 5);
  dlg.reject();
}

TEST(ResizableDialog, RemembersItsPlaceUnderItsKey) {
  testenv::RecordingStore store;
  {
    CSampleToolDialog dlg(store);
    dlg.show();
    dlg.setGeometry(40, 50, 480, 360);
    QApplication::processEvents();
    const QRect outer = dlg.frameGeometry();
    dlg.reject();
    EXPECT_EQ(store.GetInt("Options", "SampleToolWidth", 0), outer.width());
    EXPECT_EQ(store.GetInt("Options", "SampleToolHeight", 0), outer.height());
  }
  CSampleToolDialog again(store);
  again.show();
  QApplication::processEvents();
  EXPECT_EQ(again.size(), QSize(480, 360));
  EXPECT_EQ(again.frameGeometry().topLeft(), QPoint(store.GetInt("Options", "SampleToolLeft", -1),
                                                    store.GetInt("Options", "SampleToolTop", -1)));
  again.reject();
}

TEST(ResizableDialog, LargestSizeIsALimit) {
  BoundedDialog dlg;
  dlg.show();
  QApplication::processEvents();
  const int barH = dlg.GripBar()->height();
  // 80 + 5 + 80 plus the borders; 24 high plus borders and the bar part.
  EXPECT_EQ(dlg.maximumSize(), QSize(165 + 10, 24 + barH));
  EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
  dlg.resize(600, 400);
  QApplication::processEvents();
  EXPECT_EQ(dlg.size(), dlg.maximumSize());
  EXPECT_EQ(Control(&dlg, 2).topLeft(), QPoint(90, 5));
}

TEST(ResizableDialog, WithoutTreeOrBar) {
  // No tree: a plain sizable dialog with the grip bar.
  CResizableDialog plain(nullptr);
  plain.show();
  QApplication::processEvents();
  ASSERT_NE(plain.GripBar(), nullptr);
  plain.resize(60, 40);
  QApplication::processEvents();
  EXPECT_EQ(plain.size(), QSize(60, 40));
  EXPECT_EQ(plain.GripBar()->geometry().bottom() + 1, 40);

  // No bar: reported once, the layout uses the whole client area.
  testenv::ScriptedPrompter prompter;
  NoBarDialog bare(&prompter);
  bare.show();
  QApplication::processEvents();
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Error - Statusbar");
  EXPECT_EQ(prompter.asked[0].type, plat::MB_OK);
  EXPECT_EQ(bare.GripBar(), nullptr);
  EXPECT_EQ(bare.GetLayoutRect(), (plat::Rect{0, 0, bare.width(), bare.height()}));
}
