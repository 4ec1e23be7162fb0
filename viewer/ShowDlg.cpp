/*
 * Shows a list of images full screen and steps through it. Keys, wheel, timer and the control
 * window's buttons all end as posted or direct key presses in Navigate, which moves m_Index and
 * shifts three image buffers: current, previous and next. Render fills a buffer through Prepare,
 * and m_Picture is the copy that Frame paints with the overlays. The settings in m_Set are shared
 * with the control window, which changes them directly. Closing the show deletes that window,
 * saves the settings and emits finished.
 */
#include "viewer/ShowDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "editor/browse/ui/ScreenText.h"
#include "editor/shell/ExifTexts.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/SettingsStore.h"
#include "platform/WindowHandle.h"
#include "viewer/Control.h"
#include "viewer/Info.h"
#include "viewer/ShowPicker.h"

namespace {

constexpr const char* kOptions = "Options";

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
QColor FromColorRef(plat::ColorRef c) { return QColor(c & 0xff, (c >> 8) & 0xff, (c >> 16) & 0xff); }

bool HasImage(const CDib& dib) { return dib.m_hBitmap != nullptr; }

std::string Description(const std::string& path) {
  std::string out;
  if (!path.empty()) GetImageDescription(path.c_str(), out);
  return out;
}


}  // namespace

CShowDlg::CShowDlg(plat::SettingsStore* settings, IShowPicker* picker)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      settings_(settings),
      picker_(picker),
      m_Current(std::make_unique<CDib>()),
      m_Previous(std::make_unique<CDib>()),
      m_Next(std::make_unique<CDib>()) {
  // paintEvent covers the whole window, so Qt need not erase it first, which would flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Esc ends the show whichever of its windows, or whichever widget of
  // them, the key reaches.
  qApp->installEventFilter(this);
}

CShowDlg::~CShowDlg() {
  qApp->removeEventFilter(this);
  // Deleted here while this object is still whole, because the handler on its destroyed signal
  // uses this window.
  if (m_Control) delete m_Control.data();
  WriteSettings();
}

void CShowDlg::ReadSettings() {
  if (!settings_) return;
  m_Set.delay = settings_->GetInt(kOptions, "Delay", 4);
  m_Set.sharpen = settings_->GetInt(kOptions, "Sharpen", 0);
  m_Set.nameSize = settings_->GetInt(kOptions, "NameSize", 0);
  m_Set.exifSize = settings_->GetInt(kOptions, "ExifSize", 0);
}

void CShowDlg::WriteSettings() {
  // Both closeEvent and the destructor come here. The first call saves, and the second must not
  // write again.
  if (m_Written) return;
  m_Written = true;
  if (m_Timer) killTimer(m_Timer);
  m_Timer = 0;
  if (!settings_) return;
  settings_->WriteInt(kOptions, "Delay", m_Set.delay);
  settings_->WriteInt(kOptions, "Sharpen", m_Set.sharpen);
  settings_->WriteInt(kOptions, "NameSize", m_Set.nameSize);
  settings_->WriteInt(kOptions, "ExifSize", m_Set.exifSize);
}

bool CShowDlg::OnInitDialog() {
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect r = screen ? screen->geometry() : QRect();
  if (r.isEmpty()) r = QRect(0, 0, 640, 480);
  m_ScreenWidth = r.width();
  m_ScreenHeight = r.height();
  setGeometry(r);
  m_Background = settings_ ? static_cast<plat::ColorRef>(settings_->GetInt(kOptions, "FSBColor", 0)) : 0;
  setWindowTitle("Kvshow");
  if (m_List.empty()) {
    CInfo info(this);
    info.exec();
    return false;
  }
  // An index outside the list starts at the first image.
  m_Index = m_Set.start >= 0 && m_Set.start < static_cast<int>(m_List.size()) ? m_Set.start : 0;
  UpdateCursor();
  // Queued so that the first image is decoded from the event loop, after the start-up has
  // returned.
  QMetaObject::invokeMethod(this, &CShowDlg::ShowCurrent, Qt::QueuedConnection);
  // A delay of 0 starts no timer, so IsRunning stays false and the images change by hand only.
  if (m_Set.delay > 0) {
    m_Interval = m_Set.delay * 1000;
    m_Timer = startTimer(m_Interval);
  }
  return true;
}

void CShowDlg::ShowCurrent() {
  show();
  activateWindow();
  setFocus();
  m_Viewer.ScaleUp(1);
  const int count = static_cast<int>(m_List.size());
  // The visible image comes first and the neighbours after it. A failed load ends the chain, and
  // Navigate later decodes whatever is missing.
  if (Render(m_Index, *m_Current, true)) {
    bool ok = true;
    if (m_Index > 0) ok = Render(m_Index - 1, *m_Previous, false);
    if (ok && m_Index < count - 1) Render(m_Index + 1, *m_Next, false);
  }
  if (!m_Set.controlSuppressed) ToggleControl();
}

// Loads one image and leaves it in target at its display size. Render has already checked the
// index. A failed load empties target, which tells Navigate to try again when the show arrives
// there.
bool CShowDlg::Prepare(int index, CDib& target, bool draw) {
  const plat::Rect rect{0, 0, m_ScreenWidth, m_ScreenHeight};
  if (draw) {
    // The background shows while the image loads.
    m_Picture = QImage();
    // Painted at once, as update() would only take effect after the load that blocks the event
    // loop.
    repaint();
  }
  const int loaded = m_Viewer.View(plat::ToHWnd(this), nullptr, rect, m_List[static_cast<size_t>(index)].c_str());
  if (!loaded || !m_Viewer.IsFullLoaded()) {
    target.Exit();
    return false;
  }
  const CDib& work = m_Viewer.Work();
  // Only images larger than the screen in at least one direction are sharpened: the full-size copy
  // is sharpened first and reduced afterwards. The others take the fitted image as it is.
  if (m_Set.sharpen > 0 && (work.Width() > m_ScreenWidth || work.Lines() > m_ScreenHeight)) {
    CDib source;
    if (!source.Copy(work)) return false;
    // The setting is shifted by 64: 1 goes in as 65 and 128 as 192.
    std::unique_ptr<CDib> sharp = m_Work.UnsharpMask(source, m_Set.sharpen + 64, nullptr);
    if (!sharp) return false;
    std::unique_ptr<CDib> fitted = m_Work.HQShrink(*sharp, m_ScreenWidth, m_ScreenHeight, 1);
    if (!fitted) return false;
    return target.Replace(fitted.release()) != 0;
  }
  // Copied because the one viewer serves all three buffers and its images change with the next
  // load.
  return target.Copy(m_Viewer.Fitted()) != 0;
}

bool CShowDlg::Render(int index, CDib& target, bool draw) {
  if (index < 0 || index >= static_cast<int>(m_List.size())) return false;
  const bool ok = Prepare(index, target, draw);
  // Only a drawn image touches m_Picture; preparing a neighbour leaves the screen alone. An empty
  // target leaves just the background.
  if (draw) {
    m_Picture = HasImage(target) ? SectionToImage(target) : QImage();
    repaint();
  }
  UpdateControlCaption();
  return ok;
}

// Shows a buffer that is already decoded, which makes a step to a prepared neighbour quick.
void CShowDlg::SetPicture() {
  m_Picture = HasImage(*m_Current) ? SectionToImage(*m_Current) : QImage();
  repaint();
}

void CShowDlg::UpdateControlCaption() {
  if (m_Control) m_Control->SetPosition(m_Index, static_cast<int>(m_List.size()));
}

void CShowDlg::UpdateCursor() { setCursor(m_Control ? Qt::ArrowCursor : Qt::BlankCursor); }

// Keeps m_Timer and m_Interval in step: both are 0 when stopped. Starting while a timer exists
// changes nothing, so a new delay needs a stop first. With a delay of 0 a start has no effect, and
// the button is told so through m_Interval.
void CShowDlg::SetRunning(bool run) {
  if (!run) {
    if (m_Timer) killTimer(m_Timer);
    m_Timer = 0;
    m_Interval = 0;
  } else if (!m_Timer && m_Set.delay > 0) {
    m_Interval = m_Set.delay * 1000;
    m_Timer = startTimer(m_Interval);
  }
  if (m_Control) m_Control->ShowRunning(m_Interval != 0);
}

void CShowDlg::ToggleControl() {
  if (m_Control) {
    delete m_Control.data();
  } else {
    m_Control = new CControl(this, settings_);
    // The window can also delete itself, by Space or its close box, without passing through
    // ToggleControl; this handler hides the cursor and takes back the focus in those cases too.
    connect(m_Control, &QObject::destroyed, this, [this] {
      setCursor(Qt::BlankCursor);
      update();
      // The keys come back here, not to the desktop.
      if (isVisible()) {
        activateWindow();
        setFocus();
      }
    });
    // Init fails when no font has the symbols. The deletion makes m_Control null again, so the
    // show goes on as if the window had never been opened.
    if (!m_Control->Init()) {
      delete m_Control.data();
    } else {
      // The overlays move out of its way wherever it goes.
      m_Control->installEventFilter(this);
      m_Control->show();
    }
  }
  update();
  UpdateCursor();
}

void CShowDlg::PostKey(int key) {
  // The event queue takes ownership of the event, so it must come from new.
  QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
}

void CShowDlg::OpenPicker() {
  if (m_List.empty()) return;
  SetRunning(false);
  // The picker works on a copy, so a cancelled or out-of-range choice leaves the position
  // unchanged.
  int index = m_Index;
  if (picker_ && picker_->Pick(this, m_List, index) && index >= 0 && index < static_cast<int>(m_List.size())) {
    m_Index = index;
    QMetaObject::invokeMethod(this, &CShowDlg::ShowCurrent, Qt::QueuedConnection);
  }
  SetRunning(true);
  activateWindow();
  setFocus();
}

void CShowDlg::Navigate(int key) {
  const int count = static_cast<int>(m_List.size());
  if (count == 0) return;
  switch (key) {
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      if (m_Index < count - 1) {
        // Example at index 4: the swap puts image 4 into m_Previous. If image 5 is ready, the
        // second swap makes it current and leaves the old image 3 in m_Next, where it is emptied
        // before image 6 is decoded into it.
        std::swap(m_Previous, m_Current);
        ++m_Index;
        if (HasImage(*m_Next)) {
          std::swap(m_Current, m_Next);
          m_Next->Exit();
          SetPicture();
          UpdateControlCaption();
        } else if (!Render(m_Index, *m_Current, true)) {
          // m_Index has already moved on, so the next step goes past an unreadable file instead of
          // trying it again.
          return;
        }
        if (m_Index < count - 1) Render(m_Index + 1, *m_Next, false);
      } else if (IsRunning()) {
        PostKey(Qt::Key_Home);
      }
      break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      if (m_Index > 0) {
        // The mirror of stepping forward: the current image becomes the next one, and the old next
        // buffer is reused.
        std::swap(m_Next, m_Current);
        --m_Index;
        if (HasImage(*m_Previous)) {
          std::swap(m_Current, m_Previous);
          m_Previous->Exit();
          SetPicture();
          UpdateControlCaption();
          if (m_Index > 0) Render(m_Index - 1, *m_Previous, false);
        } else if (Render(m_Index, *m_Current, true) && m_Index > 0) {
          Render(m_Index - 1, *m_Previous, false);
        }
      }
      break;
    case Qt::Key_Home:
      m_Index = 0;
      // After a jump both neighbours belong to other positions and would be shown as the wrong
      // image if they were kept.
      m_Previous->Exit();
      m_Next->Exit();
      if (Render(0, *m_Current, true) && count > 1) Render(1, *m_Next, false);
      break;
    case Qt::Key_End:
      m_Index = count - 1;
      m_Previous->Exit();
      m_Next->Exit();
      if (Render(m_Index, *m_Current, true) && m_Index > 0) Render(m_Index - 1, *m_Previous, false);
      break;
    case Qt::Key_Space: ToggleControl(); break;
    case Qt::Key_D: SetRunning(!IsRunning()); break;
    case Qt::Key_N:
      // Cycles 0, 1, 2, 3 and back to 0, where 0 hides the text.
      m_Set.nameSize = m_Set.nameSize >= 3 ? 0 : m_Set.nameSize + 1;
      repaint();
      break;
    case Qt::Key_E:
      m_Set.exifSize = m_Set.exifSize >= 3 ? 0 : m_Set.exifSize + 1;
      repaint();
      break;
    default: break;
  }
}

void CShowDlg::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape: close(); return;
    case Qt::Key_F1: {
      CInfo info(this);
      info.exec();
      return;
    }
    default: Navigate(e->key());
  }
}

void CShowDlg::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton)
    QMetaObject::invokeMethod(this, &CShowDlg::OpenPicker, Qt::QueuedConnection);
  else if (e->button() == Qt::RightButton)
    close();
}

void CShowDlg::wheelEvent(QWheelEvent* e) { PostKey(e->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up); }

void CShowDlg::timerEvent(QTimerEvent* e) {
  // Goes through the event queue like a key press and so takes the same path, including the return
  // to the first image.
  if (e->timerId() == m_Timer) PostKey(Qt::Key_Down);
}

void CShowDlg::closeEvent(QCloseEvent* e) {
  // The control window goes first, as its destructor stores its place, and finished comes last,
  // when everything is written.
  if (m_Control) delete m_Control.data();
  WriteSettings();
  e->accept();
  emit finished();
}

QFont CShowDlg::OverlayFont(int size) const {
  static const int kDivisors[] = {40, 30, 20};
  QFont font("Arial");
  font.setBold(true);
  font.setStyleHint(QFont::SansSerif);
  font.setStyleStrategy(QFont::PreferAntialias);
  // The shorter side sets the size: 1920 by 1080 gives 27, 36 or 54 pixels. The clamp keeps the
  // table index valid, since stored sizes are read without a check.
  font.setPixelSize(std::max(1, std::min(m_ScreenWidth, m_ScreenHeight) / kDivisors[std::clamp(size, 1, 3) - 1]));
  return font;
}

QString CShowDlg::NameText(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  QString text = info.dir().dirName() + QString(" \u2022 ") + info.fileName();
  const int dot = text.lastIndexOf('.');
  // Only a dot after the bullet starts an extension: "v1.2 • readme" stays whole, while "Rome •
  // a.b.jpg" loses just ".jpg".
  if (dot > text.lastIndexOf(QChar(0x2022))) text.truncate(dot);
  return text;
}

QImage CShowDlg::Frame() const {
  QImage frame(std::max(1, m_ScreenWidth), std::max(1, m_ScreenHeight), QImage::Format_RGB32);
  frame.fill(FromColorRef(m_Background));
  QPainter p(&frame);
  if (!m_Picture.isNull())
    p.drawImage((m_ScreenWidth - m_Picture.width()) / 2, (m_ScreenHeight - m_Picture.height()) / 2, m_Picture);
  // An image takes one active painter at a time, and the text calls below are given the image
  // itself.
  p.end();
  if (m_List.empty() || m_Index < 0 || m_Index >= static_cast<int>(m_List.size())) return frame;
  const std::string& path = m_List[static_cast<size_t>(m_Index)];
  // Both overlays avoid the same area; it is empty when the control window is closed, and then
  // they keep their corners.
  const QRect cover = ControlArea();
  const QSize screen(m_ScreenWidth, m_ScreenHeight);
  if (m_Set.nameSize > 0) {
    const QFont font = OverlayFont(m_Set.nameSize);
    const QFontMetrics fm(font);
    const QString text = NameText(path);
    const QPoint at = ClearOf(QRect(2, 2, fm.horizontalAdvance(text) + 2, fm.height() + 2), cover, screen);
    DrawOutlinedText(frame, font, at.x(), at.y(), text);
  }
  if (m_Set.exifSize > 0) {
    const QString text = QString::fromStdString(Description(path));
    if (!text.isEmpty()) {
      const QFont font = OverlayFont(m_Set.exifSize);
      const QFontMetrics fm(font);
      const int w = fm.horizontalAdvance(text) + 2;
      const int h = fm.height() + 2;
      const QPoint at = ClearOf(QRect(m_ScreenWidth - w - 1, m_ScreenHeight - h - 1, w, h), cover, screen);
      DrawOutlinedText(frame, font, at.x(), at.y(), text);
    }
  }
  return frame;
}

QPoint CShowDlg::ClearOf(const QRect& box, const QRect& cover, const QSize& screen) {
  if (cover.isEmpty() || !box.intersects(cover)) return box.topLeft();
  const QRect area(QPoint(0, 0), screen);
  // Each candidate leaves two free pixels. QRect's bottom is the last row inside, so a cover over
  // rows 0 to 199 puts the box at 202; a box at (2, 2) moves to (2, 202) if it fits there.
  const QPoint candidates[] = {
      {box.left(), cover.bottom() + 3},
      {cover.right() + 3, box.top()},
      {box.left(), cover.top() - box.height() - 2},
      {cover.left() - box.width() - 2, box.top()},
  };
  for (const QPoint& at : candidates) {
    const QRect moved(at, box.size());
    if (area.contains(moved) && !moved.intersects(cover)) return at;
  }
  // With no free place the text stays where it was wanted, partly covered, and is still drawn.
  return box.topLeft();
}

QRect CShowDlg::ControlArea() const {
  if (!m_Control || !m_Control->isVisible()) return {};
  const QRect frame = m_Control->frameGeometry();
  // frameGeometry includes the title bar and is in screen coordinates, while the overlays are
  // placed in this window's own.
  return QRect(mapFromGlobal(frame.topLeft()), frame.size());
}

bool CShowDlg::EndsTheShow(QObject* watched, QEvent* e) const {
  if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape) return false;
  // The application-wide filter also sees objects that are not widgets; the cast drops them.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || !isVisible()) return false;
  // The modal windows (information, picker) keep their own Esc.
  const QWidget* window = widget->window();
  return window == this || (m_Control && window == m_Control.data());
}

bool CShowDlg::eventFilter(QObject* watched, QEvent* e) {
  if (EndsTheShow(watched, e)) {
    // Queued because closing deletes the control window, which may hold the very widget this event
    // is being delivered to. Returning true keeps that widget from handling Esc a second time.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return true;
  }
  // qobject_cast: a control window being destroyed is no CControl any more.
  if (qobject_cast<CControl*>(watched) &&
      (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show ||
       e->type() == QEvent::Hide))
    update();
  return QWidget::eventFilter(watched, e);
}

void CShowDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The frame is composed off screen and drawn in one go, so no half-painted state appears.
  p.drawImage(0, 0, Frame());
}
