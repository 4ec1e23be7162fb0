/*
 * Runs a modal window that steps through a list of image files or shows one image held in memory.
 * The wheel, the slide timer and the keys other than F1 meet in OnKey, which moves the internal
 * list; the list decodes through the Render callback, and SetPicture turns its current bitmap into
 * the picture and caption that Frame composes for painting. Prepare copies the public file list
 * and index into the internal list and DoModal copies them back once the window has closed, so in
 * between only the internal list is current.
 */
#include "editor/browse/ui/FullScreenView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>

#include "editor/browse/FileOps.h"
#include "editor/browse/MultiViewLayout.h"
#include "editor/browse/SelectionModel.h"
#include "editor/browse/ui/KalveroBrowser.h"
#include "editor/browse/ui/ScreenText.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/HelpTopic.h"
#include "editor/browse/ImageCompose.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/browse/RotateFile.h"
#include "editor/browse/ui/GetPath.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/HSVWork.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "platform/WindowHandle.h"

namespace {

// Stands in when the environment has no settings. It is static, so callers can bind a reference to
// it just as to the real settings.
const CProgramSettings& Defaults() {
  static const CProgramSettings defaults;
  return defaults;
}

// registerEventType gives a new number at each call; the static keeps the one number that
// showEvent posts and event() compares.
QEvent::Type ShowEventType() {
  static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
  return type;
}

// Red is the lowest byte: 0x0000FF gives pure red, 0xFF0000 pure blue.
QColor FromColorRef(int c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool IsJpegContent(const std::string& path) { return CDib::IdentifyContent(path.c_str()) == FT_JPEG; }

}  // namespace

CFullScreenView::CFullScreenView(QWidget* parent, FullScreenEnv env)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), env_(std::move(env)) {
  setCursor(Qt::BlankCursor);
  setFocusPolicy(Qt::StrongFocus);
  list_.render = [this](int index, CDib& target, bool draw) { return Render(index, target, draw); };
  // A slide step is the Down key, so it goes through Forward exactly like a step by hand.
  connect(&timer_, &QTimer::timeout, this, [this] { OnKey(Qt::Key_Down); });
}

CFullScreenView::~CFullScreenView() { timer_.stop(); }

void CFullScreenView::Prepare() {
  env_.FillFromFrame();
  if (screenRect.isEmpty()) {
    QScreen* screen = QGuiApplication::primaryScreen();
    screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  }
  setGeometry(screenRect);
  // Start works on the list's files and index, so both are set before it; the index is read back
  // because Start may have changed it.
  list_.files = m_Files;
  list_.index = m_Current;
  list_.Start();
  m_Current = list_.index;
}

int CFullScreenView::DoModal() {
  Prepare();
  const int rc = exec();
  // A tick after the modal loop has ended would still step the list, so the timer stops before the
  // results are copied out.
  timer_.stop();
  m_Files = list_.files;
  m_Current = list_.index;
  return rc == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

// The first picture is loaded from a posted event, so that this handler returns before any
// decoding begins. started_ keeps a later show from loading again.
void CFullScreenView::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!started_) {
    started_ = true;
    QApplication::postEvent(this, new QEvent(ShowEventType()));
  }
}

bool CFullScreenView::event(QEvent* e) {
  if (e->type() == ShowEventType()) {
    ShowCurrent();
    return true;
  }
  return QDialog::event(e);
}

bool CFullScreenView::Render(int index, CDib& target, bool draw) {
  // The picture on screen stays until the next one is decoded (fitted):
  // a step never shows the bare background between two pictures.
  const plat::Rect rect{0, 0, width(), height()};
  const int loaded = viewer_.View(plat::ToHWnd(this), nullptr, rect, list_.files[size_t(index)].c_str());
  // The order of the tests matters: target is written only after a complete load, so a failed one
  // never copies a half-read picture.
  const bool ok = loaded && viewer_.IsFullLoaded() && target.Copy(viewer_.Fitted());
  // Without draw only target is filled; the picture and caption on screen stay as they are, which
  // decoding ahead relies on.
  if (draw) {
    picture_ = ok ? SectionToImage(target.m_hBitmap) : QImage();
    text_ = TextLine();  // the caption line goes with its picture
    repaint();
  }
  return ok;
}

// Runs for the first show and again after a choice in the browser, so the focus and the zoom
// setting are renewed each time.
void CFullScreenView::ShowCurrent() {
  activateWindow();
  setFocus();
  const CProgramSettings& s = env_.settings ? *env_.settings : Defaults();
  viewer_.ScaleUp(s.ZoomFullScreen);
  if (list_.files.empty()) {
    ShowSingle();
    return;
  }
  list_.Show();
  SetPicture();
}

// Works on a copy, so the owner's image is never changed by the grey conversion or the scaling.
// Without an image or a bitmap the window keeps its plain background.
void CFullScreenView::ShowSingle() {
  if (!m_pSingle || !m_pSingle->m_hBitmap) return;
  const CProgramSettings& s = env_.settings ? *env_.settings : Defaults();
  CDib source;
  if (!source.Copy(*m_pSingle)) return;
  if (m_Gray)
    if (std::unique_ptr<CDib> grey = MakeGray24(source)) source.Replace(grey.release());
  // One side over the window is enough: 2000 x 500 on a 1024 x 768 window counts as larger because
  // of its width.
  const bool larger = source.Width() > width() || source.Lines() > height();
  if (s.ClearType > 0 && larger) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    plat::Rect fit{};
    CDib24Work work;
    work.SymScale(source.Width(), source.Lines(), width(), height(), &fit);
    std::unique_ptr<CDib> small =
        ScaleSubpixel(source, fit.right - fit.left, fit.bottom - fit.top, height() > width() ? 1 : 0);
    // A setting of 1 only scales; from 2 on the result is sharpened too, 2 passing 65 to
    // UnsharpMask. If either step gives null, the image from before that step is used.
    if (small && s.ClearType > 1) {
      CHSVWork hsv;
      if (std::unique_ptr<CDib> sharp = hsv.UnsharpMask(*small, s.ClearType + 63, nullptr)) small = std::move(sharp);
    }
    if (small) source.Replace(small.release());
    // Override cursors form a stack, so each set needs its restore; no return may be placed
    // between the two.
    QApplication::restoreOverrideCursor();
  }
  const plat::Rect rect{0, 0, width(), height()};
  // The fitted image goes into the list's current bitmap although the list has no files, so that
  // SetPicture serves both modes.
  if (viewer_.View(nullptr, nullptr, rect, source) && list_.current.Copy(viewer_.Fitted())) SetPicture();
}

// Without a bitmap the picture becomes null and Frame paints the background alone; PictureShown is
// emitted in that case too.
void CFullScreenView::SetPicture() {
  picture_ = list_.current.m_hBitmap ? SectionToImage(list_.current.m_hBitmap) : QImage();
  text_ = TextLine();
  update();
  emit PictureShown();
}

// Paints at once before Preload begins, since the update queued by SetPicture would have to wait
// until control is back in the event loop.
void CFullScreenView::ShowThenPreload() {
  SetPicture();
  if (isVisible()) repaint();
  list_.Preload();
}

// Empty in single-image mode and for an index outside the list, so callers need no check of their
// own.
QString CFullScreenView::TextLine() const {
  if (list_.files.empty() || list_.index < 0 || list_.index >= int(list_.files.size())) return {};
  return ImageCaptionText(list_.files[size_t(list_.index)]);
}

QImage CFullScreenView::Frame() {
  const CProgramSettings& s = env_.settings ? *env_.settings : Defaults();
  QImage frame(size(), QImage::Format_RGB32);
  frame.fill(FromColorRef(env_.store ? env_.store->GetInt("Options", "FSBColor", 0) : 0));
  QPainter p(&frame);
  // Centred in the window: a picture 800 wide in a window of 1024 starts at (1024 - 800) / 2 =
  // 112.
  if (!picture_.isNull())
    p.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
  // The painter ends before the frame is handed on, because a paint device takes only one active
  // painter at a time.
  p.end();
  // The line at (1, 1), on Kvshow's band so that it reads over any picture.
  if (s.FullScreenText && !list_.files.empty()) DrawOutlinedText(frame, CaptionFont(), 0, 0, text_);
  return frame;
}

void CFullScreenView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, Frame());
}

// Switching on a running timer changes nothing, so a new "DiaShowTime" counts from the next start.
void CFullScreenView::RestartTimer(bool on) {
  if (!on) {
    timer_.stop();
    return;
  }
  if (timer_.isActive()) return;
  const int seconds = env_.store ? env_.store->GetInt("Options", "DiaShowTime", 4) : 4;
  // At least one second, since an interval of 0 would fire whenever the event loop is idle; 4
  // gives 4000 ms.
  timer_.start(std::max(1, seconds) * 1000);
}

void CFullScreenView::Forward() {
  // On PostHome the jump is posted as a Home key press, so it runs through keyPressEvent after
  // this step has been shown and preloaded.
  if (list_.Forward() == CFullScreenList::Step::PostHome)
    QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier));
  ShowThenPreload();
}

void CFullScreenView::OnKey(int key, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  switch (key) {
    case Qt::Key_Tab:
      RestartTimer(false);
      // Queued, so that the browser's modal loop starts after this key handler has returned and
      // not inside it.
      QMetaObject::invokeMethod(this, &CFullScreenView::OpenBrowser, Qt::QueuedConnection);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return;
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Space:
      RestartTimer(false);
      QMetaObject::invokeMethod(this, &CFullScreenView::ShowInfo, Qt::QueuedConnection);
      return;
    case Qt::Key_PageUp:
    case Qt::Key_Up:
      list_.Back();
      ShowThenPreload();
      return;
    case Qt::Key_PageDown:
    case Qt::Key_Down: Forward(); return;
    case Qt::Key_Home:
      list_.Home();
      ShowThenPreload();
      return;
    case Qt::Key_End:
      list_.End();
      ShowThenPreload();
      return;
    case Qt::Key_Delete: DeleteCurrent(); return;
    case Qt::Key_D:
      RestartTimer(!timer_.isActive());
      // Read after the toggle, so the list's flag always follows the timer's new state.
      list_.slideShow = timer_.isActive();
      return;
    case Qt::Key_L:
      if (ctrl) RotateCurrent(270);
      return;
    case Qt::Key_R:
      if (ctrl) RotateCurrent(90);
      return;
    case Qt::Key_T:
      // The switch lives in the shared settings and so outlasts this window; without settings the
      // default stays.
      if (env_.settings) env_.settings->FullScreenText = !env_.settings->FullScreenText;
      text_ = TextLine();
      update();
      return;
    case Qt::Key_F5: CopyMoveCurrent(false); return;
    case Qt::Key_F6: CopyMoveCurrent(true); return;
    default: return;
  }
}

void CFullScreenView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(env_.help, "Datei.htm", "Ganzbildschirmansicht");
    return;
  }
  OnKey(e->key(), e->modifiers());
}

void CFullScreenView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) {
    RestartTimer(false);
    list_.slideShow = false;
    QMetaObject::invokeMethod(this, &CFullScreenView::OpenBrowser, Qt::QueuedConnection);
  } else if (e->button() == Qt::RightButton) {
    reject();
  }
}

void CFullScreenView::wheelEvent(QWheelEvent* e) {
  // Only the direction counts: deltas of -120 and -240 both step one picture forward.
  OnKey(e->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up);
}

// Called once the current file has left its folder. When the list reports that nothing is left to
// show, the window closes as cancelled; otherwise its current bitmap is taken over.
void CFullScreenView::AfterRemoval() {
  if (!list_.RemoveCurrent()) {
    reject();
    return;
  }
  SetPicture();
}

void CFullScreenView::DeleteCurrent() {
  // A running slide show blocks deletion, as the picture could change while the question is open;
  // rotating and copying stop the show instead.
  if (timer_.isActive() || list_.files.empty()) return;
  const std::string path = list_.files[size_t(list_.index)];
  const std::string question = KalveroStrings().Format(261, {DisplayName(path)});
  if (plat::MessageBox(env_.prompter, question, "", plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES) return;
  // A failed deletion leaves the list untouched, so it never loses a file that still exists.
  if (!DeleteFileOrRecycle(path, env_.settings ? *env_.settings : Defaults())) return;
  AfterRemoval();
}

void CFullScreenView::RotateCurrent(int angle) {
  RestartTimer(false);
  list_.slideShow = false;
  if (list_.files.empty()) return;
  const std::string path = list_.files[size_t(list_.index)];
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const CProgramSettings& s = env_.settings ? *env_.settings : Defaults();
  if (IsJpegContent(path))
    RotateJpegLossless(path.c_str(), angle, nullptr, s, env_.cache);
  else
    RotateImageFile(path.c_str(), angle, nullptr, s, env_.cache);
  QApplication::restoreOverrideCursor();
  // The file has new content under the same path, so the list is shown again before SetPicture
  // takes its current bitmap.
  list_.Show();
  SetPicture();
}

void CFullScreenView::CopyMoveCurrent(bool move) {
  RestartTimer(false);
  list_.slideShow = false;
  if (list_.files.empty()) return;
  std::string title = KalveroStrings().Get(move ? 116 : 114);
  // The texts may mark an access key with '&', which has no use in a title: "&Copy" becomes
  // "Copy".
  title.erase(std::remove(title.begin(), title.end(), '&'), title.end());
  const std::string pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
  const std::string start = env_.store ? env_.store->GetString("Options", "FSPath", pictures) : pictures;
  std::string folder;
  if (chooseFolder) {
    folder = chooseFolder(title, start);
  } else if (env_.store) {
    CGetPath dlg(this, *env_.store, {});
    dlg.title = title;
    dlg.path = start;
    if (dlg.exec() == QDialog::Accepted) folder = dlg.path;
  }
  if (folder.empty()) return;
  const std::string source = list_.files[size_t(list_.index)];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // Trailing slashes are gone by now: "/a/b//" and a source named x.jpg give "/a/b/x.jpg".
  const std::string target = folder + "/" + DisplayName(source);
  if (ConfirmOverwrite(target, env_.prompter) != plat::IDYES) return;
  std::string reason;
  if (TransferFile(source, target, move, reason) == TransferResult::kFailed) {
    plat::MessageBox(env_.prompter, KalveroStrings().Format(move ? 62441 : 62440, {source, reason}), "",
                     plat::MB_OK | plat::MB_ICONERROR);
    return;
  }
  // Stored only after a successful transfer; it is where the next F5 or F6 starts.
  if (env_.store) env_.store->WriteString("Options", "FSPath", folder);
  // A copy leaves the list as it is; a move takes the file out of it.
  if (move) AfterRemoval();
}

void CFullScreenView::OpenBrowser() {
  if (list_.files.empty()) return;
  // A local copy, so that cancelling the browser leaves the list's index alone.
  int index = list_.index;
  bool chosen = false;
  if (runBrowser) {
    chosen = runBrowser(list_.files, index);
  } else {
    CKalveroBrowser browser(this, env_);
    // The browser reads the list in place through this pointer; it is gone again before the list
    // can change.
    browser.m_pList = &list_.files;
    browser.m_pCache = env_.cache;
    browser.m_Current = index;
    browser.screenRect = geometry();
    chosen = browser.DoModal() == plat::IDOK;
    index = browser.m_Current;
  }
  // The index comes from the browser or the hook, so it is checked before it is used on the file
  // list.
  if (chosen && index >= 0 && index < int(list_.files.size())) {
    list_.index = index;
    ShowCurrent();
  }
  activateWindow();
  setFocus();
}

void CFullScreenView::ShowInfo() {
  if (list_.files.empty() || !env_.showImageInfo) return;
  env_.showImageInfo(list_.files[size_t(list_.index)], false);
  activateWindow();
  setFocus();
}
