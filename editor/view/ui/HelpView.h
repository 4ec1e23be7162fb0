#pragma once
// The auxiliary image pane: one picture (a file or a copy of an image)
// fitted into the pane and shown centred on black. After a resize the
// picture is decoded and fitted again on a worker thread of its own (codec
// calls only, a fresh decoder each time); a newer render cancels the older
// one through its token, and only the newest hands its picture over.
#include <QImage>
#include <QWidget>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "editor/shell/ui/DockPane.h"
#include "editor/view/ViewPeers.h"
#include "imagelib/core/Dib.h"

class CHelpView : public CDockPane, public IAuxImagePane {
  Q_OBJECT
 public:
  static constexpr int kId = 1083;
  explicit CHelpView(QWidget* parent = nullptr);
  ~CHelpView() override;

  // Shows the file fitted into the pane (decoded on the calling thread);
  // false when it can't be decoded (the old picture stays).
  bool ShowFile(const char* path);
  // A copy of image fitted into the pane; null hides the pane and frees the
  // held image (true).
  bool ShowImage(const CDib* image) override;

  // The picture last handed over (tests).
  QImage Picture() const;
  // Renders started after a resize, and whether one is still running.
  int RenderCount() const { return renders_; }
  bool Rendering() const;
  // Waits until no render runs (tests, shutdown).
  void WaitForRenders();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Job;
  QSize CanvasSize() const;
  // One decode and fit into size, on any thread; null image on failure.
  static QImage Render(const std::string& file, const CDib* image, QSize size, const std::atomic<bool>* cancel);
  void StartRender();
  void Deliver(unsigned generation, const QImage& picture);
  void ReapFinished();
  void PaintCanvas();

  QWidget* canvas_;
  std::string m_strFile;
  std::shared_ptr<const CDib> m_dib;  // shared with a running render
  mutable std::mutex m_mutex;          // guards picture_ and the jobs
  QImage picture_;
  std::vector<std::unique_ptr<Job>> jobs_;
  unsigned generation_ = 0;
  int renders_ = 0;
};
