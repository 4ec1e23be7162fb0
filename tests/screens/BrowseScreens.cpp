// Screenshots of the file-list pane over camera pictures and of the
// full-screen view, the thumbnail browser and the multi-view, for looking at
// them:
//   xvfb-run -s "-screen 0 1024x768x24" build/test/bin/browse_screens OUTDIR
// Settings, the pictures and the thumbnail cache live in a temporary folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "editor/browse/ThumbCache.h"
#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/FullScreenBrowser.h"
#include "editor/browse/ui/FullScreenView.h"
#include "editor/browse/ui/MultiView.h"
#include "editor/shell/ProgramSettings.h"
#include "tests/screens/Shoot.h"
#include "tests/support/ServiceFakes.h"
#include "tests/support/TestEnv.h"

namespace {

// Copies camera photos into a temporary folder, shows them in a CComputerList and then opens three
// viewers over the copies, one after the other. The viewers work with the settings, the store and
// the thumbnail cache of the pane, which stays alive until they are done. Each viewer blocks in
// its modal call, so GrabWhileModal comes first and arms a timer that takes the picture and closes
// the window from inside that loop. Settle keeps events flowing for a given time.
void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Grabs the screen after settleMs while a modal window runs, then ends it.
void GrabWhileModal(QDialog& dialog, const QString& file, int settleMs, const std::function<void()>& before = {}) {
  // This function returns before the timer fires, so file and before are copied into the lambda.
  // The dialog is held by reference, but as the timer's context object it also cancels the call if
  // it is destroyed first.
  QTimer::singleShot(settleMs, &dialog, [&dialog, file, before] {
    if (before) before();
    // Lets pending repaints happen, including those caused by before, so that they are on the
    // screen when it is grabbed.
    QApplication::processEvents();
    QApplication::primaryScreen()->grabWindow(0).save(file);
    // Ends the modal loop; without it DoModal or exec would go on waiting for a user.
    dialog.done(0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir temp;
  qputenv("KALVERO_SETTINGS_DIR", temp.path().toUtf8());
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  QDir().mkpath(out);
  const std::string folder = temp.path().toStdString() + "/Camera";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string corpus = testenv::CorpusDir() + "/jpeg/camera/exif-samples/";
  std::vector<std::string> photos;
  for (const char* name : {"Canon_40D.jpg", "Nikon_D70.jpg", "Olympus_C8080WZ.jpg", "Fujifilm_FinePix_E500.jpg",
                           "Kodak_CX7530.jpg", "DSCN0021.jpg", "Sony_HDR-HC3.jpg", "Panasonic_DMC-FZ30.jpg",
                           "Samsung_Digimax_i50_MP3.jpg", "jolla.jpg", "DSCN0027.jpg"}) {
    const std::string to = folder + "/" + name;
    // A photo that cannot be copied is left out, so indexes into photos count only the successful
    // copies.
    if (QFile::copy(QString::fromStdString(corpus + name), QString::fromStdString(to))) photos.push_back(to);
  }
  testenv::RecordingStore store;
  CProgramSettings settings;
  settings.ThumbLoad = 0;

  CComputerList pane;
  CComputerList::Env env;
  env.services.settings = &store;
  env.settings = &settings;
  env.thumbBase = temp.path().toStdString() + "/thumbs/KXThumb";
  env.currentFolder = [&] { return folder; };
  pane.Attach(env);
  pane.resize(360, 700);
  pane.move(10, 10);
  pane.show();
  pane.Refresh();
  pane.View().SetSelected(1, true);
  pane.View().SetSelected(2, true);
  pane.View().SetFocus(2);
  // The worker makes the thumbnails; "KX_NEWTHUMBS" repaints.
  screens::Shoot(pane, out + "/file_list.png", 4000);

  const QRect screen = QApplication::primaryScreen()->geometry();
  FullScreenEnv fsEnv;
  fsEnv.settings = &settings;
  fsEnv.store = &store;
  fsEnv.cache = pane.Cache();
  {
    CFullScreenView view(nullptr, fsEnv);
    view.m_Files = photos;
    view.m_Current = 0;
    GrabWhileModal(view, out + "/full_screen.png", 1500);
    view.DoModal();
  }
  {
    CFullScreenBrowser browser(nullptr, fsEnv);
    browser.m_pList = &photos;
    browser.m_pCache = pane.Cache();
    // With all names copied, index 3 is Fujifilm_FinePix_E500.jpg; each failed copy before it
    // moves the choice one name on.
    browser.m_Current = 3;
    GrabWhileModal(browser, out + "/browser.png", 1400);
    browser.DoModal();
  }
  {
    CMultiView multi(nullptr, fsEnv);
    // Takes four photos at most. The minimum keeps the end iterator inside the list: with two
    // photos the range ends at 2, not at 4.
    multi.m_Paths = {photos.begin(), photos.begin() + std::min<size_t>(4, photos.size())};
    GrabWhileModal(multi, out + "/multi_view.png", 2500);
    multi.exec();
  }
  (void)screen;
  Settle(100);
  return 0;
}
