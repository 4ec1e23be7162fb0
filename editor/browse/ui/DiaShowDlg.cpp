/*
 * Lets the user build, store and play a list of slide paths in a modeless dialog, of which at most
 * one exists. m_Slides is the state shared by the list view, the drag and drop and the buttons; a
 * change to it shows once AddItems has reset the model. Open creates the dialog, OnInitDialog lays
 * out the controls and restores the settings, and OnDestroy writes them back. InsertIndex turns a
 * drop point into a place in the list, and playing hands the list to a separate program through a
 * file.
 */
#include "editor/browse/ui/DiaShowDlg.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "editor/shell/FileSelector.h"
#include "editor/browse/ShowBundleExport.h"
#include "editor/browse/SlideList.h"
#include "editor/browse/ui/ShowBundleAsk.h"
#include "editor/browse/ui/SlideListView.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DragLabel.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace {

CDiaShowDlg* g_Instance = nullptr;
CDiaShowDlg::OpenHook g_OpenHook = nullptr;
constexpr const char* kOptions = "Options";
constexpr const char* kProgram = "kvshow";
constexpr int kIdsListNotSaved = 66700;   // file
constexpr int kIdsListNotPlayed = 66701;  // file

int AtoI(const QLineEdit* edit) { return std::atoi(edit->text().toUtf8().constData()); }

}  // namespace

CDiaShowDlg* CDiaShowDlg::Instance() { return g_Instance; }

void CDiaShowDlg::SetOpenHook(OpenHook hook) { g_OpenHook = hook; }

// While a dialog exists it is returned as it is and the new context is ignored. The hook hears of
// a new window before it is shown.
CDiaShowDlg* CDiaShowDlg::Open(QWidget* parent, const Context& context) {
  if (!g_Instance) {
    // A dialog of its parent's window: the window manager keeps it above.
    g_Instance = new CDiaShowDlg(parent, context);
    if (g_OpenHook) g_OpenHook(g_Instance);
    g_Instance->show();
  }
  return g_Instance;
}

namespace {
constexpr int kInfoCaption = 66963;
}  // namespace

CDiaShowDlg::CDiaShowDlg(QWidget* parent, const Context& context)
    : CResizableDialog(parent, true),
      ctx_(context),
      model_(new CSlideListModel(m_Slides, this)),
      list_(new CSlideListView(this)),
      info_(new QLineEdit(this)),
      seconds_(new QLineEdit(this)),
      up_(new QToolButton(this)),
      down_(new QToolButton(this)),
      sharpen_(new QSlider(Qt::Horizontal, this)),
      sharpenText_(new QLineEdit(this)),
      load_(new QPushButton("Load", this)),
      save_(new QPushButton("Save", this)),
      play_(new QPushButton("Play", this)),
      writeCd_(new QPushButton("Create CD", this)) {
  // Closing the window deletes the object, so a plain pointer from Instance or Open is valid only
  // until then.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle("Dia-Show");
  SetControlId(list_, IDC_LIST);
  SetControlId(info_, IDC_INFO);
  SetControlId(seconds_, IDC_SECONDS);
  SetControlId(sharpen_, IDC_SHARPEN);
  SetControlId(sharpenText_, IDC_SHARPEN_TEXT);
  SetControlId(load_, IDC_LOAD);
  SetControlId(save_, IDC_SAVE);
  SetControlId(play_, IDC_PLAY);
  SetControlId(writeCd_, IDC_WRITE_CD);
  auto* spin = new QWidget(this);
  SetControlId(spin, IDC_SPIN);
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  up_->setParent(spin);
  down_->setParent(spin);
  up_->setGeometry(0, 0, 16, 11);
  down_->setGeometry(0, 11, 16, 11);
  spin->setFixedSize(16, 22);
  auto* secondsLabel = new QLabel("Seconds", this);
  auto* sharpenLabel = new QLabel("Sharpen", this);
  SetControlId(secondsLabel, IDC_SECONDS_LABEL);
  SetControlId(sharpenLabel, IDC_SHARPEN_LABEL);
  SetControlId(new QLabel("Description", this), kInfoCaption);
  seconds_->setFixedWidth(40);
  sharpenText_->setFixedWidth(40);
  sharpen_->setFixedWidth(140);
  info_->setReadOnly(true);
  sharpenText_->setReadOnly(true);
  DecorateButton(*writeCd_, 431);
  DecorateButton(*play_, 433);
  DecorateButton(*save_, 435);
  DecorateButton(*load_, 443);

  model_->label = [this](int i) { return Label(i, m_Slides[static_cast<size_t>(i)]); };
  model_->thumbnail = ctx_.thumbnail;
  list_->setModel(model_);
  list_->setIconSize(QSize(ctx_.thumbWidth, ctx_.thumbWidth));
  list_->beginDrag = [this](QPoint p) { OnBeginDrag(p); };
  // Without tracking, Qt sends mouse moves only while a button is held, and eventFilter would miss
  // plain hovering.
  list_->viewport()->setMouseTracking(true);
  list_->viewport()->installEventFilter(this);
  resize(620, 460);

  connect(load_, &QPushButton::clicked, this, &CDiaShowDlg::OnLoad);
  connect(save_, &QPushButton::clicked, this, &CDiaShowDlg::OnSave);
  connect(play_, &QPushButton::clicked, this, &CDiaShowDlg::OnPlay);
  connect(writeCd_, &QPushButton::clicked, this, &CDiaShowDlg::OnWriteCD);
  connect(up_, &QToolButton::clicked, this, [this] { OnSpinSeconds(1); });
  connect(down_, &QToolButton::clicked, this, [this] { OnSpinSeconds(-1); });
  // OnPlay and OnWriteCD read the text, not the slider, so the two must stay linked.
  connect(sharpen_, &QSlider::valueChanged, this, [this](int v) { sharpenText_->setText(QString::number(v)); });
  connect(list_, &QListView::doubleClicked, this, [this] {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !ctx_.imageInfo) return;
    ctx_.imageInfo(this, m_Slides[static_cast<size_t>(rows.front())]);
    activateWindow();
  });
}

// OnDestroy runs here if it has not run before, while the controls it reads still exist.
// g_Instance is cleared before the hook is called, so the hook already finds no open dialog.
CDiaShowDlg::~CDiaShowDlg() {
  if (!destroyed_) OnDestroy();
  if (g_Instance == this) {
    g_Instance = nullptr;
    if (g_OpenHook) g_OpenHook(nullptr);
  }
}

// Slide 2 with the path "/pics/sea.view.jpg" first gives "[3] sea.view.jpg", then loses the last
// suffix: "[3] sea.view". For a name without a dot lastIndexOf returns -1, and nothing is cut.
QString CDiaShowDlg::Label(int i, const std::string& path) {
  QString label = QString("[%1] %2").arg(i + 1).arg(QFileInfo(QString::fromStdString(path)).fileName());
  const int dot = label.lastIndexOf('.');
  if (dot > label.indexOf(']')) label.truncate(dot);
  return label;
}

bool CDiaShowDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
          << Item(kInfoCaption, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_INFO, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
      << Item(IDC_LIST, 0, 0, 0, -1, -1)
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
          << Item(IDC_LOAD, LAYOUT_ALIGN_LEFT, 0, 0, -1, -1)
          << Item(IDC_SAVE, LAYOUT_ALIGN_HCENTER | LAYOUT_ALIGN_VCENTER, 0, 0, -1, -1)
          << Item(IDC_PLAY, LAYOUT_ALIGN_HCENTER | LAYOUT_ALIGN_VCENTER, 0, 0, -1, -1)
          << Item(IDC_WRITE_CD, LAYOUT_ALIGN_RIGHT, 0, 0, -1, -1))
      << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
          << Item(IDC_SECONDS_LABEL, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_SPIN, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_SECONDS, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_SHARPEN_LABEL, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_SHARPEN, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
          << Item(IDC_SHARPEN_TEXT, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();
  if (ctx_.broadcast) ctx_.broadcast->Add(this);
  // The range has to come before the value: a new slider runs from 0 to 99 and would cut a stored
  // 128 to 99.
  sharpen_->setRange(0, 128);
  sharpen_->setPageStep(8);
  sharpen_->setSingleStep(1);
  plat::SettingsStore* s = ctx_.settings;
  const int delay = s ? s->GetInt(kOptions, "DiaShowTime", 4) : 4;
  seconds_->setText(QString::number(delay));
  sharpen_->setValue(s ? s->GetInt(kOptions, "DiaSharpen", 0) : 0);
  // Setting an unchanged value sends no valueChanged: a stored 0 equals the slider's start value,
  // and the text would stay empty without this line.
  sharpenText_->setText(QString::number(sharpen_->value()));
  // INT_MIN marks a key that was never written; 0 or a negative left edge can be a real position
  // when there are several screens.
  if (!s || s->GetInt(kOptions, "DiaShowLeft", INT_MIN) == INT_MIN) {  // first use: over the main window
    QTimer::singleShot(0, this, [this] { PlaceOverView(this) || CenterOnOwner(this); });
  } else {
    const QRect r = FramePlace(this);
    const int left = s->GetInt(kOptions, "DiaShowLeft", r.left());
    const int top = s->GetInt(kOptions, "DiaShowTop", r.top());
    // Right and bottom are left plus width and top plus height, not QRect::right() and bottom(),
    // which are one less: left 100 and width 620 are stored as 720, and 720 - 100 gives 620 again.
    const int right = s->GetInt(kOptions, "DiaShowRight", r.left() + r.width());
    const int bottom = s->GetInt(kOptions, "DiaShowBottom", r.top() + r.height());
    if (right > left && bottom > top) PlaceFrame(this, QRect(left, top, right - left, bottom - top), "DiaShow");
  }
  const QFontMetrics fm(list_->font());
  // Leaves room for the thumbnail, one line of text and 8 pixels: a thumbnail width of 160 and a
  // font height of 16 give cells of 168 by 184.
  list_->setGridSize(QSize(ctx_.thumbWidth + 8, ctx_.thumbWidth + fm.height() + 8));
  AddItems();
  return true;
}

// May be called before the destructor or from it; the flag makes a second call do nothing, so the
// settings are written once and the broadcast is left once.
void CDiaShowDlg::OnDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (ctx_.broadcast) ctx_.broadcast->Remove(this);
  if (plat::SettingsStore* s = ctx_.settings) {
    const QRect r = FramePlace(this);
    s->WriteInt(kOptions, "DiaShowLeft", r.left());
    s->WriteInt(kOptions, "DiaShowTop", r.top());
    s->WriteInt(kOptions, "DiaShowRight", r.left() + r.width());
    s->WriteInt(kOptions, "DiaShowBottom", r.top() + r.height());
    s->WriteInt(kOptions, "DiaShowTime", AtoI(seconds_));
    s->WriteInt(kOptions, "DiaSharpen", sharpen_->value());
  }
  CResizableDialog::OnDestroy();
}

void CDiaShowDlg::OnSize(int cx, int cy) {
  CResizableDialog::OnSize(cx, cy);
  if (list_) AddItems();
}

// Has to follow every change to m_Slides, since the reset makes the view read the rows again. A
// reset also loses the scroll position, so the first visible row is looked up before it.
void CDiaShowDlg::AddItems() {
  // The first item in view stays in view.
  int first = 0;
  for (int i = 0; i < model_->rowCount(); ++i) {
    if (list_->visualRect(model_->index(i, 0)).intersects(list_->viewport()->rect())) {
      first = i;
      break;
    }
  }
  list_->setUpdatesEnabled(false);
  model_->Reset();
  list_->setUpdatesEnabled(true);
  const int n = model_->rowCount();
  if (n > 0) {
    list_->scrollTo(model_->index(n - 1, 0));
    // The list may have become shorter: if row 12 was the first in view and 10 rows are left,
    // min(12, 9) scrolls to row 9.
    list_->scrollTo(model_->index(std::min(first, n - 1), 0), QAbstractItemView::PositionAtTop);
  }
}

// The centre of the cell decides the side: if row 3 has its centre at x 83, a drop at 82 gives 3
// (before it) and one at 83 gives 4 (after it).
int CDiaShowDlg::InsertIndex(QPoint p) const {
  const QModelIndex index = list_->indexAt(p);
  if (!index.isValid()) return -1;
  const QRect item = list_->visualRect(index);
  return p.x() < item.center().x() ? index.row() : index.row() + 1;
}

// Changes m_Slides only; the caller has to run AddItems to show the result.
void CDiaShowDlg::InsertAt(const std::vector<std::string>& paths, QPoint listPoint) {
  InsertSlides(m_Slides, InsertIndex(listPoint), paths);
}

void CDiaShowDlg::InsertAtCursor(const std::vector<std::string>& paths, bool noRefresh) {
  InsertAt(paths, list_->viewport()->mapFromGlobal(QCursor::pos()));
  if (!noRefresh) AddItems();
}

void CDiaShowDlg::GetInsertPoint(QPoint& point) const {
  const QModelIndex index = list_->indexAt(point);
  if (!index.isValid()) {
    point = QPoint(-1, -1);
    return;
  }
  const QRect item = list_->visualRect(index);
  // The line stands at an edge of the thumbnail, not of the cell. In a cell 168 wide from x 0 with
  // thumbWidth 160, the icon spans 3 to 162; a point left of 82 gives 3, any other gives 162.
  const int w = std::min(ctx_.thumbWidth, item.width());
  const QRect icon(item.center().x() - w / 2, item.top(), w, std::min(ctx_.thumbWidth, item.height()));
  const QPoint local(point.x() < icon.center().x() ? icon.left() : icon.right(), icon.center().y());
  point = list_->viewport()->mapToGlobal(local);
}

// Qt gives the selected indexes in no fixed order; after sorting, front() is the topmost slide and
// MoveSlides gets ascending rows.
std::vector<int> CDiaShowDlg::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& i : list_->selectionModel()->selectedIndexes()) rows.push_back(i.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CDiaShowDlg::OnBeginDrag(QPoint listPoint) {
  CDragLabel label;
  const QModelIndex index = list_->indexAt(listPoint);
  if (index.isValid() && ctx_.thumbnail) {
    const QImage thumb = ctx_.thumbnail(m_Slides[static_cast<size_t>(index.row())]);
    if (!thumb.isNull()) label.CreateFromImage(thumb);
  }
  label.dropTarget = list_->viewport();
  label.callback = [this](QPoint& p) { GetInsertPoint(p); };
  label.scrollWindow = list_;
  QPoint point = QCursor::pos();
  // point goes in as a screen position and is read again after the drag, so it must be mapped back
  // to list coordinates for the drop.
  QWidget* target = label.Drag(list_->viewport(), point);
  DropSelected(target, list_->viewport()->mapFromGlobal(point));
}

// A drop inside the list moves the slides; a drop on any other widget takes them out of the show,
// named by path instead of row.
void CDiaShowDlg::DropSelected(QWidget* target, QPoint listPoint) {
  if (!target) return;
  const std::vector<int> rows = SelectedRows();
  if (target == list_ || list_->isAncestorOf(target)) {
    MoveSlides(m_Slides, rows, InsertIndex(listPoint));
  } else {
    std::vector<std::string> paths;
    for (int r : rows) paths.push_back(m_Slides[static_cast<size_t>(r)]);
    RemoveSlides(m_Slides, paths);
  }
  AddItems();
}

// The step starts from the text in the field and ends within 1 to 30: 30 stays 30 on the up arrow,
// and an empty field counts as 0 and becomes 1 with either arrow.
void CDiaShowDlg::OnSpinSeconds(int step) {
  const int seconds = std::clamp(AtoI(seconds_) + step, 1, 30);
  seconds_->setText(QString::number(seconds));
}

void CDiaShowDlg::HoverAt(QPoint listPoint) {
  const QModelIndex index = list_->indexAt(listPoint);
  const int row = index.isValid() ? index.row() : -1;
  // The description is read only when the mouse reaches another row, not on each move. Row -1, no
  // slide under the mouse, clears the text.
  if (row == hovered_) return;
  std::string text;
  if (row >= 0) GetImageDescription(m_Slides[static_cast<size_t>(row)].c_str(), text);
  info_->setText(QString::fromStdString(text));
  hovered_ = row;
}

void CDiaShowDlg::OnSave() {
  if (m_Slides.empty() || !ctx_.files) return;
  plat::FileRequest request;
  request.title = KalveroStrings().Get(365);
  request.filters.push_back("Dia (*.dia)");
  request.save = true;
  std::vector<std::string> paths;
  if (!ctx_.files->ChooseFiles(request, &paths) || paths.empty()) return;
  std::string path = paths.front();
  if (QFileInfo(QString::fromStdString(path)).suffix().isEmpty()) path += ".dia";
  if (!WriteSlideList(path, m_Slides)) ReportWriteFailure(kIdsListNotSaved, path);
}

void CDiaShowDlg::ReportWriteFailure(int id, const std::string& path) {
  plat::MessageBox(ctx_.prompter, KalveroStrings().Format(id, {path}), "", plat::MB_OK | plat::MB_ICONERROR);
}

void CDiaShowDlg::OnLoad() {
  CFileSelector selector(ctx_.files);
  selector.SetFilter(".dia");
  selector.m_RecentKey = "RecentDiaDirs";
  selector.m_Title = KalveroStrings().Get(367);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return;
  if (ReadSlideList(selector.m_Result.front(), m_Slides)) AddItems();
}

// The player gets the slides through a file, so the list must be written before the process
// starts; if that fails, nothing is started.
void CDiaShowDlg::OnPlay() {
  if (!ctx_.folders) return;
  const std::string listPath = ctx_.folders->SlideShowList();
  if (!WriteSlideList(listPath, m_Slides)) {
    ReportWriteFailure(kIdsListNotPlayed, listPath);
    return;
  }
  const std::vector<int> rows = SelectedRows();
  // Only a single selected slide sets the start; with none or several the show begins at the
  // first. The index counts from 0, so the slide labelled [3] is passed as /i2.
  const int start = rows.size() == 1 ? rows.front() : 0;
  const QString folder = QString::fromStdString(ctx_.folders->ProgramFolder());
  const QStringList args{QString::fromStdString(listPath), QString("/t%1").arg(AtoI(seconds_)),
                         QString("/s%1").arg(AtoI(sharpenText_)), QString("/i%1").arg(start)};
  // Detached, so the player goes on running when the editor is closed.
  QProcess::startDetached(QDir(folder).filePath(kProgram), args, folder);
}

void CDiaShowDlg::OnWriteCD() {
  if (!ctx_.folders) return;
  CShowBundleAsk ask(this, ctx_.settings, ctx_.files, ctx_.prompter, ctx_.favorites);
  ShowExportContext job;
  job.prompter = ctx_.prompter;
  job.ask = &ask;
  job.wait = ctx_.wait;
  job.status = ctx_.status;
  job.programFolder = ctx_.folders->ProgramFolder();
  if (ctx_.currentFolder) job.startFolder = ctx_.currentFolder();
  WriteShowBundle(job, m_Slides, seconds_->text().toStdString(), sharpenText_->text().toStdString());
}

bool CDiaShowDlg::event(QEvent* e) {
  static const QEvent::Type newThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);
  if (e->type() == newThumbs) {
    // The slides themselves are unchanged, so a repaint is enough, and scroll position and
    // selection are kept.
    list_->viewport()->update();
    return true;
  }
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
    CHelpTopic(ctx_.help, "Extras.htm", "DiaShow");
    return true;
  }
  return CResizableDialog::event(e);
}

bool CDiaShowDlg::eventFilter(QObject* watched, QEvent* e) {
  // Only listens: the move still goes to the base class and on to the list.
  if (watched == list_->viewport() && e->type() == QEvent::MouseMove)
    HoverAt(static_cast<QMouseEvent*>(e)->position().toPoint());
  return CResizableDialog::eventFilter(watched, e);
}

// A QDialog answers Enter by pressing its default button, so Enter typed in the seconds field
// could set off a button; returning before the base class prevents that.
void CDiaShowDlg::keyPressEvent(QKeyEvent* e) {
  // Enter does nothing; Esc closes the window.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  // close() deletes the dialog through WA_DeleteOnClose, and the destructor then clears
  // g_Instance, so Open can build a new one.
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  CResizableDialog::keyPressEvent(e);
}
