// "Output-format in centimeter" as the Transform menu opens it: its lists
// hold the current provider's photo formats (a fixed table while the
// provider file names none), each list has its caption, and a picture
// without a resolution opens on the first format with its preview painted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <fstream>

#include "editor/app/ui/MainFrame.h"
#include "editor/shell/AppFolders.h"
#include "editor/tools_tone/ui/FormatterDialog.h"
#include "editor/view/ChildView.h"
#include "tests/editor/app/ui/FrameOnFakes.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

QStringList Entries(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// The caption shown for a list: the visible label whose buddy it is.
QString CaptionOf(const QWidget* dialog, const QWidget* list) {
  for (const QLabel* l : dialog->findChildren<QLabel*>())
    if (l->buddy() == list && l->isVisible()) return l->text();
  return {};
}

}  // namespace

TEST(OutputFormat, ListsHoldTheProvidersFormatsAndThePreviewPaints) {
  const struct {
    const char* providers;  // the provider file, empty for none
    int provider;
    QStringList names;
    QString width, height, dpi;
  } rows[] = {
      {"[Provider]\r\nName=Lab One\r\nFotoFormat=9x13,300,0,9.00,13.00\r\n"
       "[Provider]\r\nName=Lab Two\r\nFotoFormat=A5,150,0,21.00,14.80\r\nFotoFormat=A4,200,0,29.70,21.00\r\n",
       1, {"A5", "A4"}, "14.80", "21.00", "150"},
      {"", 0, {"9 x 13", "10 x 15", "13 x 18", "20 x 30"}, "13.00", "9.00", "300"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.names.join(u',').toStdString());
    const std::string dir = testenv::TempFolder(*row.providers ? "outputformat-lab" : "outputformat-none");
    const CAppFolders folders(dir + "/program", dir + "/data");
    std::filesystem::create_directories(dir + "/data");
    if (*row.providers) std::ofstream(folders.KalveroIni(), std::ios::binary) << row.providers;
    const std::string file = dir + "/plain.png";
    ASSERT_TRUE(appfix::WritePicture(file, 160, 120, plat::Rgb(150, 90, 60)));
    appfix::FrameOnFakes on;
    on.store.WriteInt("Options", "Provider", row.provider);
    ASSERT_TRUE(on.Make(folders));
    CMainFrame& frame = *on.frame;
    frame.show();
    ASSERT_EQ(frame.ActiveView()->OpenImage(file.c_str()), 1);
    ASSERT_EQ(frame.ActiveView()->m_Image.m_DpiX, 0) << "a picture without a resolution";
    bool seen = false;
    QTimer::singleShot(0, &frame, [&] {
      auto* dlg = qobject_cast<CFormatterDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      QApplication::processEvents();  // the posted recompute
      seen = true;
      EXPECT_EQ(Entries(dlg->WidthBox()), row.names);
      EXPECT_EQ(Entries(dlg->HeightBox()), row.names);
      EXPECT_EQ(CaptionOf(dlg, dlg->WidthBox()), QStringLiteral("Landscape"));
      EXPECT_EQ(CaptionOf(dlg, dlg->HeightBox()), QStringLiteral("Portrait"));
      EXPECT_EQ(CaptionOf(dlg, dlg->DpiBox()), QStringLiteral("DPI"));
      EXPECT_EQ(dlg->WidthBox()->currentText(), row.width);
      EXPECT_EQ(dlg->HeightBox()->currentText(), row.height);
      EXPECT_EQ(dlg->DpiBox()->currentText(), row.dpi);
      // The picture in its white paper: its colour at the middle, white paper beside it.
      const QImage shown = dlg->Preview()->grab().toImage();
      const QPoint mid(shown.width() / 2, shown.height() / 2);
      EXPECT_EQ(QColor(shown.pixel(mid)), QColor(150, 90, 60));
      int white = 0;
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) white += QColor(shown.pixel(x, y)) == QColor(Qt::white);
      EXPECT_GT(white, 0) << "no paper around the picture";
      dlg->reject();
    });
    frame.OnCommand(33267);
    EXPECT_TRUE(seen);
  }
}
