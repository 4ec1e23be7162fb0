// The perspective dialog over a corpus photograph with a corner dragged and
// the grid on, and the output-format dialog in crop mode, for looking at:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/geometry_screens CORPUS OUTDIR
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "editor/tools_tone/ui/FormatterDialog.h"
#include "editor/tools_tone/ui/GetProjective.h"
#include "imagelib/core/Dib.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

// Operates two dialogs over one photo with simulated mouse and keyboard input and saves a picture
// of each. Options go into the recording store before the dialog concerned is constructed. Each
// dialog is shown and its events are processed before input is sent, so that its controls have
// been laid out when positions in them are used.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  CDib image;
  if (!image.LoadFile((std::string(argv[1]) + "/jpeg/camera/exif-samples/DSCN0021.jpg").c_str())) return 1;
  CDib tile;
  tile.Create(64, 64, 24);
  tile.Clear(0x605040);
  testenv::RecordingStore store;
  store.WriteInt("Options", "ProjectiveRaster", 1);
  CServices services;
  services.settings = &store;
  {
    CGetProjective dlg(services, &image, &tile);
    dlg.resize(700, 560);
    dlg.show();
    QApplication::processEvents();
    CProjectivePreview* p = dlg.Preview();
    // A copy of the corner's place before the drag, so the later positions are offsets from the
    // start: a corner at (50, 40) would be released at (90, 50).
    const plat::Point c = dlg.Corners()[0];
    QTest::mousePress(p, Qt::LeftButton, {}, QPoint(c.x, c.y));
    QTest::mouseMove(p, QPoint(c.x + 40, c.y + 10));
    QTest::mouseRelease(p, Qt::LeftButton, {}, QPoint(c.x + 40, c.y + 10));
    screens::Shoot(dlg, out + "/perspective.png");
  }
  {
    CProgramSettings program{};
    CFixedProviderFormats formats;
    store.WriteInt("Options", "FMTBorder", 0);
    store.WriteString("Options", "FMTDPI", "300");
    CFormatterDialog dlg(services, &program, &image, formats, nullptr);
    dlg.show();
    QApplication::processEvents();
    for (QComboBox* box : {dlg.WidthBox(), dlg.HeightBox()}) {
      // With the old text selected, the typed 10 replaces it instead of being added to it.
      box->lineEdit()->selectAll();
      QTest::keyClicks(box->lineEdit(), "10");
    }
    // Handles what the typing has queued before the preview is dragged.
    QApplication::processEvents();
    // The frame dragged to the right edge.
    QTest::mousePress(dlg.Preview(), Qt::LeftButton, {}, QPoint(100, 100));
    // The drag goes 300 pixels to the right at constant height.
    QTest::mouseMove(dlg.Preview(), QPoint(400, 100));
    QTest::mouseRelease(dlg.Preview(), Qt::LeftButton, {}, QPoint(400, 100));
    screens::Shoot(dlg, out + "/outputformat.png");
  }
  return 0;
}
