// A tool's OK on a 24-megapixel photo in the real main window (Qt
// offscreen): the gamma dialog (a gamma of 1.5) is answered with OK; printed
// are the time from the click to the view's refresh (engine, undo entry and
// installation), from the refresh to the first paint of the viewport, and
// the engine's own time on the same image. Medians of five runs.
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/BenchImages.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/Services.h"
#include "editor/app/ui/MainFrame.h"
#include "editor/tools_tone/Gamma.h"
#include "editor/view/ChildView.h"
#include "imagelib/ops/Dib24Work.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

class PaintProbe : public QObject {
 public:
  QWidget* port = nullptr;
  bool armed = false;
  Clock::time_point painted;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (armed && watched == port && event->type() == QEvent::Paint) {
      painted = Clock::now();
      armed = false;
    }
    return false;
  }
};

struct SilentPrompter : plat::Prompter {
  int Ask(const plat::MessageRequest& r) override { return plat::DefaultAnswer(r.type); }
};
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir work;
  qputenv("KALVERO_SETTINGS_DIR", (work.path() + "/settings").toUtf8());
  const std::string dir = work.path().toStdString();
  const std::string photo = dir + "/photo.jpg";
  if (!bench::Picture24().SaveFile(photo.c_str(), 0, 90)) return 1;
  plat::Registry registry("Kalvero");
  SilentPrompter prompter;
  CServices services;
  services.settings = &registry;
  services.prompter = &prompter;
  CProgramSettings settings;
  // The dialog starts at a gamma of 1.5.
  registry.WriteInt("Options", "SaveSettings", 1);
  registry.WriteInt("Options", "Gamma", 150);
  CMainFrame frame(services, settings);
  if (!frame.Create(CAppFolders(dir + "/program", dir + "/data"))) return 1;
  frame.resize(1600, 900);
  frame.show();
  CChildView& view = *frame.ActiveView();
  if (!view.OpenImage(photo.c_str())) return 1;
  frame.OnCommand(32878);  // fit to screen
  QApplication::processEvents();
  PaintProbe probe;
  probe.port = qobject_cast<QAbstractScrollArea*>(frame.ViewWidget())->viewport();
  app.installEventFilter(&probe);

  // The refresh at the end of the worker, timed on the way through.
  Clock::time_point refreshed;
  auto chained = view.onChanged;
  view.onChanged = [&](bool relayout) {
    refreshed = Clock::now();
    chained(relayout);
  };
  GammaValues values;
  values.value = 150;
  std::vector<double> toRefresh, toPaint, engine;
  for (int run = 0; run < 5; ++run) {
    Clock::time_point ok;
    QTimer::singleShot(200, [&] {
      auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dlg) return;
      probe.armed = true;
      ok = Clock::now();
      for (QPushButton* b : dlg->findChildren<QPushButton*>())
        if (b->text().remove(u'&') == QStringLiteral("OK")) return b->click();
      dlg->accept();
    });
    frame.OnCommand(32885);
    while (probe.armed) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    toRefresh.push_back(Ms(refreshed - ok));
    toPaint.push_back(Ms(probe.painted - refreshed));
    view.m_Modified = false;

    CDib24Work ops;
    const Clock::time_point t0 = Clock::now();
    std::unique_ptr<CDib> result = kGamma.Run(ops, view.m_Dib, values);
    engine.push_back(Ms(Clock::now() - t0));
  }
  std::printf("gamma on %dx%d: OK to refresh %.1f ms (engine alone %.1f ms), refresh to first viewport paint %.1f ms "
              "(target <= 20)\n",
              view.m_Dib.Width(), view.m_Dib.Lines(), Median(toRefresh), Median(engine), Median(toPaint));
  std::printf("undo steps after the runs: %d (one per applied OK)\n", view.m_Undo.UndoCount());
  view.onChanged = chained;
  view.m_Modified = false;
  return 0;
}
