// Geometry dialogs as a user first sees them: named slider columns, nothing
// past the dialog's edge or under another control, sizes shown at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <fstream>

#include "editor/tools_tone/FormatterFormats.h"
#include "editor/tools_tone/LensCalibration.h"
#include "editor/tools_tone/ui/GetCanvas.h"
#include "editor/tools_tone/ui/GetPinCushion.h"
#include "editor/tools_tone/ui/GetScale.h"
#include "editor/view/ImageDocument.h"
#include "tests/editor/tools_tone/GeometryFixtures.h"
#include "tests/support/DialogGeometry.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

void ExpectClean(QDialog& dlg, const std::vector<std::string>& captions = {}) {
  dlg.show();
  QApplication::processEvents();
  for (const std::string& f : testenv::LayoutFaults(dlg)) ADD_FAILURE() << dlg.windowTitle().toStdString() << ": " << f;
  const std::vector<std::string> shown = testenv::Captions(dlg);
  for (const std::string& c : captions)
    EXPECT_NE(std::find(shown.begin(), shown.end(), c), shown.end()) << dlg.windowTitle().toStdString() << ": " << c;
}

struct NoFormats : IPhotoFormats {
  std::vector<PhotoFormat> Formats() const override { return {}; }
};

}  // namespace

TEST(GeometryDialogLayout, CanvasAndPincushionFitTheirControls) {
  testenv::RecordingStore store;
  CServices services;
  services.settings = &store;
  CProgramSettings program{};
  CImageDocument doc;
  undofix::ToDib(geofix::Smooth(326, 244), doc.m_Image);
  {
    CanvasViewHooks hooks;
    hooks.doc = &doc;
    CGetCanvas dlg(services, &program, hooks, nullptr);
    ExpectClean(dlg, {"Sum", "Left", "Right", "Top", "Bottom"});
    dlg.reject();
  }
  {
    // Calibration files with long names fill the two lists.
    const std::string folder = testenv::TempFolder("pincushion-names");
    std::ofstream(folder + "/a-very-long-lens-calibration-name-for-the-zoom.kx") << "18,0.001\n";
    std::ofstream(folder + "/another-long-colour-border-table-name.crf") << "0\n";
    CLensCalibration cal(folder);
    AdjustDialogEnv env;
    env.services = services;
    env.program = &program;
    env.image = &doc.m_Image;
    CGetPinCushion dlg(env, cal);
    ExpectClean(dlg);
    EXPECT_GT(dlg.CurveCombo()->count(), 1);
    dlg.reject();
  }
}

TEST(GeometryDialogLayout, ScaleOfAPictureWithoutResolutionStartsAt72Dpi) {
  CDib image;
  ASSERT_TRUE(image.Create(720, 360, 24));
  image.m_DpiX = image.m_DpiY = 0;  // a PNG whose unit is unknown
  NoFormats formats;
  CGetScale dlg(&image, formats, nullptr);
  EXPECT_EQ(dlg.DpiBox()->currentText(), QStringLiteral("72"));
  EXPECT_EQ(dlg.WidthBox()->currentText(), QStringLiteral("25.4"));  // 720 / 72 inch
  EXPECT_EQ(dlg.HeightBox()->currentText(), QStringLiteral("12.7"));
  // A picture with its own resolution keeps it.
  image.m_DpiX = image.m_DpiY = 300;
  CGetScale own(&image, formats, nullptr);
  EXPECT_EQ(own.DpiBox()->currentText(), QStringLiteral("300"));
  EXPECT_EQ(own.WidthBox()->currentText(), QStringLiteral("6.1"));
}

// A typed width stays as typed, though a print format begins with it; the
// height and the resolution follow it.
TEST(GeometryDialogLayout, ScaleKeepsATypedWidthThatBeginsAFormat) {
  CDib image;
  ASSERT_TRUE(image.Create(3000, 2000, 24));
  image.m_DpiX = image.m_DpiY = 300;
  CFixedProviderFormats formats;  // "20 x 30" among them
  CGetScale dlg(&image, formats, nullptr);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  QLineEdit* width = dlg.WidthBox()->lineEdit();
  width->setFocus();
  width->selectAll();
  QTest::keyClicks(width, QStringLiteral("20"));
  QTest::keyClick(width, Qt::Key_Tab);
  EXPECT_EQ(dlg.WidthBox()->currentText(), QStringLiteral("20"));
  EXPECT_EQ(dlg.HeightBox()->currentText(), QStringLiteral("13.3"));
  EXPECT_EQ(dlg.DpiBox()->currentText(), QStringLiteral("381"));
  dlg.reject();
}
