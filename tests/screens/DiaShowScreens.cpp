// A screenshot of the slide-show dialog over corpus pictures, for looking
// at it:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/diashow_screens OUTDIR
// Everything written goes to a temporary folder.
#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>

#include "editor/browse/ui/DiaShowDlg.h"
#include "editor/shell/AppFolders.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

int main(int argc, char** argv) {
  QTemporaryDir data;
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  testenv::RecordingStore store;
  const CAppFolders folders("/nonexistent", data.path().toStdString());
  CDiaShowDlg::Context ctx;
  ctx.settings = &store;
  ctx.folders = &folders;
  ctx.thumbWidth = 96;
  // Scaled pictures stand in for the cache's framed thumbnails here.
  ctx.thumbnail = [](const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    return image.isNull() ? image : image.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  };
  CDiaShowDlg* dlg = CDiaShowDlg::Open(nullptr, ctx);
  const std::string corpus = testenv::CorpusDir() + "/jpeg/camera/exif-samples/";
  for (const char* name : {"45-gps_ifd.jpg", "olympus-c960.jpg", "sanyo-vpcg250.jpg", "nikon-e950.jpg",
                           "DSCN0027.jpg", "sony-cybershot.jpg", "canon_hdr_YES.jpg"})
    dlg->m_Slides.push_back(corpus + name);
  dlg->resize(560, 420);
  dlg->AddItems();
  dlg->HoverAt(QPoint(10, 10));
  screens::Shoot(*dlg, out + "/diashow.png", 800);
  dlg->close();
  return 0;
}
