#pragma once
// The full-screen view: a frameless window over the screen showing a list
// of image files (stepping with keys, the wheel or the slide timer, the
// neighbours decoded ahead) or one image in memory. DoModal gives IDOK when
// the user asks to edit the image shown (Enter); m_Current is then the
// index shown last and m_Files the list as it is after deletes and moves.
#include <QDialog>
#include <QImage>
#include <QTimer>
#include <string>
#include <vector>

#include "editor/browse/FullScreenList.h"
#include "editor/browse/ui/FullScreenEnv.h"
#include "imagelib/ui/FastView.h"

class CFullScreenView : public QDialog {
  Q_OBJECT
 public:
  enum : int { kTemplate = 282 };
  explicit CFullScreenView(QWidget* parent = nullptr, FullScreenEnv env = {});
  ~CFullScreenView() override;

  std::vector<std::string> m_Files;  // empty: single-image mode
  int m_Current = 0;
  CDib* m_pSingle = nullptr;  // not owned
  bool m_Gray = false;

  int DoModal();
  // What DoModal does before the window runs: the screen, the list, the
  // index clamped (benchmarks then show the window themselves).
  void Prepare();
  // The screen the window covers (tests set it before DoModal).
  QRect screenRect;

  // Key handling as the user's keys do (also for tests).
  void OnKey(int key, Qt::KeyboardModifiers modifiers = {});
  void RestartTimer(bool on);
  bool SlideShowRunning() const { return timer_.isActive(); }
  const CFullScreenList& List() const { return list_; }
  // The picture as painted.
  QImage Frame();
  // Hook: the browser; true with the index chosen.
  std::function<bool(std::vector<std::string>& files, int& index)> runBrowser;
  // Hook: the folder for F5/F6 (title, start); empty when cancelled.
  std::function<std::string(const std::string& title, const std::string& start)> chooseFolder;

 signals:
  // A picture (or none, when it could not be read) is up with its text line.
  void PictureShown();

 protected:
  void showEvent(QShowEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool event(QEvent* e) override;

 private:
  bool Render(int index, CDib& target, bool draw);
  void ShowCurrent();
  void ShowSingle();
  void SetPicture();
  void ShowThenPreload();
  void Forward();
  void AfterRemoval();
  void DeleteCurrent();
  void RotateCurrent(int angle);
  void CopyMoveCurrent(bool move);
  void OpenBrowser();
  void ShowInfo();
  QString TextLine() const;

  FullScreenEnv env_;
  CFullScreenList list_;
  CFastView viewer_;
  QImage picture_;
  QString text_;  // the caption line of the picture shown
  QTimer timer_;
  bool started_ = false;
};
