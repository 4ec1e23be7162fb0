#include "editor/browse/ui/WiaImport.h"

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <atomic>

#include "editor/browse/CameraPreviews.h"
#include "editor/browse/CameraSource.h"
#include "editor/browse/FolderWatch.h"
#include "editor/browse/ui/PictureChooser.h"
#include "editor/browse/ui/RunAside.h"
#include "editor/browse/ui/ReplaceBox.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "editor/shell/IWaitCursor.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ProgressThrottle.h"
#include "editor/shell/ui/QtClock.h"
#include "editor/shell/ui/QueuedStatusPanes.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/SelectItem.h"
#include "platform/Prompter.h"

namespace {
enum : int {
  IDS_COPY_FROM_CAMERA = 122,
  IDS_ERASE_AFTER_TRANSFER = 375,
  IDS_NO_CAMERA = 67201,
  IDS_NO_CAMERA_ON = 67211,
  IDS_CHOOSE_CAMERA = 67216,
  IDS_CANCEL = 67217,
  IDS_WRITING_TO_DISK = 67241,
  IDS_ERASING_ON_CAMERA = 67242,
  IDS_NOT_ERASED = 67243
};

// The import's progress box: its Cancel (the button or Esc) reaches the
// run's flag as it is pressed.
class ImportProgress : public ProgressDialog {
 public:
  ImportProgress(QWidget* parent, std::atomic<bool>& cancelled) : ProgressDialog(parent), cancelled_(cancelled) {}
  void reject() override {
    ProgressDialog::reject();
    cancelled_ = true;
  }

 private:
  std::atomic<bool>& cancelled_;
};

// The import's windows speak the chosen language, their Cancel too.
void SayCancel(QWidget* button) {
  if (auto* b = qobject_cast<QPushButton*>(button)) b->setText(QString::fromStdString(LanguageStrings().Get(IDS_CANCEL)));
}

}  // namespace

CWiaImport::CWiaImport(Env env) : env_(std::move(env)) {}

CWiaImport::~CWiaImport() = default;

bool CWiaImport::Create(QWidget* parent) {
  parent_ = parent;
  return true;
}

bool CWiaImport::SelectDevice() {
  import_.reset();
  pictures_.clear();
  std::vector<CCameraId> cameras;
  {
    WaitCursorScope wait(env_.wait);
    cameras = CCameraImport::Cameras(env_.settings, env_.detect);
  }
  // A "disk:" port to a folder that is not there is no camera: it is named
  // at once and not offered.
  std::string silent;
  std::erase_if(cameras, [&silent](const CCameraId& id) {
    if (CCameraImport::MayAnswer(id)) return false;
    if (silent.empty()) silent = id.port;
    return true;
  });
  if (cameras.empty()) {
    if (silent.empty())
      LanguageMessageBox(env_.prompter, LanguageStrings().Get(IDS_NO_CAMERA), "", plat::MB_OK | plat::MB_ICONINFORMATION);
    else
      NoCameraOn(silent);
    return false;
  }
  CSelectItem dialog(parent_);
  dialog.title = LanguageStrings().Get(IDS_CHOOSE_CAMERA);
  SayCancel(FindControl(&dialog, plat::IDCANCEL));
  int widest = 0;
  for (const CCameraId& id : cameras) {
    dialog.items.push_back(CCameraImport::Label(id));
    widest = std::max(widest, dialog.fontMetrics().horizontalAdvance(QString::fromStdString(dialog.items.back())));
  }
  // Each camera's whole line shows.
  dialog.List()->setMinimumWidth(std::min(widest + 48, 900));
  // The first camera is chosen, so that Enter takes it (the list fills when the dialog shows).
  QTimer::singleShot(0, &dialog, [&dialog] {
    if (dialog.List()->count() > 0 && dialog.List()->currentRow() < 0) dialog.List()->setCurrentRow(0);
  });
  const int result = env_.runSelect ? env_.runSelect(dialog) : dialog.exec();
  if (result != QDialog::Accepted || dialog.selected < 0 || size_t(dialog.selected) >= cameras.size()) return false;
  camera_ = cameras[size_t(dialog.selected)];
  import_ = std::make_unique<CCameraImport>(camera_);
  // The camera is listed before anything is asked, so that one that does
  // not answer is named first.
  if (!List(pictures_)) {
    import_.reset();
    return false;
  }
  return true;
}

void CWiaImport::NoCameraOn(const std::string& port) const {
  LanguageMessageBox(env_.prompter, LanguageStrings().Format(IDS_NO_CAMERA_ON, {port}), "",
                   plat::MB_OK | plat::MB_ICONWARNING);
}

bool CWiaImport::List(std::vector<CCameraImport::Picture>& pictures) {
  bool listed;
  {
    WaitCursorScope wait(env_.wait);
    listed = import_->ListPictures(pictures);
  }
  if (!listed) NoCameraOn(camera_.port);
  return listed;
}

bool CWiaImport::Transfer(const std::string& target, bool erase) {
  if (!import_) return false;
  // "/media/out/" is shown and used as "/media/out".
  std::string folder = target;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The list SelectDevice made, once; a later run lists again.
  std::vector<CCameraImport::Picture> pictures = std::move(pictures_);
  pictures_.clear();
  if (pictures.empty() && !List(pictures)) return false;
  CPictureChooser chooser(CCameraImport::Label(camera_), parent_);
  chooser.SetTarget(folder);
  for (const CCameraImport::Picture& p : pictures) chooser.AddPicture(p.name, QImage(), p.folder);
  // The previews fill in while the chooser is open; the camera is theirs
  // until they stop.
  CCameraPreviews previews(camera_, pictures, CPictureChooser::kSide, CCameraSource::kMaxWholeForThumb);
  chooser.FillFrom(previews);
  const int result = env_.runChooser ? env_.runChooser(chooser) : chooser.exec();
  previews.Stop();
  if (result != QDialog::Accepted || chooser.Chosen().empty()) return true;
  std::vector<CCameraImport::Picture> chosen;
  for (int row : chooser.Chosen()) chosen.push_back(pictures[size_t(row)]);
  // The run's progress with Cancel; Cancel keeps what arrived whole.
  std::atomic<bool> cancelled{false};
  ImportProgress progress(parent_, cancelled);
  // A title bar without a close button: Cancel is in the box.
  progress.setWindowFlag(Qt::WindowTitleHint);
  progress.setWindowTitle(QString::fromStdString(LanguageStrings().Get(IDS_COPY_FROM_CAMERA)));
  // The whole title shows, beside the window manager's icon and buttons.
  progress.setMinimumWidth(progress.fontMetrics().horizontalAdvance(progress.windowTitle()) + 160);
  progress.setWindowModality(Qt::ApplicationModal);
  progress.EnableCancel(true);
  SayCancel(progress.CancelButton());
  const uint64_t total = 100 * chosen.size();
  progress.SetTotal(total);
  progress.show();
  if (env_.watchProgress) env_.watchProgress(progress);
  CQtClock ownClock;
  // Ten times a second: the bar and the name need no more, and each paint
  // is the widgets' thread's work beside the copy.
  CProgressThrottle throttle(env_.clock ? env_.clock : &ownClock, 100);
  // The run goes on a thread of its own, so that the camera and the disk
  // never wait for a paint. What it shows is passed to this thread without
  // waiting; what it asks waits for the answer. A Cancel reaches it
  // through the flag.
  const auto onUi = [&progress](const std::function<void()>& fn) {
    QMetaObject::invokeMethod(&progress, fn, Qt::BlockingQueuedConnection);
  };
  const auto show = [&progress](const std::string& name, uint64_t done) {
    progress.TextLine()->setText(QString::fromStdString(name));
    progress.SetPos(int64_t(done));
  };
  import_->onProgress = [&](const std::string& name, uint64_t done, uint64_t) {
    if (throttle.Due())
      QMetaObject::invokeMethod(&progress, [show, name, done] { show(name, done); }, Qt::QueuedConnection);
    return !cancelled.load();
  };
  import_->onStep = [&](CCameraImport::Step step) {
    bool go = true;
    onUi([&] {
      QApplication::processEvents();  // a Cancel still on its way
      if (progress.Cancelled()) {
        go = false;
        return;
      }
      // Erasing is not stopped half-way.
      if (step == CCameraImport::Step::Erase) progress.CancelButton()->setEnabled(false);
      progress.TextLine()->setText(QString::fromStdString(
          LanguageStrings().Get(step == CCameraImport::Step::Sync ? IDS_WRITING_TO_DISK : IDS_ERASING_ON_CAMERA)));
      progress.SetPos(int64_t(total));
    });
    return go;
  };
  import_->askReplace = [&](const std::string& question) {
    int answer = plat::IDCANCEL;
    onUi([&] { answer = AskReplaceBox(parent_, question, env_.runQuestion); });
    return answer;
  };
  CQueuedStatusPanes status(env_.status, &progress, env_.clock);
  // A list showing the folder is refreshed once the summary is read, not as
  // each picture arrives: its thumbnails would be made beside the copy.
  const CFolderWatch::Hold hold;
  const bool all = RunAside([&] { return import_->Transfer(folder, chosen, erase, env_.prompter, &status); });
  QApplication::processEvents();  // what the run showed last
  import_->askReplace = nullptr;
  import_->onProgress = nullptr;
  import_->onStep = nullptr;
  progress.hide();
  const CCameraReport& report = import_->Report();
  if (!all && report.tried == 0 && !import_->Cancelled())  // the camera went away
    NoCameraOn(camera_.port);
  else
    LanguageMessageBox(env_.prompter, report.Text(folder) + (erase && !import_->Erased()
                                                ? "\n\n" + LanguageStrings().Get(IDS_NOT_ERASED)
                                                : std::string()),
                     "", plat::MB_OK | (report.failed.empty() ? plat::MB_ICONINFORMATION : plat::MB_ICONWARNING));
  return all;
}

void CWiaImport::Run(Env env, QWidget* parent, const std::string& folder, const std::function<void()>& refresh) {
  CWiaImport import(env);
  if (!import.Create(parent) || !import.SelectDevice()) return;
  const bool erase = LanguageMessageBox(env.prompter, LanguageStrings().Get(IDS_ERASE_AFTER_TRANSFER), "",
                                      plat::MB_YESNO | plat::MB_ICONQUESTION) == plat::IDYES;
  if (import.Transfer(folder, erase) && refresh) refresh();
}
