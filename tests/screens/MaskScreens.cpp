// The mask editor window beside the image view with several figures over a
// photograph (solid and outlined), for looking at:
//   xvfb-run -s "-screen 0 1280x1024x24" build/test/bin/mask_screens CORPUS OUTDIR
// Settings go to a temporary folder, never the user's.
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTemporaryDir>

#include "editor/tools_retouch/ui/MaskEditWindow.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"

namespace {
// Puts the image view and the mask editor side by side, fills the editor's figure list and takes
// pictures with the figures solid and then outlined. Add builds one figure from a type and its
// points and appends it directly to the list, with no mouse input. The view must be laid out and
// zoomed before the editor is opened on it, and the list belongs to the editor's model, so the
// figures can be added only once the editor exists.
void Add(CMaskFigureList& list, uint32_t type, std::initializer_list<plat::Point> pts) {
  CMaskFigure f;
  f.type = type;
  for (plat::Point p : pts) f.AddPoint(p.x, p.y);
  list.m_figures.Append(f);
}
}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir temp;
  qputenv("KALVERO_SETTINGS_DIR", temp.path().toUtf8());
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString out = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(out);
  testenv::RecordingStore store;
  CProgramSettings settings;
  settings.FitScreen = 1;
  CServices services;
  services.settings = &store;
  CChildView doc(services, settings);
  if (!doc.m_Image.LoadFile((std::string(argv[1]) + "/jpeg/camera/exif-samples/DSCN0021.jpg").c_str()) ||
      !doc.m_Image.Convert(24))
    return 1;
  // Declared after doc and therefore destroyed before it, together with the child view that refers
  // to doc.
  QWidget frame;
  frame.setWindowTitle(QStringLiteral("Kalvero"));
  auto* row = new QHBoxLayout(&frame);
  auto* view = new CChildViewWidget(doc, nullptr, &frame);
  row->addWidget(view, 1);
  frame.resize(1000, 700);
  frame.show();
  QApplication::processEvents();
  // The frame has been shown and its events processed by now, so the view has its final size when
  // the zoom is fitted to it.
  view->Relayout();
  doc.FitZoom();
  CMaskEditWindow* editor = CMaskEditWindow::Toggle(*view, &frame);
  if (!editor) return 1;
  CMaskFigureList& list = editor->Model().m_list;
  // The points are fractions of the image size, so they fit a photo of any size. Multiplying
  // before dividing matters with integers: for a width of 640, w * 9 / 10 is 576, whereas 9 / 10
  // alone would be 0.
  const int w = doc.m_Image.Width(), h = doc.m_Image.Lines();
  Add(list, kFigurePolygon, {{w / 10, h / 8}, {w / 3, h / 10}, {w * 2 / 5, h / 3}, {w / 6, h * 2 / 5}});
  Add(list, kFigureRectangle, {{w / 2, h / 8}, {w * 9 / 10, h * 2 / 5}});
  // Lies wholly inside the rectangle before it: 6/10 to 8/10 of the width within 1/2 to 9/10, and
  // 1/5 to 1/3 of the height within 1/8 to 2/5.
  Add(list, kFigureRectangle | kFigureInverted, {{w * 6 / 10, h / 5}, {w * 8 / 10, h / 3}});
  Add(list, kFigureEllipse, {{w / 8, h / 2}, {w / 2, h * 9 / 10}, {w / 3, h / 2}, {w / 3, h / 2}});
  // The third point is a fixed pair of numbers and does not scale with the image as the first two
  // do.
  Add(list, kFigureGradient, {{w * 6 / 10, h * 6 / 10}, {w * 9 / 10, h * 8 / 10}, {40, 220}});
  editor->move(frame.geometry().right() + 8, frame.geometry().top());
  screens::Shoot(frame, out + "/mask_solid.png");
  screens::Shoot(*editor, out + "/mask_window.png");
  editor->Model().SetSolid(false);
  screens::Shoot(frame, out + "/mask_outlined.png");
  // Marks the figures as saved before closing, although they were never written to a file.
  editor->Model().m_bUnsaved = 0;
  editor->close();
  return 0;
}
