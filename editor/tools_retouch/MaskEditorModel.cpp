/*
 * Drives mask editing on a view's image: finished figures collect in m_list, the one being drawn
 * sits in m_list.m_current, and a mask is rendered from the list on demand. Steps that make the
 * rendered mask stale clear m_bMaskValid, and MaskedPart renders again when it finds the flag
 * cleared. Finishing a figure pushes an undo state and then moves the points into the list; Step
 * later walks the undo store that m_nTool selects. Open installs the paint hook and changes two
 * view settings, which Close undoes, so the view and the port must outlive an open model.
 */
#include "editor/tools_retouch/MaskEditorModel.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "editor/shell/FileSelector.h"
#include "editor/shell/ImageHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/view/ChildView.h"
#include "editor/view/Clipboard.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ops/PixelRows.h"

namespace {
enum : int { IDS_SAVE_MASK_Q = 541, IDS_SAVE_MASK = 556, IDS_LOAD_MASK = 557 };
}  // namespace

CMaskEditorModel::CMaskEditorModel(CChildView& view, IMaskEditorView& port) : view_(view), port_(port) {
  m_list.SetTextRaster(nullptr);
}

// Without this Close, the registry and the view's paint hook could keep pointing into a destroyed
// model.
CMaskEditorModel::~CMaskEditorModel() {
  if (open_) Close();
}

const CServices& CMaskEditorModel::Services() const { return view_.Services(); }

int CMaskEditorModel::Open() {
  // Init comes first, so a failure returns before the settings or the registry are touched.
  if (!Init(view_.m_Image, &view_.m_PaintHook)) return 0;
  imageW_ = view_.m_Image.Width();
  imageH_ = view_.m_Image.Lines();
  CProgramSettings& s = view_.Settings();
  m_nSavedNiceMode = s.NiceMode;
  m_nSavedHQScreen = s.HQScreen;
  s.NiceMode = s.HQScreen = 0;
  CModelessRegistry::Instance().m_pMaskEdit = this;
  open_ = true;
  port_.RepaintAll(true);
  UpdateControls();
  return 1;
}

bool CMaskEditorModel::QueryClose() {
  if (!m_bUnsaved) return true;
  const int answer = plat::MessageBox(Services().prompter, KalveroStrings().Get(IDS_SAVE_MASK_Q), "Kalvero",
                                      plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION);
  if (answer == plat::IDCANCEL) return false;
  if (answer == plat::IDYES) SaveMaskAs();
  return true;
}

// Clearing open_ at the start turns a repeated call into a no-op, so the saved settings are
// written back once per Open.
void CMaskEditorModel::Close() {
  if (!open_) return;
  open_ = false;
  UpdateHint();
  Capture(false);
  CProgramSettings& s = view_.Settings();
  s.NiceMode = m_nSavedNiceMode;
  s.HQScreen = m_nSavedHQScreen;
  CModelessRegistry& r = CModelessRegistry::Instance();
  // The slot is cleared only while it still holds this model; an editor registered later keeps its
  // entry.
  if (r.m_pMaskEdit == this) r.m_pMaskEdit = nullptr;
  // The overlay goes with the list's hook.
  if (view_.m_PaintHook.data == &m_list) view_.m_PaintHook = PaintHookSlot{};
  port_.RepaintAll(true);
}

void CMaskEditorModel::OnImageChanged() {
  const int w = view_.m_Image.Width(), h = view_.m_Image.Lines();
  // An image of unchanged size keeps the tool, the figure being drawn and the current list.
  if (w == imageW_ && h == imageH_) return;
  imageW_ = w;
  imageH_ = h;
  // Points of a half-drawn figure or a drag belong to the old size.
  Capture(false);
  EmptyCurrent();
  m_nTool = kNoTool;
  m_nDragFigure = -1;
  m_list.Init(view_.m_Image, &view_.m_PaintHook);
  m_list.m_bMaskValid = 0;
  UpdateControls();
}

// Passes only real changes on to the port, so callers may release the capture without knowing
// whether it is held.
void CMaskEditorModel::Capture(bool on) {
  if (m_bCaptured == on) return;
  m_bCaptured = on;
  port_.SetCapture(on);
}

// Must run before the change it protects, because it stores the present state. The fill tool edits
// m_current rather than the list, so its state is wrapped as a one-figure array; with other tools
// the whole figure list is stored.
void CMaskEditorModel::PushUndo() {
  if (m_nTool == kFill) {
    CMaskFigureArray one;
    one.Append(m_list.m_current);
    m_undoFill.Push(one);
  } else {
    m_undoFigures.Push(m_list.m_figures);
  }
  UpdateControls();
}

bool CMaskEditorModel::CanUndo() const {
  return (m_nTool == kFill ? m_undoFill : m_undoFigures).UndoCount() > 0;
}
bool CMaskEditorModel::CanRedo() const {
  return (m_nTool == kFill ? m_undoFill : m_undoFigures).RedoCount() > 0;
}

void CMaskEditorModel::ChooseTool(int tool) {
  if (tool < kPolygon || tool > kFill) return;
  const bool wasHidden = !m_list.m_bShowFigures;
  if (tool == kFill) {
    // Each choice of the fill tool starts a fresh fill history, even when the area already built
    // is kept.
    m_undoFill.Clear();
    // An area being built survives; points of another kind are no runs.
    if (m_list.m_current.Kind() != kFigureArea) EmptyCurrent();
    m_nTool = kFill;
    m_list.m_current.type = kFigureArea;
    m_list.m_bShowFigures = 1;
    UpdateControls();
    if (wasHidden) port_.RepaintAll(false);
    return;
  }
  m_nTool = tool;
  EmptyCurrent();
  // Figure types are the tool numbers plus one: kPolygon (0) gives type 1, kIntensity (3) gives
  // type 4.
  m_list.m_current.type = uint32_t(tool + 1);
  m_list.m_bShowFigures = 1;
  UpdateControls();
  port_.RepaintAll(false);
}

// The figure being drawn is dropped before the dialog opens, so cancelling does not bring it back.
// With the tool set to kNoTool, the later PushUndo stores the figure list and not a fill area. An
// empty dialog function counts as Cancel.
int CMaskEditorModel::RangeCommand(bool hue, const std::function<bool(RangeWindow&)>& dialog) {
  Capture(false);
  EmptyCurrent();
  m_nTool = kNoTool;
  UpdateControls();
  port_.RepaintAll(false);
  RangeWindow window;
  window.hue = hue;
  const bool ok = dialog && dialog(window);
  // The dialog's detail preview wrote into the mask image.
  m_list.m_bMaskValid = 0;
  return ok ? AddRangeFigure(window) : 0;
}

int CMaskEditorModel::AddRangeFigure(const RangeWindow& window) {
  CDib* image = m_list.Image();
  if (!image || !image->Adr()) return 0;
  port_.Wait(true);
  int ok = 0;
  // The list's own mask image serves as scratch space here: the range is written into it, then
  // MaskToRuns turns it into the runs of m_current. That overwrites any rendered mask, hence the
  // cleared flag.
  if (RangeMaskInto(*image, window, m_list.m_mask)) {
    m_list.m_bMaskValid = 0;
    m_list.m_current.Empty();
    m_list.m_current.type = kFigureArea;
    if (m_list.MaskToRuns()) {
      FinishCurrent();
      ok = 1;
    }
  }
  // Reached on success and failure alike, so a partly built area never stays behind as the current
  // figure.
  EmptyCurrent();
  port_.Wait(false);
  return ok;
}

// The order matters: the undo state has to be taken without the new figure, and the bounding box
// has to be read before AppendCurrent swaps the points away.
void CMaskEditorModel::FinishCurrent() {
  PushUndo();
  plat::Rect box;
  m_list.m_current.points->GetBoundingRect(&box);
  AppendCurrent();
  RepaintImageRect(box);
  m_list.m_bMaskValid = 0;
  m_bUnsaved = 1;
}

void CMaskEditorModel::AppendCurrent() {
  // The points move into the list (an area may hold millions); the figure
  // being drawn keeps an empty list.
  CMaskFigure shell;
  // Only the type goes in with the shell, so Append copies no points. If Append fails, m_current
  // still owns its points.
  shell.type = m_list.m_current.type;
  if (!m_list.m_figures.Append(shell)) return;
  m_list.m_figures[m_list.m_figures.GetSize() - 1].points.swap(m_list.m_current.points);
}

void CMaskEditorModel::Step(bool redo) {
  auto step = redo ? &CMaskUndoStore::Redo : &CMaskUndoStore::Undo;
  if (m_nTool == kFill) {
    // The area being built as a one-figure list.
    CMaskFigureArray one;
    one.Append(m_list.m_current);
    // Only the points are copied back, so the type of the area being built stays. A failed step,
    // or a state that is not exactly one figure, leaves the area alone.
    if ((m_undoFill.*step)(one) && one.GetSize() == 1) m_list.m_current.points->Copy(*one[0].points);
  } else {
    (m_undoFigures.*step)(m_list.m_figures);
  }
  port_.RepaintAll(false);
  m_list.m_bMaskValid = 0;
  UpdateControls();
}

void CMaskEditorModel::SetInvert(bool on) {
  m_list.m_bInvert = on;
  port_.RepaintAll(false);
  m_list.m_bMaskValid = 0;
}

// m_bMaskValid is left as it is here, so toggling the display does not force a new render.
void CMaskEditorModel::SetShowFigures(bool on) {
  m_list.m_bShowFigures = on;
  port_.RepaintAll(false);
}

void CMaskEditorModel::SetSolid(bool on) {
  m_list.m_bSolid = on;
  port_.RepaintAll(false);
}

// Out-of-range positions are clamped, for example 300 to 256 and -5 to 0.
void CMaskEditorModel::SetBlurPos(int pos) {
  m_list.m_nBlur = std::clamp(pos, 0, 256);
  m_list.m_bMaskValid = 0;
}

bool CMaskEditorModel::SetBlurText(const std::string& text) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // The whole text must be a number: "12" passes, while "", "12px" and " 12" fail the first two
  // tests. "-1" and "257" parse but fail the range test.
  if (ec != std::errc() || ptr != end || v < 0 || v > 256) return false;
  SetBlurPos(v);
  return true;
}

std::unique_ptr<CDib> CMaskEditorModel::MaskedPart() {
  CDib* image = m_list.Image();
  if (!image || !image->Adr()) return nullptr;
  // The size test catches a paint mask that no longer fits the image even though the flag says
  // valid.
  if (!m_list.m_bMaskValid || m_list.m_paintMask.width != image->Width() ||
      m_list.m_paintMask.height != image->Lines()) {
    if (!m_list.Render()) return nullptr;
    m_list.m_bMaskValid = 1;
  }
  plat::Rect r;
  // The result is cropped to this rectangle; an empty one means there is nothing to copy.
  if (!m_list.m_paintMask.GetRect(&r) || r.right <= r.left || r.bottom <= r.top) return nullptr;
  rastel::PixelRows src;
  if (!rastel::GetRows(*image, 24, src)) return nullptr;
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::unique_ptr<CDib> out = rastel::NewImage(w, -h, 32);
  rastel::PixelRows dst;
  if (!out || !rastel::GetRows(*out, 32, dst)) return nullptr;
  for (int y = 0; y < h; ++y) {
    // Source and mask are addressed in image coordinates, the output from zero. For a rectangle
    // from (10, 20) to (30, 50) the output is 20 x 30, and its first pixel comes from source row
    // 20, byte 30. The colours are copied without being multiplied by the alpha.
    const uint8_t* s = src.Row(r.top + y) + 3 * r.left;
    const uint8_t* m = m_list.m_paintMask.Adr(r.left, r.top + y);
    uint8_t* d = dst.Row(y);
    for (int x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = m[x];
    }
  }
  return out;
}

// Returns the clipboard's outcome, except that a failed file save turns it into 0. Cancelling the
// file chooser keeps the clipboard's result, and saving is offered even if the clipboard step
// failed.
int CMaskEditorModel::CopyMasked(bool saveToo) {
  port_.Wait(true);
  std::unique_ptr<CDib> part = MaskedPart();
  int ok = 0;
  if (part && Services().clipboard) ok = Services().clipboard->SetDib(PackImage(*part)) ? 1 : 0;
  port_.Wait(false);
  if (!part || !saveToo || !Services().files) return ok;
  plat::FileRequest request;
  request.save = true;
  request.filters = {"*.bmp (*.bmp)"};
  request.extensions = {".bmp"};
  request.defaultExtension = ".bmp";
  std::vector<std::string> paths;
  if (!Services().files->ChooseFiles(request, &paths) || paths.empty()) return ok;
  std::string path = paths.front();
  const size_t slash = path.find_last_of('/');
  // Only a dot after the last slash counts as an extension: "/a.b/mask" becomes "/a.b/mask.bmp",
  // while "/a.b/mask.png" stays.
  if (path.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos) path += ".bmp";
  return part->SaveFile(path.c_str(), 0, 75) ? ok : 0;
}

int CMaskEditorModel::TakeBitmapMask(CDib& image) {
  if (!image.Adr() || !m_list.m_mask.Adr()) return 0;
  port_.Wait(true);
  std::unique_ptr<CDib> grey;
  CDib* g = &image;
  // Images of 8 bits or fewer go to the scaler as they are; deeper ones are turned to grey first,
  // by way of a 24-bit copy when they are not 24-bit already.
  if (image.Bits() > 8) {
    CDib24Work work;
    CDib as24;
    CDib* src = &image;
    if (image.Bits() != 24) {
      if (!as24.Copy(image) || !as24.Convert(24)) {
        port_.Wait(false);
        return 0;
      }
      src = &as24;
    }
    grey = work.Convert8Gray(*src);
    g = grey.get();
  }
  std::unique_ptr<CDib> scaled = g ? m_list.m_work8.HQScale(*g, m_list.m_mask.Width(), m_list.m_mask.Lines(), 0) : nullptr;
  port_.Wait(false);
  if (!scaled || !scaled->Adr()) return 0;
  // The pointer lets go of the image only after Replace has succeeded; on failure it still owns
  // the image and frees it.
  if (!m_list.m_bitmapMask.Replace(scaled.get())) return 0;
  scaled.release();
  m_list.m_bMaskValid = 0;
  if (onBitmap) onBitmap();
  return 1;
}

int CMaskEditorModel::LoadBitmapFile() {
  CFileSelector selector(Services().files);
  selector.SetFilter(".bmp|.dib|.jpg|.jps|.jpg|.jpeg|.png|.tif|.jp2");
  selector.m_RecentKey = "RecentMaskBitmapDirs";
  selector.m_MustExist = true;
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return 0;
  CDib loaded;
  if (!loaded.LoadFile(selector.m_Result.front().c_str())) return 0;
  return TakeBitmapMask(loaded);
}

int CMaskEditorModel::LoadBitmapClipboard() {
  IClipboard* clipboard = Services().clipboard;
  if (!clipboard) return 0;
  std::unique_ptr<CDib> clip = UnpackImage(clipboard->GetDib());
  return clip ? TakeBitmapMask(*clip) : 0;
}

void CMaskEditorModel::InvertBitmap() {
  if (!m_list.m_bitmapMask.Adr()) return;
  InvertDib(m_list.m_bitmapMask);
  m_list.m_bMaskValid = 0;
  if (onBitmap) onBitmap();
}

void CMaskEditorModel::RemoveBitmap() {
  m_list.m_bitmapMask.Exit();
  m_list.m_bMaskValid = 0;
  if (onBitmap) onBitmap();
}

namespace {
// The selector of the mask files, preset to "<image folder>/<name>_*.mkx".
CFileSelector MaskSelector(plat::FileChooser* chooser, const std::string& imagePath, int title, bool mustExist) {
  CFileSelector selector(chooser);
  selector.m_Title = KalveroStrings().Get(title);
  selector.SetFilter(".mkx");
  selector.m_RecentKey = "RecentMaskDirs";
  selector.m_MustExist = mustExist;
  if (!imagePath.empty()) {
    std::string stem = imagePath;
    const size_t slash = stem.find_last_of('/');
    const size_t dot = stem.find_last_of('.');
    // A dot inside a folder name is no extension: "/v1.2/cat" keeps its full text, while
    // "/pics/cat.jpg" gives "/pics/cat_*.mkx".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) stem.erase(dot);
    selector.SetPath(stem + "_*.mkx");
  }
  return selector;
}
}  // namespace

int CMaskEditorModel::SaveMaskAs() {
  if (m_list.m_figures.GetSize() == 0) return 0;
  CFileSelector selector = MaskSelector(Services().files, view_.m_szPath, IDS_SAVE_MASK, false);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return 0;
  return OnSaveMask(selector.m_Result.front());
}

int CMaskEditorModel::LoadMask() {
  // Asks about unsaved figures before the selector opens, since loading replaces them.
  if (!QueryClose()) return 0;
  CFileSelector selector = MaskSelector(Services().files, view_.m_szPath, IDS_LOAD_MASK, true);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return 0;
  if (!OnLoadMask(selector.m_Result.front())) return 0;
  port_.RepaintAll(false);
  m_list.m_bMaskValid = 0;
  // The stored states belong to the figures from before the load. Clearing them ahead of
  // UpdateControls lets the controls see an empty figure history.
  m_undoFigures.Clear();
  if (onBlur) onBlur();
  UpdateControls();
  return 1;
}
