/*
 * Shows an image file or a private copy of an image, fitted and centred on a black canvas in a
 * dock pane. ShowFile and ShowImage render at once on the caller's thread; a resize of the canvas
 * renders on a worker thread instead. The mutex guards the picture, the job list and the
 * generation number, which rises with each new picture or render so that a late worker can't
 * overwrite a newer result. Workers are joined outside the lock, because they take it themselves
 * to deliver.
 */
#include "editor/shell/ui/HelpKey.h"
#include "editor/view/ui/HelpView.h"

#include <QEvent>
#include <QMetaObject>
#include <QPainter>

#include "imagelib/ui/FastView.h"
#include "imagelib/ui/SectionImage.h"

// One worker render. The view sets cancel and the worker sets done, each read by the other thread
// without the lock, hence the atomics.
struct CHelpView::Job {
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::thread thread;
};

CHelpView::CHelpView(QWidget* parent) : CDockPane(QStringLiteral("Helpview"), kId, parent), canvas_(new QWidget) {
  SetHelpTopic(this, "Hauptfenster.htm", "panes");
  // Qt doesn't clear an opaque widget before painting, so PaintCanvas must cover every pixel.
  canvas_->setAttribute(Qt::WA_OpaquePaintEvent);
  canvas_->installEventFilter(this);
  canvas_->setContextMenuPolicy(Qt::PreventContextMenu);
  setWidget(canvas_);
}

CHelpView::~CHelpView() {
  std::vector<std::unique_ptr<Job>> jobs;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The jobs are moved out and joined after the lock is released; joining under it would
    // deadlock with a worker waiting in Deliver.
    jobs.swap(jobs_);
    ++generation_;  // nothing is delivered any more
  }
  for (auto& job : jobs) {
    job->cancel = true;
    if (job->thread.joinable()) job->thread.join();
  }
}

QSize CHelpView::CanvasSize() const { return canvas_->size(); }

QImage CHelpView::Render(const std::string& file, const CDib* image, QSize size, const std::atomic<bool>* cancel) {
  if (size.width() < 1 || size.height() < 1) return QImage();
  CFastView view;  // one decoder per render
  view.SetCancel(cancel);
  const plat::Rect area{0, 0, size.width(), size.height()};
  // An image takes precedence over the file name. A null result tells the callers to keep the
  // picture they have.
  const int ok = image ? view.View(nullptr, nullptr, area, *image) : view.View(nullptr, nullptr, area, file.c_str());
  if (!ok || !view.Fitted().Adr()) return QImage();
  return SectionToImage(view.Fitted());
}

bool CHelpView::ShowFile(const char* path) {
  if (!path || !*path) return false;
  m_dib.reset();
  m_strFile = path;
  const QImage picture = Render(m_strFile, nullptr, CanvasSize(), nullptr);
  if (picture.isNull()) return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++generation_;  // a running render is older than this picture
    picture_ = picture;
  }
  canvas_->update();
  return true;
}

bool CHelpView::ShowImage(const CDib* image) {
  if (!image) {
    hide();
    m_dib.reset();
    return true;
  }
  // The copy frees the caller to change or delete its image, and shared ownership keeps it alive
  // for a worker after m_dib is replaced.
  auto copy = std::make_shared<CDib>();
  if (!image->Adr() || !copy->Copy(*image)) return false;
  m_dib = copy;
  m_strFile.clear();
  const QImage picture = Render(std::string(), m_dib.get(), CanvasSize(), nullptr);
  if (picture.isNull()) return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++generation_;
    picture_ = picture;
  }
  canvas_->update();
  return true;
}

QImage CHelpView::Picture() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return picture_;
}

bool CHelpView::Rendering() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& job : jobs_)
    if (!job->done) return true;
  return false;
}

void CHelpView::WaitForRenders() {
  std::vector<std::unique_ptr<Job>> jobs;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The renders are not cancelled here, so the newest can still deliver its picture before this
    // returns.
    jobs.swap(jobs_);
  }
  for (auto& job : jobs)
    if (job->thread.joinable()) job->thread.join();
}

void CHelpView::ReapFinished() {
  std::vector<std::unique_ptr<Job>> finished;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = jobs_.begin(); it != jobs_.end();) {
      if ((*it)->done) {
        finished.push_back(std::move(*it));
        it = jobs_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // These workers have already set done, their last step, so the joins hardly wait.
  for (auto& job : finished) job->thread.join();
}

void CHelpView::StartRender() {
  if (m_strFile.empty() && !m_dib) return;
  ReapFinished();
  auto job = std::make_unique<Job>();
  Job* raw = job.get();
  unsigned generation;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& old : jobs_) old->cancel = true;  // the older renders stop
    // If render 5 is still running when a resize starts 6, the late 5 no longer matches
    // generation_ and Deliver drops it.
    generation = ++generation_;
    jobs_.push_back(std::move(job));
  }
  ++renders_;
  // File name, image pointer and canvas size are copied here on the calling thread, so the worker
  // never reads those members or the widget. raw stays valid because the list owns the job until
  // its thread is joined.
  raw->thread = std::thread([this, raw, generation, file = m_strFile, image = m_dib, size = CanvasSize()] {
    const QImage picture = Render(file, image.get(), size, &raw->cancel);
    if (!picture.isNull() && !raw->cancel) Deliver(generation, picture);
    raw->done = true;
  });
}

void CHelpView::Deliver(unsigned generation, const QImage& picture) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Compared under the same lock that guards the write, so no newer picture can slip in between.
    if (generation != generation_) return;
    picture_ = picture;
  }
  // The destructor joins every render, so the pane outlives this call.
  QMetaObject::invokeMethod(canvas_, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

bool CHelpView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == canvas_) {
    if (event->type() == QEvent::Resize) {
      // The event still goes on to the canvas, and the old picture stays on show until the render
      // delivers.
      StartRender();
    } else if (event->type() == QEvent::Paint) {
      PaintCanvas();
      return true;
    }
  }
  return CDockPane::eventFilter(watched, event);
}

void CHelpView::PaintCanvas() {
  const QImage picture = Picture();
  QPainter p(canvas_);
  if (picture.isNull()) {
    p.fillRect(canvas_->rect(), Qt::black);
    return;
  }
  // A 200 x 200 picture on a 300 x 200 canvas lands at (50, 0), leaving two black strips 50 wide.
  // A picture larger than the canvas gets a negative offset and is clipped evenly.
  const QPoint at((canvas_->width() - picture.width()) / 2, (canvas_->height() - picture.height()) / 2);
  const QRect shown(at, picture.size());
  // Only the area outside the picture is filled, so the picture's own pixels are never black
  // first, which would flicker.
  const QRegion rest = QRegion(canvas_->rect()).subtracted(QRegion(shown));
  for (const QRect& r : rest) p.fillRect(r, Qt::black);
  p.drawImage(at, picture);
}
