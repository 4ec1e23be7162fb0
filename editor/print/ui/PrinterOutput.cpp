/*
 * Runs the layout editor window: menu ids go through OnCommand to the model or to a dialog, after
 * which the view and the caption are brought up to date. model_ holds the layout, view_ shows it,
 * and device_ and setup_ carry the printer that the page view and the print job share. Commands
 * that can change the page or the printer call Relayout and close the window when it fails. Open
 * publishes and shows the window only after Init succeeds. printing_ keeps a second job and a
 * close away while a running job processes events.
 */
#include "editor/print/ui/PrinterOutput.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <cstdio>

#include "editor/print/PrintJob.h"
#include "editor/print/ui/PosterPages.h"
#include "editor/print/ui/PrinterOutputDraw.h"
#include "editor/print/ui/PrinterOutputView.h"
#include "editor/print/ui/PrinterSettingsDialog.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "editor/tools_retouch/ui/GetLabeling.h"

namespace {

// Set by Open once Init has succeeded and cleared by the destructor; the window deletes itself on
// close, so nobody frees it through this pointer.
CPrinterOutput* g_Instance = nullptr;
constexpr int kRasterPrompt = 576;

struct MenuEntry {
  int id;
  const char* text;
  bool checkable;
};
constexpr MenuEntry kMenu[] = {
    {CPrinterOutputModel::ID_POSTER, "Poster settings", false},
    {CPrinterOutputModel::ID_DATE, "Insert date", true},
    {CPrinterOutputModel::ID_COPYRIGHT, "Insert copyright", true},
    {CPrinterOutputModel::ID_INSERT_TEXT, "Insert text", false},
    {CPrinterOutputModel::ID_PRINTER_SETTINGS, "Printer settings", false},
    {CPrinterOutputModel::ID_SAVE_LAYOUT, "Save printer layout", false},
    {CPrinterOutputModel::ID_LOAD_LAYOUT, "Load printer layout", false},
    {CPrinterOutputModel::ID_LANDSCAPE, "Landscape", true},
    {CPrinterOutputModel::ID_RASTER, "Raster", true},
    {CPrinterOutputModel::ID_PRINT, "Print", false},
    {CPrinterOutputModel::ID_ROTATE, "Rotate image", false},
    {CPrinterOutputModel::ID_CLONE, "Clone image", false},
    {CPrinterOutputModel::ID_EDIT_TEXT, "Edit text", false},
    {CPrinterOutputModel::ID_CENTER_H, "Center element horizontally", false},
    {CPrinterOutputModel::ID_CENTER_V, "Center element vertically", false},
    {CPrinterOutputModel::ID_REMOVE, "Remove element", false},
};

// "/a/b.prt" gives "/a"; a path without a slash gives an empty string.
std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

CPrinterOutput* CPrinterOutput::Instance() { return g_Instance; }

CPrinterOutput::CPrinterOutput(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
                               QWidget* viewWindow)
    : QWidget(viewWindow, kOwnedWindow),
      services_(services),
      folders_(folders),
      program_(program),
      viewWindow_(viewWindow),
      device_(services.settings, services.prompter),
      setup_(&device_) {
  // Qt carries this out with deleteLater, so a handler that calls close() still returns on a live
  // object.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Kalvero Printer-output"));
  SetHelpTopic(this, "Drucker.htm", "");
  model_ = std::make_unique<CPrinterOutputModel>(setup_, folders_.PrintTextFolder(), services_.prompter,
                                                 services_.settings, &text_);
  model_->hqPreview = program_.HQPPreview;
  model_->title = windowTitle().toStdString();
  view_ = new CPrinterOutputView(*model_, this);
  view_->onCaption = [this](const CPrintElement* e) { UpdateCaption(e); };
  // Files dropped together are all added at the same point, one after another.
  view_->onDrop = [this](const std::vector<std::string>& paths, QPoint at) {
    for (const std::string& p : paths) {
      const plat::Point pt{at.x(), at.y()};
      AddImage(p, &pt);
    }
  };
  view_->onMenu = [this](QPoint at, QPoint global) {
    // The model has to take in the click point before BuildMenu asks it which commands are enabled
    // and ticked.
    model_->MenuAt({at.x(), at.y()});
    Repaint();
    if (model_->menuOnElement) UpdateCaption(model_->Current());
    std::unique_ptr<QMenu> menu = BuildMenu();
    // exec answers null when the menu is dismissed; otherwise the action's data holds the id
    // BuildMenu stored.
    if (QAction* a = menu->exec(global)) OnCommand(a->data().toInt());
  };
  model_->Layout().SetPreviewCapture([this] { return ImageToDib(view_->Render()); });
}

CPrinterOutput::~CPrinterOutput() {
  model_.reset();  // the elements and their side files
  for (const std::string& f : tempFiles_) std::remove(f.c_str());
  // An editor deleted by Open after a failed Init was never stored here, hence the comparison.
  if (g_Instance == this) g_Instance = nullptr;
}

CPrinterOutput* CPrinterOutput::Open(const CServices& services, const CAppFolders& folders,
                                     const CProgramSettings& program, QWidget* viewWindow) {
  // A second call returns the window already open and ignores its arguments, viewWindow included.
  if (g_Instance) return g_Instance;
  auto* w = new CPrinterOutput(services, folders, program, viewWindow);
  if (!w->Init()) {
    delete w;
    return nullptr;
  }
  g_Instance = w;
  w->show();
  return w;
}

bool CPrinterOutput::Init() {
  const std::string prt = folders_.DefaultPrinterSetup();
  if (!setup_.Select(prt.c_str())) return false;
  SaveDefault();
  // The view's free part, the window's frame inside the screen's area.
  const QMargins frame = WindowFrame(this);
  QRect over = viewWindow_ ? FreeOfOtherWindows(this, QRect(viewWindow_->mapToGlobal(QPoint(0, 0)), viewWindow_->size()), viewWindow_)
                           : QRect(QPoint(), QSize(800, 600));
  if (const QScreen* s = viewWindow_ ? viewWindow_->screen() : screen())
    over = over.intersected(s->availableGeometry());
  // Relayout fits the page into this room every time, not into the window's current size, so
  // repeated fits start from the same measure. The floor applies per side: 194 x 362 left after
  // the frame becomes 200 x 362.
  box_ = over.size().shrunkBy(frame).expandedTo(QSize(200, 150));
  return Relayout();
}

void CPrinterOutput::SaveDefault() { model_->Layout().SaveLayout(folders_.DefaultPrinterSetup().c_str(), false); }

// Fits the page view into box_, then makes the window exactly as large as the view. The size has
// to be fixed before the outer rectangle is worked out from size(). On failure the window keeps
// its geometry and the caller closes it.
bool CPrinterOutput::Relayout() {
  if (!model_->Relayout(box_.width(), box_.height())) return false;
  view_->setGeometry(0, 0, model_->ViewW(), model_->ViewH());
  setFixedSize(model_->ViewW(), model_->ViewH());
  const QRect over = viewWindow_ ? FreeOfOtherWindows(this, QRect(viewWindow_->mapToGlobal(QPoint(0, 0)), viewWindow_->size()), viewWindow_)
                                 : (screen() ? screen()->availableGeometry() : QRect(0, 0, 800, 600));
  // PlaceAt gets the rectangle with the frame: a client area 600 wide between borders of 8 gives
  // 616, which is centred over the free part of the view window, or over the screen without one.
  QRect outer(QPoint(), size().grownBy(WindowFrame(this)));
  outer.moveCenter(over.center());
  PlaceAt(this, outer, viewWindow_);
  return true;
}

void CPrinterOutput::Repaint() { view_->update(); }

void CPrinterOutput::UpdateCaption(const CPrintElement* e) {
  setWindowTitle(QString::fromStdString(model_->Caption(e)));
}

bool CPrinterOutput::AddImage(const std::string& path, const plat::Point* point) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = model_->AddImage(path, CPrintElement::kImage, point);
  // Override cursors stack, so each set needs its restore, also on the way to a failure.
  QApplication::restoreOverrideCursor();
  if (!ok) return false;
  Repaint();
  UpdateCaption(model_->Current());
  return true;
}

// Refusals before the job starts (a job running, no printer, an empty layout, files that may not
// be replaced) give kNothing without a message from here. The sheet count goes to MayReplaceFiles
// because single printing can write one file per sheet.
CPrintJobRun::Result CPrinterOutput::Print() {
  if (printing_ || !device_.Printer()) return CPrintJobRun::kNothing;
  if (model_->Empty()) return CPrintJobRun::kNothing;
  if (!device_.MayReplaceFiles(program_.SinglePrint != 0, int(printjob::Sheets(model_->Layout()).size())))
    return CPrintJobRun::kNothing;
  printing_ = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Made once and used again by later jobs; CPrintJobDocs shows and hides it, and as a child it
  // goes with the window.
  if (!progress_) progress_ = new ProgressDialog(this);
  CPrintJobRun::Options o;
  o.singlePrint = program_.SinglePrint;
  o.cutterPrint = program_.CutterPrint;
  o.scalePrint = program_.ScalePrint;
  CPrintJobRun job(model_->Layout(), *device_.Printer(), o, progress_);
  job.afterBand = afterBand;
  const CPrintJobRun::Result r = job.Run();
  // The cursor and the flag go back before the message box, which waits for the user. kFailed
  // alone brings a message.
  QApplication::restoreOverrideCursor();
  printing_ = false;
  if (r == CPrintJobRun::kFailed)
    plat::MessageBox(services_.prompter, KalveroStrings().Format(kFailedMessage, {job.FailedSheet(), job.Error()}),
                     windowTitle().toStdString(), plat::MB_OK | plat::MB_ICONERROR);
  return r;
}

// Built anew for each popup, so the enabled and ticked states are those of the moment. Print is
// also disabled while a job runs, a state the model isn't asked about.
std::unique_ptr<QMenu> CPrinterOutput::BuildMenu() {
  auto menu = std::make_unique<QMenu>(this);
  for (const MenuEntry& m : kMenu) {
    QAction* a = menu->addAction(QString::fromUtf8(m.text));
    a->setData(m.id);
    a->setCheckable(m.checkable);
    a->setEnabled(model_->IsEnabled(m.id) && (m.id != CPrinterOutputModel::ID_PRINT || !printing_));
    if (m.checkable) a->setChecked(model_->IsChecked(m.id));
  }
  QMenu* formats = menu->addMenu(QStringLiteral("Predifined Formats"));
  for (const CPrinterOutputModel::Format& f : CPrinterOutputModel::kFormats) {
    QAction* a = formats->addAction(QString::fromUtf8(f.text));
    a->setData(f.command);
    a->setEnabled(model_->IsEnabled(f.command));
  }
  // The first format's state stands for the whole submenu.
  formats->setEnabled(model_->IsEnabled(CPrinterOutputModel::kFormats[0].command));
  return menu;
}

// Cases that return leave any repaint and caption to their handler; those that break share the two
// calls at the end. An id that is neither a case nor a format changes nothing in the model and
// just refreshes the window.
void CPrinterOutput::OnCommand(int id) {
  CPrinterOutputModel& m = *model_;
  switch (id) {
    case CPrinterOutputModel::ID_POSTER: return OnPosterSettings();
    case CPrinterOutputModel::ID_PRINTER_SETTINGS: return OnPrinterSettings();
    case CPrinterOutputModel::ID_LANDSCAPE: return OnLandscape();
    case CPrinterOutputModel::ID_SAVE_LAYOUT: return OnSaveLayout();
    case CPrinterOutputModel::ID_LOAD_LAYOUT: return OnLoadLayout();
    case CPrinterOutputModel::ID_INSERT_TEXT: return OnInsertText();
    case CPrinterOutputModel::ID_EDIT_TEXT: return OnEditText();
    case CPrinterOutputModel::ID_RASTER: return OnRaster();
    case CPrinterOutputModel::ID_PRINT: Print(); return;
    case CPrinterOutputModel::ID_DATE: m.ToggleFlag(CPrintElement::kDate); break;
    case CPrinterOutputModel::ID_COPYRIGHT: m.ToggleFlag(CPrintElement::kCopyright); break;
    case CPrinterOutputModel::ID_ROTATE: m.RotateElement(); break;
    case CPrinterOutputModel::ID_CLONE: m.CloneElement(); break;
    case CPrinterOutputModel::ID_CENTER_H: m.CenterHorizontally(); break;
    case CPrinterOutputModel::ID_CENTER_V: m.CenterVertically(); break;
    case CPrinterOutputModel::ID_REMOVE: m.RemoveCurrentElement(); break;
    default:
      for (const CPrinterOutputModel::Format& f : CPrinterOutputModel::kFormats)
        if (f.command == id) {
          QApplication::setOverrideCursor(Qt::WaitCursor);
          m.ApplyFormat(f.longMm, f.shortMm);
          QApplication::restoreOverrideCursor();
        }
      break;
  }
  Repaint();
  UpdateCaption(m.Current());
}

void CPrinterOutput::OnPosterSettings() {
  CPosterPages dlg(*model_, this);
  const bool ok = dlg.exec() == QDialog::Accepted;
  // The dialog works on the model itself while it is open, so the view is fitted again even when
  // it was left without OK; only OK also refits the elements.
  if (!Relayout()) return void(close());
  if (ok) model_->FitElementsToPage();
  UpdateCaption(nullptr);
  Repaint();
}

void CPrinterOutput::OnPrinterSettings() {
  // Select reads this file, so the present setup is written first: the choice starts from it, and
  // after a cancel it can be read back.
  SaveDefault();
  const std::string prt = folders_.DefaultPrinterSetup();
  if (!setup_.Select(prt.c_str())) {
    // Cancelled: the printer of before comes back without asking.
    device_.SetChooser([](QPrinter&) { return true; });
    setup_.Select(prt.c_str());
    // The chooser that always agrees must go again, or the next change of printer settings would
    // pass without asking.
    device_.SetChooser({});
    return;
  }
  if (!Relayout()) return void(close());
  SaveDefault();
  model_->FitElementsToPage();
  UpdateCaption(nullptr);
  Repaint();
}

void CPrinterOutput::OnLandscape() {
  model_->ToggleOrientation();
  if (!Relayout()) return void(close());
  // Comes after Relayout, so the elements are fitted to the turned page, and before the default is
  // saved.
  model_->FitElementsToPage();
  SaveDefault();
  UpdateCaption(nullptr);
  Repaint();
}

// The name "x" serves only to learn the folder where layouts lie. An empty result means the dialog
// was cancelled, and both callers then do nothing.
std::string CPrinterOutput::AskLayoutName() {
  PrinterSettingsDialog dlg(Folder(folders_.PrintLayoutFile("x")), services_.settings, services_.prompter, this);
  return dlg.exec() == QDialog::Accepted ? dlg.Name() : std::string();
}

// False covers a name that yields no path, a No to overwriting and a failed save alike. For
// "/a/b.prt" the question names "b.prt" and "/a".
bool CPrinterOutput::SaveLayoutAs(const std::string& name) {
  const std::string path = folders_.PrintLayoutFile(name);
  if (path.empty()) return false;
  if (QFileInfo::exists(QString::fromStdString(path))) {
    const size_t slash = path.rfind('/');
    const std::string q = KalveroStrings().Format(IDS_CONFIRM_OVERWRITE, {path.substr(slash + 1), path.substr(0, slash)});
    if (plat::MessageBox(services_.prompter, q, windowTitle().toStdString(), plat::MB_YESNO | plat::MB_ICONQUESTION) !=
        plat::IDYES)
      return false;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = model_->Layout().SaveLayout(path.c_str(), true);
  QApplication::restoreOverrideCursor();
  return ok;
}

bool CPrinterOutput::LoadLayoutNamed(const std::string& name) {
  const std::string path = folders_.PrintLayoutFile(name);
  if (path.empty()) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = model_->Layout().LoadLayout(path.c_str(), true);
  QApplication::restoreOverrideCursor();
  // Runs whatever LoadLayout answered, so the window follows the state the layout is in now; the
  // caller still gets the load's own result.
  if (!Relayout()) {
    close();
    return false;
  }
  UpdateCaption(model_->Current());
  Repaint();
  return ok;
}

void CPrinterOutput::OnSaveLayout() {
  const std::string name = AskLayoutName();
  if (!name.empty()) SaveLayoutAs(name);
}

void CPrinterOutput::OnLoadLayout() {
  const std::string name = AskLayoutName();
  if (!name.empty()) LoadLayoutNamed(name);
}

namespace {

// The text comes from the model's lines, not from values.text, which OnEditText fills as the
// starting text. CR LF stands between lines and not after the last: "a" and "b" give "a\r\nb".
LayoutTextValues FromLabel(const CLabelingModel& m) {
  LayoutTextValues v;
  for (size_t i = 0; i < m.lines.size(); ++i) v.text += (i ? "\r\n" : "") + m.lines[i];
  v.face = m.values.face;
  v.colour = m.values.colour;
  v.back = m.values.back;
  v.bold = m.values.bold, v.italic = m.values.italic, v.underline = m.values.underline;
  v.transparent = m.values.transparent;
  return v;
}

}  // namespace

void CPrinterOutput::OnInsertText() {
  CGetLabeling dlg(services_, program_, model_->lastImage, this);
  CLabelingModel& lm = dlg.Model();
  // A new text starts from the defaults of LabelValues, replacing whatever the dialog's
  // constructor put in the model.
  lm.useSettings = false;
  lm.values = LabelValues{};
  if (dlg.exec() != QDialog::Accepted) return;
  model_->InsertText(FromLabel(lm));
  Repaint();
  UpdateCaption(model_->Current());
}

void CPrinterOutput::OnEditText() {
  std::string text;
  // Current() is dereferenced next, so this relies on ReadText succeeding only when there is a
  // current element.
  if (!model_->ReadText(&text)) return;
  const CPrintElement& e = *model_->Current();
  CGetLabeling dlg(services_, program_, model_->lastImage, this);
  CLabelingModel& lm = dlg.Model();
  lm.useSettings = false;
  lm.values.text = text;
  lm.values.face = e.FontName;
  lm.values.colour = e.TColor;
  lm.values.back = e.BColor;
  lm.values.bold = e.Bold, lm.values.italic = e.Italic, lm.values.underline = e.Underline;
  lm.values.transparent = e.Transparent;
  if (dlg.exec() != QDialog::Accepted) return;
  // e was read only before the dialog ran; the change goes through the model, which finds its
  // element itself.
  model_->EditText(FromLabel(lm));
  Repaint();
  UpdateCaption(model_->Current());
}

void CPrinterOutput::OnRaster() {
  // The model calls back with its raster text, which is the field's starting value; it is
  // overwritten only on OK, and false reports a cancel.
  model_->OnRaster([this](std::string& text) {
    CGetTextInput dlg(kRasterPrompt, this);
    dlg.text = text;
    if (dlg.exec() != QDialog::Accepted) return false;
    text = dlg.text;
    return true;
  });
  Repaint();
}

void CPrinterOutput::closeEvent(QCloseEvent* e) {
  // Print is still on the stack with a job that uses this window's layout and progress window, so
  // a close, which would delete them, is refused until it returns.
  if (printing_) return e->ignore();
  e->accept();
}

void CPrinterOutput::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Goes through closeEvent, so Escape can't close the window during a job either.
    close();
    return;
  }
  // Return and Enter end here as handled, without reaching QWidget.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QWidget::keyPressEvent(e);
}
