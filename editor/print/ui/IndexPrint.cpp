/*
 * Shows the contact sheets and prints them from one common layout, computed on demand from the
 * printer's resolution. Preview, hit test and paper therefore use the same cells; the preview only
 * scales them to widget pixels. Open() runs Init(), which selects the printer, fits the window,
 * loads the options and lays out, and publishes the window only when that succeeds. Commands go
 * first to the model and then to the window's own switch. Relayout() afterwards brings scroll bar,
 * caption, buttons and preview in line with the model.
 */
#include "editor/print/ui/IndexPrint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "editor/print/ui/IndexHeadlines.h"
#include "editor/print/ui/IndexPreview.h"
#include "editor/print/ui/PrintJobDocs.h"
#include "editor/print/ui/PrinterOutputDraw.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/FontHeight.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/shell/ui/ProgressDialog.h"
#include "editor/tools_retouch/ui/GetFont.h"
#include "imagelib/ops/Dib24Work.h"

namespace {

// The published frame: set by Open() once Init() has succeeded, cleared by the destructor.
CIndexPrint* g_Index = nullptr;
constexpr int kTitle = 259;
constexpr int kDocName = 137;
constexpr int kThumbBox = 160;

struct Command {
  int id;
  const char* text;
  bool checkable;
};
// Toolbar 259 in its order (0: separator).
constexpr Command kToolbar[] = {
    {CIndexPrintModel::ID_MORE, "More columns", false},
    {CIndexPrintModel::ID_LESS, "Less columns", false},
    {CIndexPrintModel::ID_BORDER, "Draw border around image", true},
    {CIndexPrintModel::ID_SHARPEN, "Sharpen Images", true},
    {CIndexPrintModel::ID_HEADLINES, "Enter headlines", false},
    {CIndexPrintModel::ID_FONT, "Font", false},
    {CIndexPrintModel::ID_NAMES, "Show filenames", true},
    {CIndexPrintModel::ID_DATES, "Show file date", true},
    {CIndexPrintModel::ID_COMMENTS, "Show file comment", true},
    {CIndexPrintModel::ID_LANDSCAPE, "all images are in landscape-format", true},
    {0, nullptr, false},
    {CIndexPrintModel::ID_PRINT, "Print", false},
    {CIndexPrintModel::ID_SETUP, "Printer setup", false},
};

// Scales the edges, not width and height, so rectangles that share an edge on the page share it in
// pixels too: at scale 0.25, 0..105 and 105..210 become 0..26 and 26..52, without a gap. offsetY
// is in page units and comes off before scaling.
QRect Scaled(const plat::Rect& r, double sx, double sy, int offsetY) {
  const int l = int(r.left * sx), t = int((r.top - offsetY) * sy);
  return QRect(l, t, int(r.right * sx) - l, int((r.bottom - offsetY) * sy) - t);
}

QRect ToQRect(const plat::Rect& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The picture fitted into the thumbnail box, never enlarged and without a
// margin, as the file list's cache holds it: the preview fits it into its
// cell as the paper fits the picture.
std::unique_ptr<CDib> BoxThumbnail(const std::string& path) {
  int w = 0, h = 0;
  if (!CDib::GetSize(path.c_str(), w, h) || w <= 0 || h <= 0) return nullptr;
  CDib24Work work;
  plat::Rect r{0, 0, w, h};
  if (w > kThumbBox || h > kThumbBox) work.SymScale(w, h, kThumbBox, kThumbBox, &r);
  // For a 4000 x 10 picture the box scale of 0.04 leaves 0.4 pixels of height, so the max keeps
  // each side at 1 or more.
  return work.LoadSize(path.c_str(), std::max(1, r.right - r.left), std::max(1, r.bottom - r.top), 0xFFFFFF);
}

// Text wider than the rectangle ends in an ellipsis instead of running into the next cell. The
// width is measured with the painter's current font, so the font must be set before the call.
void DrawLine(QPainter& p, const QRect& r, const std::string& text, int flags) {
  const QString s = p.fontMetrics().elidedText(QString::fromStdString(text), Qt::ElideRight, r.width());
  p.drawText(r, flags | Qt::TextSingleLine, s);
}

}  // namespace

CIndexPrint* CIndexPrint::Instance() { return g_Index; }

// Only builds the widgets: no printer is selected yet, so sizes and layout wait for Init(). setup_
// gets the address of device_, which is declared before it and so is built earlier and destroyed
// later.
CIndexPrint::CIndexPrint(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
                         WindowBroadcast* broadcast, QWidget* viewWindow)
    : QMainWindow(viewWindow, kOwnedWindow),
      services_(services),
      folders_(folders),
      program_(program),
      broadcast_(broadcast),
      viewWindow_(viewWindow),
      device_(services.settings, services.prompter),
      setup_(&device_) {
  // Closing the window deletes it, so the destructor is the place where the options are saved and
  // the instance pointer is cleared.
  setAttribute(Qt::WA_DeleteOnClose);
  title_ = KalveroStrings().Get(kTitle);
  setWindowTitle(QString::fromStdString(title_));
  SetHelpTopic(this, "Indexdruck.htm", "");
  device_.SetHelpPage("Indexdruck.htm");
  thumbs = &BoxThumbnail;
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("259"));
  bar->setMovable(false);
  bar->setFloatable(false);
  addToolBar(Qt::TopToolBarArea, bar);
  for (const Command& c : kToolbar) {
    if (!c.id) {
      bar->addSeparator();
      continue;
    }
    QAction* a = bar->addAction(QString::fromUtf8(c.text));
    // A click toggles a checkable button by itself; UpdateActions() then sets the mark from the
    // model, whose state is the one that counts.
    a->setCheckable(c.checkable);
    connect(a, &QAction::triggered, this, [this, id = c.id] { OnCommand(id); });
    actions_.push_back({c.id, a});
  }
  auto* central = new QWidget(this);
  auto* row = new QHBoxLayout(central);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  preview_ = new CIndexPreview(*this, central);
  bar_ = new QScrollBar(Qt::Vertical, central);
  row->addWidget(preview_, 0, Qt::AlignLeft | Qt::AlignTop);
  row->addWidget(bar_);
  setCentralWidget(central);
  // Dragging the bar and ScrollTo() both arrive here, so scroll_ and the picture follow the bar
  // whatever moved it.
  connect(bar_, &QScrollBar::valueChanged, this, [this](int v) {
    scroll_ = v;
    preview_->update();
  });
  if (broadcast_) broadcast_->Add(this);
}

CIndexPrint::~CIndexPrint() {
  if (broadcast_) broadcast_->Remove(this);
  if (services_.settings) model_.SaveOptions(*services_.settings);
  if (g_Index == this) g_Index = nullptr;
}

CIndexPrint* CIndexPrint::Open(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
                               WindowBroadcast* broadcast, QWidget* viewWindow) {
  // A second call returns the open frame as it is and ignores the arguments.
  if (g_Index) return g_Index;
  auto* f = new CIndexPrint(services, folders, program, broadcast, viewWindow);
  if (!f->Init()) {
    // This window was never closed, so WA_DeleteOnClose does not free it.
    delete f;
    return nullptr;
  }
  g_Index = f;
  f->show();
  return f;
}

// The order matters: a printer must be selected before FitWindow() reads its sheet, and the
// options must be loaded before Relayout() computes the pages. False makes Open() discard the
// window.
bool CIndexPrint::Init() {
  const std::string prt = folders_.DefaultPrinterSetup();
  if (!setup_.Select(prt.c_str())) return false;
  // The choice is written before the window is fitted, so it is kept even when fitting fails and
  // no window opens.
  setup_.Save(prt.c_str());
  if (!FitWindow()) return false;
  model_.Load(services_.settings);
  Relayout();
  return true;
}

// Works on its arguments alone, without a window. Example: a free area of 1000 x 800, a toolbar of
// 400 x 40, a scroll bar of 16 and a 210 x 297 mm sheet leave 984 x 760 for the page. The height
// is the tighter limit, so the preview becomes 537 x 760 and the client area 553 x 800.
CIndexPrint::Fit CIndexPrint::FitOnScreen(const QRect& over, const QRect& screen, const QMargins& frame,
                                          QSize toolbar, int scrollW, int pageWmm, int pageHmm) {
  // The client area the screen leaves inside the window's frame.
  const QRect room = screen.marginsRemoved(frame);
  QRect area = over.isValid() ? over.intersected(room) : room;
  // A view that leaves less than 100 pixels either way is too small to show a page in, so the
  // whole room is taken instead.
  if (area.width() < 100 || area.height() < 100) area = room;
  const int availW = std::max(area.width() - scrollW, 50), availH = std::max(area.height() - toolbar.height(), 50);
  Fit f;
  // Compares pixels per millimetre both ways and fills the side with the smaller value; the other
  // side follows from the sheet's proportions.
  if (double(availH) / pageHmm > double(availW) / pageWmm) {
    f.preview = QSize(availW, int(int64_t(availW) * pageHmm / pageWmm));
  } else {
    f.preview = QSize(int(int64_t(availH) * pageWmm / pageHmm), availH);
  }
  // The toolbar whole, as far as the screen allows right of the view's left
  // edge: the window stays beside the panes left of the view (the file list
  // that files are dragged from); a longer toolbar shows its overflow arrow.
  const int beside = over.isValid() ? room.right() + 1 - area.left() : room.width();
  // QRect::right() is the last pixel inside, hence the + 1 above. With 553 pixels for page and
  // bar, a toolbar of 700 and 900 pixels beside, the window becomes 700 wide; with only 600
  // beside, it becomes 600.
  const int width = std::max(f.preview.width() + scrollW, std::min(toolbar.width(), beside));
  f.client = QRect(area.topLeft(), QSize(width, toolbar.height() + f.preview.height()));
  if (f.client.right() > room.right()) f.client.moveRight(room.right());
  if (f.client.bottom() > room.bottom()) f.client.moveBottom(room.bottom());
  // Left and top are clamped last, so a window larger than the room runs over at the right or
  // bottom and keeps its title bar and the start of the toolbar on the screen.
  f.client.moveTopLeft(QPoint(std::max(f.client.left(), room.left()), std::max(f.client.top(), room.top())));
  return f;
}

// Qt's geometry() is the client area and frameGeometry() includes the frame. Both are equal while
// a window has no frame yet, so equality counts as no answer and the next source is tried.
QMargins CIndexPrint::FrameMargins() const {
  const auto margins = [](const QWidget& w) {
    const QRect outer = w.frameGeometry(), inner = w.geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  };
  if (isVisible() && frameGeometry() != geometry()) return margins(*this);
  // Not framed yet: framed as the window manager framed the view's window,
  // else room for a title bar and borders.
  if (const QWidget* top = viewWindow_ ? viewWindow_->window() : nullptr;
      top && top->isVisible() && top->frameGeometry() != top->geometry())
    return margins(*top);
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return QMargins(4, title + 8, 4, 8);
}

// Runs in Init() and again after a printer change, since another sheet changes the preview's
// proportions. False comes before anything is moved: Init() then fails, and OnCommand() closes the
// window.
bool CIndexPrint::FitWindow() {
  // FitOnScreen() divides by both sheet sizes, so zero must stop here.
  if (!setup_.ReadDeviceCaps() || setup_.horzSize <= 0 || setup_.vertSize <= 0) return false;
  const QMargins frame = FrameMargins();
  // The window's frame, title bar included, lies on the view beside the
  // program's other windows: the client area inside it.
  const QRect over =
      viewWindow_ ? FreeOfOtherWindows(this, QRect(viewWindow_->mapToGlobal(QPoint(0, 0)), viewWindow_->size()), viewWindow_)
                        .marginsRemoved(frame)
                  : QRect();
  QScreen* screen = viewWindow_ ? viewWindow_->screen() : QGuiApplication::primaryScreen();
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  auto* toolbar = findChild<QToolBar*>();
  const Fit f = FitOnScreen(over, avail, frame, toolbar->sizeHint(), bar_->sizeHint().width(), setup_.horzSize,
                            setup_.vertSize);
  // The fixed size carries the sheet's proportions. DrawPreview() and HitTest() scale x and y
  // separately by the widget's size, so a preview that stretched with the window would distort the
  // pages.
  preview_->setFixedSize(f.preview);
  resize(f.client.size());
  PlaceAt(this, f.client.marginsAdded(frame), viewWindow_);  // a window's position is its frame's
  return true;
}

// Computed anew on each call and not stored, so a command or a printer change needs no
// invalidation. The pages lie below one another in one coordinate system, page n starting at n *
// H.
IndexLayout CIndexPrint::CurrentLayout() const { return model_.Layout(setup_.horzRes, setup_.vertRes); }

// Null for a command without a toolbar button, such as ID_REMOVE.
QAction* CIndexPrint::Action(int command) const {
  for (const auto& [id, a] : actions_)
    if (id == command) return a;
  return nullptr;
}

void CIndexPrint::UpdateActions() {
  for (const auto& [id, a] : actions_) {
    a->setEnabled(model_.IsEnabled(id));
    // setChecked() emits toggled, not triggered, so setting the mark does not run the command
    // again.
    if (a->isCheckable()) a->setChecked(model_.IsChecked(id));
  }
}

// Needed after a change to images, options or printer; nothing here watches the model.
void CIndexPrint::Relayout() {
  const IndexLayout l = CurrentLayout();
  // A single page fits the preview whole, so it is shown from its top.
  if (l.pages <= 1) scroll_ = 0;
  const int H = setup_.vertRes;
  bar_->blockSignals(true);
  // The range ends where the last page fills the view: H = 3000 and 3 pages give 0 to 6000.
  // Without pages the term is negative, and the max makes it 0.
  bar_->setRange(0, std::max(0, H * l.pages - 1 - H + 1));
  bar_->setPageStep(H);
  bar_->setSingleStep(1);
  bar_->setValue(scroll_);
  bar_->blockSignals(false);
  preview_->update();
  setWindowTitle(QString::fromStdString(model_.Caption(title_, l)));
  UpdateActions();
}

// Goes through the bar so that the position is clamped to its range; a change comes back by
// valueChanged, which sets scroll_ and repaints.
void CIndexPrint::ScrollTo(int pos) { bar_->setValue(pos); }

void CIndexPrint::AddImages(const std::vector<std::string>& paths) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  model_.AddImages(paths, thumbs);
  QApplication::restoreOverrideCursor();
  Relayout();
}

// Serves paper and preview alike; the caller has set font and pen. Paper passes scale 1 and page *
// H as offsetY, the preview its own scale and the scroll position. There may be fewer headlines
// than pages, hence the size check.
void CIndexPrint::DrawPage(QPainter& p, const IndexLayout& l, int page, double sx, double sy, int offsetY,
                           bool printing) {
  (void)printing;
  if (size_t(page) < model_.headlines.size() && !model_.headlines[size_t(page)].empty())
    DrawLine(p, Scaled(l.Headline(page), sx, sy, offsetY), model_.headlines[size_t(page)], Qt::AlignCenter);
  DrawLine(p, Scaled(l.PageNumber(page), sx, sy, offsetY), "  " + std::to_string(page + 1),
           Qt::AlignLeft | Qt::AlignVCenter);
}

// Composes the view in a white image and copies it to the widget in one step. All positions are
// computed in page units and pass through Scaled() with the scroll position as offset.
void CIndexPrint::DrawPreview(QPainter& painter, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  const IndexLayout l = CurrentLayout();
  if (l.W > 0 && l.H > 0) {
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double sx = double(size.width()) / l.W, sy = double(size.height()) / l.H;
    // T is the height of a text line in page units, and the font takes three quarters of it: T =
    // 80 at sy = 0.1 gives 6 pixels. Print() uses the same share, so the texts keep their
    // proportions on paper.
    p.setFont(MakeHeightFont(model_.font, std::max(1, int(l.T * sy * 3 / 4)), model_.bold, model_.italic,
                             model_.underline));
    p.setPen(ColorOf(model_.textColor));
    const int perPage = l.rowsPerPage * l.columns;
    const int n = l.lines;
    for (int page = 0; page < l.pages; ++page) {
      // Skips pages wholly above or below the view. With H = 5000 and scroll_ = 6000 the view
      // reaches to about 11000: page 0 ends at 5000 and is skipped, pages 1 and 2 are drawn in
      // part, page 3 starts at 15000 and is skipped.
      if ((page + 1) * l.H <= scroll_ || page * l.H >= scroll_ + int(size.height() / sy) + 1) continue;
      p.setPen(ColorOf(model_.textColor));
      DrawPage(p, l, page, sx, sy, scroll_, false);
      // Images fill the pages in list order: with 12 cells a page, page 1 takes images 12 to 23,
      // and the last page stops at the image count.
      for (int i = page * perPage; i < std::min(int(model_.images.size()), (page + 1) * perPage); ++i) {
        const CIndexPrintModel::Image& im = model_.images[size_t(i)];
        const QRect cell = Scaled(l.CellOf(i), sx, sy, scroll_);
        if (im.thumbnail && im.thumbnail->Width() > 0) {
          // Placed as the paper places the picture, the thumbnail's bars left out.
          const plat::Rect part = CIndexPrintModel::ThumbPart(im);
          // The placement takes the picture's full size where it is known, as Print() does;
          // otherwise the thumbnail's own size serves for the proportions.
          const int w = im.width > 0 ? im.width : part.right - part.left;
          const int h = im.width > 0 ? im.height : part.bottom - part.top;
          const QRect at = Scaled(model_.PicturePlace(l, i, w, h), sx, sy, scroll_);
          p.drawImage(at, DibToImage(*im.thumbnail), ToQRect(part));
        }
        if (model_.border) {
          p.setPen(QPen(Qt::black, 0));
          p.setBrush(Qt::NoBrush);
          // drawRect() with a thin pen reaches one pixel beyond width and height, so the rectangle
          // is made 1 smaller to stay inside the cell.
          p.drawRect(cell.adjusted(0, 0, -1, -1));
        }
        if (im.selected) {
          p.setPen(QPen(QApplication::palette().color(QPalette::Highlight), 0));
          for (int x = cell.left(); x < cell.right(); x += 4) p.drawLine(x, cell.top(), x, cell.bottom());
          for (int y = cell.top(); y < cell.bottom(); y += 4) p.drawLine(cell.left(), y, cell.right(), y);
        }
        p.setPen(ColorOf(model_.textColor));
        const std::vector<std::string> lines = model_.TextLines(i);
        const double lineH = l.T * sy;
        for (size_t k = 0; k < lines.size(); ++k) {
          // The texts stand at the cell's foot, line k starting n - k line heights above its end.
          // With n = 3, lineH = 10 and a cell ending at 200 the tops are 170, 180 and 190. If
          // there are fewer texts than n, the lowest lines stay empty.
          const int top = int(cell.bottom() + 1 - (n - int(k)) * lineH);
          DrawLine(p, QRect(cell.left(), top, cell.width(), int(lineH)), lines[k], Qt::AlignCenter);
        }
      }
    }
  }
  painter.drawImage(0, 0, img);
}

// Reverses the preview's scaling and then adds the scroll position. With a 500 x 700 preview of a
// 5000 x 7000 page scrolled to 7000, a press at (100, 50) becomes (1000, 7500), which lies on page
// 1, counted from 0.
void CIndexPrint::HitTest(bool ctrl, int x, int y) {
  const IndexLayout l = CurrentLayout();
  if (preview_->width() <= 0 || preview_->height() <= 0) return;
  const int px = int(int64_t(x) * l.W / preview_->width());
  const int py = int(int64_t(y) * l.H / preview_->height()) + scroll_;
  if (model_.Click(l.HitTest(px, py), ctrl)) Relayout();
}

// Built for each request, so the enabled states are those of the moment. The caller owns the menu
// and must keep it until exec() has returned; deleting it also takes it off its parent, so the
// window does not delete it again.
std::unique_ptr<QMenu> CIndexPrint::BuildContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const std::pair<int, const char*> entries[] = {{CIndexPrintModel::ID_REMOVE, "Remove selected images"},
                                                 {CIndexPrintModel::ID_PRINT, "Print"},
                                                 {CIndexPrintModel::ID_SETUP, "Printer setup"}};
  for (const auto& [id, text] : entries) {
    QAction* a = menu->addAction(QString::fromUtf8(text));
    a->setEnabled(model_.IsEnabled(id));
    connect(a, &QAction::triggered, this, [this, id = id] { OnCommand(id); });
  }
  return menu;
}

// Toolbar and context menu both end here. The model is asked first; true means that only a new
// layout is left to do. What it declines goes to the switch, which holds the dialogs and the
// printing.
void CIndexPrint::OnCommand(int command) {
  if (model_.OnCommand(command)) return Relayout();
  switch (command) {
    case CIndexPrintModel::ID_HEADLINES: {
      CIndexHeadlines dlg(model_.headlines, this);
      if (dlg.exec() == QDialog::Accepted) model_.headlines = dlg.Lines();
      return Relayout();
    }
    case CIndexPrintModel::ID_FONT: {
      CGetFont dlg(this);
      // v refers into the dialog, so it carries the values in and, after OK, the edited ones out.
      // Cancel leaves the model untouched.
      FontValues& v = dlg.Model().values;
      v.face = model_.font;
      v.colour = model_.textColor;
      v.bold = model_.bold, v.italic = model_.italic, v.underline = model_.underline;
      v.size = model_.textSize;
      if (dlg.exec() != QDialog::Accepted) return;
      model_.font = v.face;
      model_.textColor = v.colour;
      model_.bold = v.bold, model_.italic = v.italic, model_.underline = v.underline;
      model_.textSize = v.size;
      if (services_.settings) model_.SaveFont(*services_.settings);
      return Relayout();
    }
    case CIndexPrintModel::ID_PRINT: Print(); return;
    case CIndexPrintModel::ID_SETUP: {
      const std::string prt = folders_.DefaultPrinterSetup();
      setup_.Save(prt.c_str());
      if (!setup_.Select(prt.c_str())) {
        // After a failed selection this chooser accepts at once, so Select() takes up the setup
        // just saved without asking again. The empty chooser then removes it.
        device_.SetChooser([](QPrinter&) { return true; });
        setup_.Select(prt.c_str());
        device_.SetChooser({});
        return;
      }
      if (!FitWindow()) return void(close());
      // The new setup is written only after the window could be fitted to its sheet.
      setup_.Save(prt.c_str());
      return Relayout();
    }
    default: return;
  }
}

// Loads each picture again from its file, one at a time, because the thumbnails are too coarse for
// paper. kNothing means that no job was started: no printer, no images, no pages, or files that
// may not be replaced. Cancel and failure both abort the job, but only a failure shows a message.
CIndexPrint::Result CIndexPrint::Print() {
  QPrinter* printer = device_.Printer();
  if (!printer || model_.images.empty()) return kNothing;
  const IndexLayout l = CurrentLayout();
  if (l.pages <= 0) return kNothing;
  if (!device_.MayReplaceFiles(program_.SinglePrint != 0, l.pages)) return kNothing;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Made at the first print and used again for later ones; as a child it goes with the window.
  if (!progress_) progress_ = new ProgressDialog(this);
  std::string error;
  int failedPage = 0;
  bool cancelled = false;
  {
    // The block ends the life of docs before the cursor is restored and the message box opens.
    CPrintJobDocs docs(*printer, progress_, program_.SinglePrint != 0, l.pages,
                       QString::fromStdString(KalveroStrings().Get(kDocName)), int64_t(model_.images.size()));
    progress_->setWindowTitle(QString::fromStdString(title_));
    QPainter& p = docs.Painter();
    CDib24Work work;
    const int perPage = l.rowsPerPage * l.columns;
    for (int page = 0; page < l.pages && error.empty() && !cancelled; ++page) {
      if (!docs.BeginSheet(page + 1, l.W, l.H)) {
        failedPage = page + 1, error = docs.FileFailure("the page could not be started");
        break;
      }
      p.setFont(MakeHeightFont(model_.font, std::max(1, l.T * 3 / 4), model_.bold, model_.italic, model_.underline));
      p.setPen(ColorOf(model_.textColor));
      // page * H takes off the page's place in the stack: with H = 7000, page 2 is drawn from 0
      // instead of 14000.
      DrawPage(p, l, page, 1.0, 1.0, page * l.H, true);
      for (int i = page * perPage; i < std::min(int(model_.images.size()), (page + 1) * perPage); ++i) {
        // False stands for Cancel or a printer error. Only the error sets a text; the break leaves
        // the picture loop, and the check after it leaves the page loop.
        if (!docs.GoOn()) {
          cancelled = docs.Cancelled();
          if (!cancelled) failedPage = page + 1, error = "the printer reported an error";
          break;
        }
        const std::string& path = model_.images[size_t(i)].path;
        docs.ShowFile(path);
        const QRect cell = Scaled(l.CellOf(i), 1, 1, page * l.H);
        CDib pic;
        // A picture that cannot be loaded or converted leaves its cell empty, without border and
        // texts, and the job goes on.
        if (pic.LoadFile(path.c_str()) && (pic.Bits() == 24 || pic.Convert(24)) && pic.Width() > 0) {
          const QRect at = Scaled(model_.PicturePlace(l, i, pic.Width(), pic.Lines()), 1, 1, page * l.H);
          std::unique_ptr<CDib> scaled = work.HQScale(pic, at.width(), at.height(), 0);
          pic.Exit();
          if (scaled && model_.sharpen == CIndexPrintModel::kSharpen) {
            // Without a result from UnsharpMask() the unsharpened picture is printed.
            if (std::unique_ptr<CDib> sharp = work.UnsharpMask(*scaled, CIndexPrintModel::kSharpen, nullptr))
              scaled = std::move(sharp);
          }
          // The picture already has the size of its place in page units, so it is drawn by its
          // corner and not scaled a second time.
          if (scaled) p.drawImage(at.topLeft(), DibToImage(*scaled));
          if (model_.border) {
            p.setPen(QPen(Qt::black, 0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(cell.adjusted(0, 0, -1, -1));
          }
          p.setPen(ColorOf(model_.textColor));
          const std::vector<std::string> lines = model_.TextLines(i);
          for (size_t k = 0; k < lines.size(); ++k) {
            const int top = cell.bottom() + 1 - (l.lines - int(k)) * l.T;
            DrawLine(p, QRect(cell.left(), top, cell.width(), l.T), lines[k], Qt::AlignCenter);
          }
        }
        // Counts pictures that could not be loaded too, so the steps reach the total passed to
        // docs.
        docs.Step();
        if (afterPicture) afterPicture();
      }
      // A sheet broken off is not ended; Abort() below gives up the whole job.
      if (!error.empty() || cancelled) break;
      if (!docs.EndSheet()) failedPage = page + 1, error = docs.FileFailure("the page could not be finished");
    }
    // Reached without an error only when the sheets were ended, so a failure here is reported with
    // the last page's number.
    if (error.empty() && !cancelled && !docs.Finish()) failedPage = l.pages, error = docs.FileFailure("the document could not be finished");
    if (!error.empty() || cancelled) docs.Abort();
  }
  QApplication::restoreOverrideCursor();
  if (cancelled) return kCancelled;
  if (error.empty()) return kDone;
  plat::MessageBox(services_.prompter, KalveroStrings().Format(kFailedMessage, {failedPage, error}), title_,
                   plat::MB_OK | plat::MB_ICONERROR);
  return kFailed;
}

void CIndexPrint::closeEvent(QCloseEvent* e) { e->accept(); }

// F1 without a help service, and Escape with a modifier, go on to the base class.
void CIndexPrint::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1 && services_.help) {
    services_.help->ShowTopic("Indexdruck.htm", "");
    return;
  }
  if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QMainWindow::keyPressEvent(e);
}

bool CIndexPrint::event(QEvent* e) {
  // The message type is registered at run time, so it is compared here and cannot be a case label.
  // The images already in the index then ask thumbs again.
  if (e->type() == WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs)) {
    model_.RefreshThumbs(thumbs);
    Relayout();
    return true;
  }
  return QMainWindow::event(e);
}

