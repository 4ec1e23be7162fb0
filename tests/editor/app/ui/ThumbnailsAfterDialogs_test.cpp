#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QTest>
#include <QTimer>

#include "editor/app/ui/MainFrame.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/shell/AppFolders.h"
#include "editor/tools_retouch/ui/GetMask.h"
#include "editor/view/ChildView.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// How many pixels of the widget as painted are near the colour.
int PixelsNear(QWidget* widget, QColor colour) {
  const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
               std::abs(c.blue() - colour.blue()) <
           40;
    }
  return n;
}

}  // namespace

// The mask image dialog shows its thumbnails through the program's cache:
// once it has shown them and closed, the pictures of a folder opened next
// come into the file list, as they did before it ran.
TEST(ThumbnailsAfterDialogs, AFolderOpenedAfterTheMaskDialogGetsItsThumbnails) {
  const std::string masks = testenv::TempFolder("after-mask-masks");
  const std::string next = testenv::TempFolder("after-mask-next");
  const std::string edited = testenv::TempFolder("after-mask-edit") + "/edited.png";
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(appfix::WritePicture(masks + "/m" + std::to_string(i) + ".png", 120, 90, plat::Rgb(0, 0, 255)));
  for (int i = 0; i < 6; ++i)
    ASSERT_TRUE(appfix::WritePicture(next + "/n" + std::to_string(i) + ".png", 120, 90, plat::Rgb(255, 0, 0)));
  ASSERT_TRUE(appfix::WritePicture(edited, 64, 48, plat::Rgb(90, 90, 90)));

  appfix::FrameOnFakes on;
  on.store.WriteString("Options", "MaskPath", masks);
  ASSERT_TRUE(on.Make(CAppFolders(testenv::TempFolder("after-mask-program"), testenv::TempFolder("after-mask-data"))));
  CMainFrame& frame = *on.frame;
  frame.resize(1200, 800);
  frame.show();
  QApplication::processEvents();
  ASSERT_EQ(frame.ActiveView()->OpenImage(edited.c_str()), 1);

  bool masksShown = false;
  QTimer::singleShot(0, &frame, [&] {
    auto* dlg = qobject_cast<CGetMask*>(QApplication::activeModalWidget());
    ASSERT_NE(dlg, nullptr);
    masksShown = QTest::qWaitFor([&] { return PixelsNear(dlg->FileList()->viewport(), Qt::blue) > 300; },
                                 testenv::kHangMs);
    dlg->reject();
  });
  frame.OnCommand(33037);
  ASSERT_TRUE(masksShown) << "the dialog's thumbnails";

  frame.ComputerTree()->SelectPath(next.c_str());
  CPaneFileList* list = frame.ComputerList()->List();
  ASSERT_EQ(list->ItemCount(), 6);
  // Six red thumbnails in place of the placeholders.
  EXPECT_TRUE(QTest::qWaitFor([&] { return PixelsNear(list->viewport(), Qt::red) > 6 * 300; }, testenv::kHangMs));
}
