#pragma once
// The viewer's full-screen window: the current image of the slide list
// centred on the background, advanced by a timer, keys, the wheel and
// clicks; the previous and the next image are prepared ahead. Images are
// decoded and fitted by CFastView; images larger than the screen are
// sharpened before their reduction when sharpening is on. Optional overlays
// show "folder • file" at the top left and the EXIF description at the
// bottom right.
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/Dib.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ui/FastView.h"
#include "viewer/ShowSettings.h"

#include "viewer/Control.h"
class IShowPicker;
namespace plat {
class SettingsStore;
}

class CShowDlg : public QWidget {
  Q_OBJECT

 public:
  // settings: Kvshow's tree; picker may be null (no picker).
  CShowDlg(plat::SettingsStore* settings, IShowPicker* picker = nullptr);
  ~CShowDlg() override;

  // Reads "Delay", "Sharpen", "NameSize", "ExifSize" (before the command line).
  void ReadSettings();
  // Covers the screen and starts the show; with an empty list shows the
  // information dialog and returns false.
  bool OnInitDialog();

  // Decodes image index into target; draw shows it at once. True when the
  // load completed.
  bool Render(int index, CDib& target, bool draw);
  void SetRunning(bool run);
  bool IsRunning() const { return m_Interval != 0; }
  void ToggleControl();
  // The overlay font of size 1..3 for this screen.
  QFont OverlayFont(int size) const;
  // "folder • file" without the extension.
  static QString NameText(const std::string& path);
  // Where a text box wanted at box's place goes so that cover (the control
  // window) leaves it visible: its own place, else below, right of, above
  // or left of cover, the first that lies on screen clear of cover.
  static QPoint ClearOf(const QRect& box, const QRect& cover, const QSize& screen);
  // The control window's frame in this window's coordinates; empty when
  // closed.
  QRect ControlArea() const;

  // The whole picture as painted (background, image, overlays).
  QImage Frame() const;
  CControl* Control() const { return m_Control; }
  bool ControlOpen() const { return m_Control != nullptr; }
  const CDib& Current() const { return *m_Current; }
  const CDib& Previous() const { return *m_Previous; }
  const CDib& Next() const { return *m_Next; }

  ShowSettings m_Set;           // delay, sharpening, overlay sizes, start
  std::vector<std::string> m_List;
  int m_Index = 0;
  int m_Interval = 0;           // non-zero while the show runs
  int m_ScreenWidth = 0;
  int m_ScreenHeight = 0;
  plat::ColorRef m_Background = 0;

  // WM_USER+1: the current image afresh, then its neighbours.
  void ShowCurrent();
  // WM_USER+4: the thumbnail picker.
  void OpenPicker();
  // Posts a navigation key to the window (the one path of all navigation).
  void PostKey(int key);
  // Writes the four settings once.
  void WriteSettings();

 signals:
  void finished();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Navigate(int key);
  // An Esc press in the show window or the control window.
  bool EndsTheShow(QObject* watched, QEvent* e) const;
  void UpdateControlCaption();
  void UpdateCursor();
  void SetPicture();
  bool Prepare(int index, CDib& target, bool draw);

  plat::SettingsStore* settings_;
  IShowPicker* picker_;
  CDib24Work m_Work;
  CFastView m_Viewer;
  // The images are swapped, not copied, when the show steps.
  std::unique_ptr<CDib> m_Current, m_Previous, m_Next;
  QImage m_Picture;  // the current image for painting
  QPointer<CControl> m_Control;
  int m_Timer = 0;
  bool m_Written = false;
};
