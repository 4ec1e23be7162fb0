#pragma once
// The widgets of a script run: the colour dialog, the picture windows of
// KX_ShowImage and the input guard while the caller waits. During a run an
// application event filter swallows input to every window but the
// script's own and the allowed ones (the Stop button's), and queues key
// presses as Windows virtual-key codes for KX_CheckKey. Escape stops the
// run until the script first reads a key; from then on it is a key.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "editor/automation/ScriptEnv.h"

class CPicView;

class CScriptUi : public QObject, public IScriptUi {
  Q_OBJECT

 public:
  explicit CScriptUi(QWidget* parent = nullptr);
  ~CScriptUi() override;

  // A window that keeps its input during a run (the editor's Stop button).
  void AllowWindow(QWidget* window);

  bool ChooseColor(uint32_t& colour) override;
  void ShowPicture(const CDib& image, void* owner) override;
  void ClosePictures() override;
  void BeginRun(std::function<void()> stop) override;
  void EndRun() override;
  int TakeKey() override;

  // The picture windows open now.
  std::vector<QWidget*> PictureWindows() const;

  // The virtual-key code of a Qt key, 0 for keys it does not name.
  static int VirtualKey(int qtKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Picture;
  bool Allowed(QObject* target) const;
  bool InModalWindow(QObject* watched) const;

  QWidget* parent_;
  std::vector<std::unique_ptr<Picture>> pictures_;
  std::vector<QPointer<QWidget>> allowed_;
  std::function<void()> stop_;
  QPointer<QWidget> caller_;  // the modal window active when the run began
  // A press seen again on its way up to the parents is counted once.
  const QEvent* lastKey_ = nullptr;
  QPointer<QWidget> lastKeyReceiver_;
  bool running_ = false;
  std::atomic<bool> keysWanted_{false};
  std::mutex keyLock_;
  std::deque<int> keys_;
  std::atomic<int> queued_{0};
};
