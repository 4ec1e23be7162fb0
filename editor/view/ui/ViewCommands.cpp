#include "editor/view/ui/ViewCommands.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <memory>

#include "editor/browse/ui/ComputerList.h"
#include "editor/browse/ui/DiaShowDlg.h"
#include "editor/browse/ui/FileShellList.h"
#include "editor/browse/ImageCompose.h"
#include "editor/shell/ui/StatusPrompt.h"
#include "editor/shell/ui/CommandHandlers.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/shell/ui/WaitForMessage.h"
#include "editor/view/ui/StatusBarUpdate.h"
#include "editor/view/Clipboard.h"
#include "editor/view/Crop.h"
#include "editor/view/NewImageNames.h"
#include "editor/view/RedEye.h"
#include "editor/view/ViewModes.h"
#include "editor/view/ViewTransforms.h"
#include "editor/view/ui/ChildViewWidget.h"
#include "editor/view/ui/ImageInfo.h"
#include "editor/view/ui/LineTracker.h"
#include "editor/view/ui/SelTracker.h"
#include "editor/view/ui/ViewInput.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/Dib32Work.h"
#include "imagelib/ops/Paint32.h"
#include "imagelib/ui/SectionImage.h"

namespace {
// The status-bar lines while the command waits for the mouse.
constexpr int kRedEyeLinePrompt = 66927, kRedEyeCirclePrompt = 66928;


CQtWaitCursor g_wait;

ToolWorkerEnv WorkerEnv(CChildView& doc) {
  ToolWorkerEnv env;
  env.wait = &g_wait;
  env.refresh = [&doc] { doc.RefreshOrFit(); };
  env.refreshOrFit = [&doc] { doc.RefreshOrFit(); };
  return env;
}

CropEnv MakeCropEnv(CChildView& doc) {
  CropEnv env;
  env.worker = WorkerEnv(doc);
  env.store = doc.Services().settings;
  return env;
}

FreeRotateQuestion& FreeRotate() {
  static FreeRotateQuestion ask;
  return ask;
}

ProviderFormatsSource& ProviderFormats() {
  static ProviderFormatsSource source;
  return source;
}

// The file list's selection for the mixing.
class CListSelection : public IFileSelection {
 public:
  explicit CListSelection(CChildView& doc) : doc_(doc) {}
  std::vector<std::string> GetSelectedFiles() override {
    std::vector<std::string> paths;
    CComputerList* pane = GetComputerList();
    CFileShellList* list = pane ? pane->List() : nullptr;
    if (!list || !list->selectionModel()) return paths;
    QModelIndexList rows = list->selectionModel()->selectedIndexes();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows) {
      std::string path;
      if (list->GetItemPath(path, index.row())) paths.push_back(path);
    }
    return paths;
  }
  std::string GetCurrentFolder() override { return doc_.m_pBrowse ? doc_.m_pBrowse->CurrentFolder() : ""; }

 private:
  CChildView& doc_;
};

plat::Rect VisibleImage(CChildViewWidget& view) { return view.Document().m_Geom.GetImageRectOnScreen(); }

void ReleaseModeCapture(CChildViewWidget& view) {
  CViewRouter& router = view.Input().Router();
  if (router.m_bCaptured) view.Input().ReleaseCapture();
  router.m_bCaptured = false;
}

// The band starts where the button went down, however far the mouse has
// moved since.
QPoint PressPoint(const ViewEvent& e) { return {e.pos.x, e.pos.y}; }

// Left press in modes 2, 3 and 6.
class CCropMode : public IViewModeHandler {
 public:
  void OnModeLButtonDown(CChildView&, IViewActions& actions, const ViewEvent& e) override {
    auto* widget = dynamic_cast<CChildViewWidget*>(actions.Surface());
    if (widget) RunCrop(*widget, ViewCropState().m_dCropRatio, MakeCropEnv(widget->Document()), PressPoint(e));
  }
};
class CCopySelectionMode : public IViewModeHandler {
 public:
  void OnModeLButtonDown(CChildView&, IViewActions& actions, const ViewEvent& e) override {
    if (auto* widget = dynamic_cast<CChildViewWidget*>(actions.Surface())) RunCopySelection(*widget, PressPoint(e));
  }
};
class CLosslessMode : public IViewModeHandler {
 public:
  void OnModeLButtonDown(CChildView&, IViewActions& actions, const ViewEvent& e) override {
    auto* widget = dynamic_cast<CChildViewWidget*>(actions.Surface());
    if (widget) RunCutLossless(*widget, ViewCropState().m_dCropRatio, MakeCropEnv(widget->Document()), PressPoint(e));
  }
};

CChildViewWidget* ViewOf(CViewFrame& frame) {
  auto* widget = dynamic_cast<CChildViewWidget*>(frame.ViewWidget());
  return widget && widget->Document().HasImage() ? widget : nullptr;
}

// The ratio and photo-format commands.
void OnCropCommand(CViewFrame& frame, int id) {
  CChildViewWidget* widget = ViewOf(frame);
  if (!widget) return;
  CChildView& doc = widget->Document();
  CropState& state = ViewCropState();
  const double ratio = RatioForCommand(id);
  if (ratio >= 0) {
    state.m_dCropRatio = ratio;
  } else {
    std::unique_ptr<IProviderFormats> formats =
        ProviderFormats() ? ProviderFormats()(frame.Folders().KalveroIni()) : nullptr;
    if (!formats || !SelectPhotoFormat(id, frame.Settings().Provider, *formats, state, doc.m_strFormatName)) return;
  }
  state.m_bCtrlAtCommand = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
  if (state.m_bCtrlAtCommand) {
    RunCrop(*widget, state.m_dCropRatio, MakeCropEnv(doc));
    return;
  }
  widget->Input().Router().SetMode(viewmode::kCrop);
  widget->setFocus();
}

void OnTransformCommand(CViewFrame& frame, int id) {
  auto* widget = dynamic_cast<CChildViewWidget*>(frame.ViewWidget());
  if (!widget) return;
  CChildView& doc = widget->Document();
  const ToolWorkerEnv env = WorkerEnv(doc);
  switch (id) {
    case 32873: Rotate(doc, 90.0, frame.Settings(), env); return;
    case 32874: Rotate(doc, 270.0, frame.Settings(), env); return;
    case 32875: Rotate(doc, 180.0, frame.Settings(), env); return;
    case 32893: RunRotateFreely(*widget); return;
    case 32942: MirrorH(doc, env); return;
    case 32943: MirrorV(doc, env); return;
    case 32960: {
      CListSelection files(doc);
      DoMixImages(doc, files, env);
      return;
    }
    case 32944: DoWhiteBalanceAt(doc, g_LastImagePoint, env); return;
    case 32880: RunRedEye(*widget); return;
    case 32909: {
      CListSelection files(doc);
      const std::vector<std::string> paths = files.GetSelectedFiles();
      if (paths.empty()) return;
      CImageInfo info(paths[0].c_str(), widget, frame.Settings(), frame.Services().prompter,
                      frame.Folders().ProgramFolder(), &doc);
      if (info.Load()) info.exec();
      return;
    }
    default: return;
  }
}

void OnClipboardCommand(CViewFrame& frame, int id) {
  auto* widget = dynamic_cast<CChildViewWidget*>(frame.ViewWidget());
  IClipboard* clipboard = frame.Services().clipboard;
  if (!widget || !clipboard) return;
  CChildView& doc = widget->Document();
  switch (id) {
    case 32901: CopyImageToClipboard(*clipboard, doc.m_Image); return;
    case 32939:
      if (!doc.HasImage()) return;
      widget->Input().Router().SetMode(viewmode::kCopySelection);
      widget->setFocus();
      return;
    case 32940:
      if (doc.HasImage()) RunPaste(*widget);
      return;
    case 32941: {
      std::string folder = doc.m_pBrowse ? doc.m_pBrowse->CurrentFolder() : std::string();
      // The name is taken only when the clipboard holds an image.
      if (!UnpackImage(clipboard->GetDib())) return;
      if (ReplaceWithClipboard(*clipboard, doc, NextNewImagePath(folder))) doc.RefreshOrFit();
      return;
    }
    default: return;
  }
}

CCropMode g_cropMode;
CCopySelectionMode g_copyMode;
CLosslessMode g_losslessMode;

// The paste preview: the clipboard image drawn into the tracker's rectangle.
struct PastePreview {
  CChildViewWidget* view;
  CDib* clip;
};

void DrawPaste(QPainter& dc, const plat::Rect* rect, void* data) {
  auto* p = static_cast<PastePreview*>(data);
  const int w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (w <= 0 || h <= 0) return;
  const QRect target(rect->left, rect->top, w, h);
  if (p->clip->Bits() == 32) {
    CChildView& doc = p->view->Document();
    plat::Rect under = *rect;
    doc.m_Geom.ScreenToImage(under);
    doc.m_Geom.ClampToImage(under);
    CDib24Work ops24;
    CDib32Work ops32;
    std::unique_ptr<CDib> part = CopyImageRect(doc.m_Image, &under);
    std::unique_ptr<CDib> back = part ? ops24.Scale(*part, w, h, 0) : nullptr;
    std::unique_ptr<CDib> front = ops32.Scale(*p->clip, w, h, 0);
    CPaint32 paint;
    if (!back || !front || !paint.Init(*front) || !paint.AlphaBlt(*back, 0, 0, w, h, 0, 0)) return;
    dc.drawImage(target, SectionToImage(*back));
    return;
  }
  dc.drawImage(target, SectionToImage(*p->clip));
}

}  // namespace

int RunCrop(CChildViewWidget& view, double ratio, const CropEnv& env, std::optional<QPoint> start) {
  CChildView& doc = view.Document();
  CropState& state = ViewCropState();
  ReleaseModeCapture(view);
  doc.m_nMode = viewmode::kCrop;
  view.viewport()->repaint();
  const plat::Rect v = VisibleImage(view);
  CSelTracker tracker(view);
  tracker.m_dRatio = ratio;
  const unsigned mode = ratio != 0 ? unsigned(CSelTracker::ModeRatio) : 0u;
  if (state.m_bCtrlAtCommand) {
    tracker.m_rect = CtrlStartRect(v, ratio);
  } else if (!tracker.TrackRubberBand(&v, mode, start)) {
    EndCrop(doc, state, env);
    return 0;
  }
  tracker.m_nMarginDpi = FormatDpi(doc.m_Image.Width(), state.m_dFormatWidth);
  if (!tracker.Track(&v, mode)) {
    EndCrop(doc, state, env);
    return 0;
  }
  return ApplyCrop(doc, state, tracker.m_rect, tracker.m_bCtrlConfirm != 0, doc.Settings(), env);
}

int RunCutLossless(CChildViewWidget& view, double ratio, const CropEnv& env, std::optional<QPoint> start) {
  CChildView& doc = view.Document();
  ReleaseModeCapture(view);
  doc.m_nMode = viewmode::kLosslessCut;
  view.viewport()->repaint();
  const plat::Rect v = VisibleImage(view);
  CSelTracker tracker(view);
  tracker.m_dRatio = ratio;
  const unsigned mode = CSelTracker::ModeGrid | (ratio != 0 ? unsigned(CSelTracker::ModeRatio) : 0u);
  bool tracked = tracker.TrackRubberBand(&v, mode, start) != 0;
  if (tracked) {
    tracker.m_nMarginDpi = doc.m_Image.m_DpiX;
    tracked = tracker.Track(&v, mode) != 0;
  }
  if (!tracked) {
    doc.m_nMode = viewmode::kNormal;
    doc.RefreshOrFit();
    return 0;
  }
  return CutLosslessTracked(doc, tracker.m_rect, env);
}

int RunCopySelection(CChildViewWidget& view, std::optional<QPoint> start) {
  CChildView& doc = view.Document();
  IClipboard* clipboard = doc.Services().clipboard;
  ReleaseModeCapture(view);
  const plat::Rect v = VisibleImage(view);
  CSelTracker tracker(view);
  int ok = 0;
  if (clipboard && tracker.TrackRubberBand(&v, 0, start) && tracker.Track(&v, 0)) {
    g_wait.Begin();
    plat::Rect r = tracker.m_rect;
    doc.m_Geom.ScreenToImage(r);
    doc.m_Geom.ClampToImage(r);
    ok = CopyImagePartToClipboard(*clipboard, doc.m_Image, r);
    g_wait.End();
  }
  doc.m_nMode = viewmode::kNormal;
  view.UpdateCursor();
  view.viewport()->update();
  return ok;
}

int RunPaste(CChildViewWidget& view) {
  CChildView& doc = view.Document();
  IClipboard* clipboard = doc.Services().clipboard;
  doc.m_nMode = viewmode::kPaste;
  int ok = 0;
  std::unique_ptr<CDib> clip = clipboard ? LoadClipboardImage(*clipboard) : nullptr;
  if (clip) {
    const plat::Rect bounds = VisibleImage(view);
    CSelTracker tracker(view);
    tracker.m_rect = PasteStartRect(doc.m_Geom, clip->Width(), clip->Lines());
    tracker.m_dRatio = double(clip->Width()) / clip->Lines();
    PastePreview preview{&view, clip.get()};
    tracker.m_pfnDraw = &DrawPaste;
    tracker.m_pDrawData = &preview;
    view.viewport()->repaint();
    if (tracker.Track(&bounds, CSelTracker::ModeRatio | CSelTracker::ModeOwnerDraw)) {
      g_wait.Begin();
      plat::Rect r = tracker.m_rect;
      doc.m_Geom.ScreenToImage(r);
      ok = PasteIntoImage(doc, *clip, r);
      g_wait.End();
    }
  }
  doc.m_nMode = viewmode::kNormal;
  doc.RefreshOrFit();
  return ok;
}

int RunRedEye(CChildViewWidget& view) {
  CChildView& doc = view.Document();
  if (!doc.HasImage()) return 0;
  view.viewport()->repaint();
  int ok = 0;
  CStatusPrompt prompt(&view, kRedEyeLinePrompt);
  CLineTracker line(view);
  if (line.Track(nullptr)) {
    prompt.Show(kRedEyeCirclePrompt);
    const plat::Rect bounds = VisibleImage(view);
    CSelTracker tracker(view);
    tracker.m_rect = RedEyeSquare(line.m_ptStart, line.m_ptEnd);
    const unsigned mode = CSelTracker::ModeChord | CSelTracker::ModePlain;
    if (tracker.m_rect.right - tracker.m_rect.left >= tracker.m_sizeMin.cx &&
        tracker.m_rect.bottom - tracker.m_rect.top >= tracker.m_sizeMin.cy && tracker.Track(&bounds, mode)) {
      plat::Rect r = tracker.m_rect;
      doc.m_Geom.ScreenToImage(r);
      plat::Point c1 = tracker.m_ptChord1, c2 = tracker.m_ptChord2;
      const bool chord = !(c1 == plat::Point{0, 0} && c2 == plat::Point{0, 0});
      if (chord) {
        doc.m_Geom.ScreenToImage(c1);
        doc.m_Geom.ScreenToImage(c2);
      }
      ok = RemoveRedEye(doc, r, chord ? c1 : plat::Point{0, 0}, chord ? c2 : plat::Point{0, 0});
    }
  }
  doc.m_nMode = viewmode::kNormal;
  doc.RefreshOrFit();
  return ok;
}

namespace {

// Swallows the right releases sent to a widget while it lives.
class RightReleaseSink : public QObject {
 public:
  explicit RightReleaseSink(QWidget* w) : w_(w) { w_->installEventFilter(this); }
  ~RightReleaseSink() override { w_->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    return e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton;
  }

 private:
  QWidget* w_;
};

// The right release that confirmed the rotation, the user's own or the one
// the tool posted, belongs to it: the view opens no context menu for it.
void TakeConfirmingRelease(QWidget* port) {
  if (QGuiApplication::mouseButtons() & Qt::RightButton) {
    WaitForMessage(QEvent::MouseButtonRelease, nullptr, false);
    return;
  }
  RightReleaseSink sink(port);
  QCoreApplication::sendPostedEvents(port, QEvent::MouseButtonRelease);
}

}  // namespace

int RunRotateFreely(CChildViewWidget& view) {
  CChildView& doc = view.Document();
  if (!doc.HasImage()) return 0;
  view.viewport()->repaint();
  double angle = 0;
  if (!FreeRotate() || !FreeRotate()(view, angle)) return 0;
  TakeConfirmingRelease(view.viewport());
  return Rotate(doc, angle, doc.Settings(), WorkerEnv(doc));
}

void SetFreeRotateQuestion(FreeRotateQuestion ask) { FreeRotate() = std::move(ask); }

void SetProviderFormatsSource(ProviderFormatsSource source) { ProviderFormats() = std::move(source); }

std::unique_ptr<IProviderFormats> OpenProviderFormats(const std::string& iniPath) {
  return ProviderFormats() ? ProviderFormats()(iniPath) : nullptr;
}

void RegisterViewCommands() {
  RegisterFrameCommand<CViewFrame>("crop", &OnCropCommand);
  RegisterFrameCommand<CViewFrame>("transform", &OnTransformCommand);
  RegisterFrameCommand<CViewFrame>("clipboard", &OnClipboardCommand);
  CModelessRegistry& registry = CModelessRegistry::Instance();
  registry.RegisterMode(viewmode::kCrop, &g_cropMode);
  registry.RegisterMode(viewmode::kCopySelection, &g_copyMode);
  registry.RegisterMode(viewmode::kLosslessCut, &g_losslessMode);
  // The slide show counts as an open modeless tool while its window exists.
  CDiaShowDlg::SetOpenHook([](CDiaShowDlg* open) { CModelessRegistry::Instance().m_pSlideShow = open; });
  // Where the picture lies, which the tools clicked into it open beside.
  SetPictureAreaSource([]() -> QRect {
    const CViewFrame* frame = GetViewFrame();
    auto* view = frame ? qobject_cast<CChildViewWidget*>(frame->ViewWidget()) : nullptr;
    if (!view || !view->isVisible() || !view->Document().HasImage()) return QRect();
    const plat::Rect r = view->Document().ImageRectOnScreen();
    return QRect(view->viewport()->mapToGlobal(QPoint(r.left, r.top)), QSize(r.right - r.left, r.bottom - r.top));
  });
}

void BeginLosslessCut(CChildViewWidget& view) {
  CChildView& doc = view.Document();
  if (!doc.HasImage()) return;
  const QSize client = view.viewport()->size();
  if (doc.m_Image.Width() <= client.width() && doc.m_Image.Lines() <= client.height())
    doc.SetZoom(1.0);
  else
    doc.FitZoom();
  view.Relayout();
  view.Input().Router().SetMode(viewmode::kLosslessCut);
  view.setFocus();
}
