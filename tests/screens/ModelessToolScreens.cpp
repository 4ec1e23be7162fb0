// Screenshots of the touch-up tool with its brush cursor and clone preview,
// of a measured image with its label, and of the marker with an arrow, for
// looking at them:
//   xvfb-run -s "-screen 0 1280x1024x24" build/test/bin/modeless_tool_screens PHOTO OUTDIR
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "editor/shell/ui/ControlIds.h"
#include "editor/tools_retouch/ui/Marker.h"
#include "editor/tools_retouch/ui/MeasuringDlg.h"
#include "editor/tools_retouch/ui/TouchUp.h"
#include "editor/view/ChildView.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/ViewEvents.h"

int main(int argc, char** argv) {
  QTemporaryDir settingsDir;
  qputenv("KALVERO_SETTINGS_DIR", settingsDir.path().toUtf8());
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  testenv::RecordingStore store;
  testenv::ScriptedPrompter prompter;
  CProgramSettings settings;
  CServices services;
  services.settings = &store;
  services.prompter = &prompter;
  CChildView doc(services, settings);
  // A copy beside the side file, so that the photo's folder is never written.
  const std::string photo = (settingsDir.path() + QStringLiteral("/photo.jpg")).toStdString();
  if (!QFile::copy(QString::fromLocal8Bit(argv[1]), QString::fromStdString(photo))) return 1;
  doc.m_szPath = photo;
  if (!doc.m_Dib.LoadFile(photo.c_str()) || !doc.m_Dib.Convert(24)) return 1;
  CChildViewWidget view(doc, nullptr);
  view.resize(800, 600);
  view.move(10, 10);
  view.show();
  QApplication::processEvents();
  doc.FitZoom();
  view.Relayout();
  QWidget* vp = view.Viewport();
  const plat::Rect shown = doc.m_Geom.GetImageRectOnScreen();
  auto at = [&](double fx, double fy) {
    return QPoint(shown.left + int((shown.right - shown.left) * fx), shown.top + int((shown.bottom - shown.top) * fy));
  };

  // Touch-up: a paint stroke, then the clone brush resting with its preview.
  std::string clonePath;
  {
    auto* tool = new CTouchUp(view, store, clonePath, nullptr);
    if (!tool->Ready()) return 1;
    tool->move(830, 10);
    tool->show();
    tool->SetBrushSize(160);
    tool->Engine().values.colour = 0x00FFFF;  // a yellow paint stroke
    static_cast<QAbstractButton*>(FindControl(tool, 787))->click();
    testenv::Press(vp, at(0.2, 0.7));
    for (int i = 0; i <= 20; ++i) testenv::SendMouse(vp, QEvent::MouseMove, at(0.2 + i * 0.01, 0.7));
    testenv::Release(vp, at(0.4, 0.7));
    static_cast<QAbstractButton*>(FindControl(tool, 788))->click();  // clone
    static_cast<QAbstractButton*>(FindControl(tool, 869))->click();  // visible
    testenv::Press(vp, at(0.25, 0.3), Qt::LeftButton, Qt::ControlModifier);
    testenv::Move(vp, at(0.6, 0.5));
    screens::Shoot(view, out + "/touchup_view.png", 600);
    screens::Shoot(*tool, out + "/touchup_dialog.png");
    tool->close();
    QApplication::processEvents();
  }

  // Measuring: scale from a reference line, then a labelled distance.
  {
    auto* dlg = new CMeasuringDlg(view, store, &prompter, nullptr);
    dlg->move(830, 10);
    dlg->show();
    dlg->SetTextSize(110);
    dlg->askLength = [](std::string& t) {
      t = "120";
      return true;
    };
    dlg->placeLabel = [&](const std::string&, const QImage&, plat::Point& p) {
      QPoint c = at(0.5, 0.35);
      p = {c.x(), c.y()};
      doc.ScreenToImage(p);
      return true;
    };
    testenv::Later([&] {
      testenv::Press(vp, at(0.1, 0.9));
      testenv::Press(vp, at(0.9, 0.9));
    });
    dlg->DefineScale();
    testenv::Later([&] {
      testenv::Press(vp, at(0.2, 0.45));
      testenv::Move(vp, at(0.8, 0.25));
      testenv::Press(vp, at(0.8, 0.25));
    });
    dlg->MeasureDistance();
    screens::Shoot(view, out + "/measuring_view.png");
    screens::Shoot(*dlg, out + "/measuring_dialog.png");
    dlg->close();
    QApplication::processEvents();
  }

  // Marker: a double arrow, 7 pixels wide, antialiased.
  {
    store.WriteInt("Options", "MarkerType", marker::kDoubleArrow);
    store.WriteInt("Options", "MarkerLine", 3);
    store.WriteInt("Options", "MarkerColor", 0x00FFFF);
    auto* marker = new CMarker(view, store, nullptr);
    marker->move(830, 10);
    marker->show();
    testenv::Later([&] {
      testenv::Press(vp, at(0.15, 0.15));
      testenv::Move(vp, at(0.5, 0.6));
      testenv::Press(vp, at(0.5, 0.6));
    });
    marker->Execute();
    screens::Shoot(view, out + "/marker_view.png");
    screens::Shoot(*marker, out + "/marker_dialog.png");
    marker->close();
  }
  return 0;
}
