#include "editor/automation/ui/BatchDialog.h"

#include <QBitmap>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "editor/automation/MacroFiles.h"
#include "editor/automation/SelectedFiles.h"
#include "editor/automation/ui/BatchExifPage.h"
#include "editor/automation/ui/BatchNamePage.h"
#include "editor/automation/ui/BatchStepsPage.h"
#include "editor/shell/FileSelector.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/AskAllDlg.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ChildView.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"

namespace {
QString Text(int id) { return QString::fromStdString(KalveroStrings().Get(id)); }

QPushButton* Button(QWidget* parent, const QString& text, int id, int bitmap) {
  auto* b = new QPushButton(text, parent);
  SetControlId(b, id);
  if (bitmap) DecorateButton(*b, bitmap);
  return b;
}

const char kRecentKey[] = "RecentBatchDirs";
}  // namespace

QIcon StepIcon(int code) {
  static const QPixmap strip = [] {
    QPixmap p(QStringLiteral(":/kalvero/295"));
    if (!p.isNull()) p.setMask(p.createMaskFromColor(QColor(0xC0, 0xC0, 0xC0)));
    return p;
  }();
  if (strip.isNull() || code < 0 || code * 16 >= strip.width()) return QIcon();
  return QIcon(strip.copy(code * 16, 0, 16, 16));
}

CBatchDialog::CBatchDialog(QWidget* parent, BatchDialogEnv env)
    : QDialog(parent),
      env_(std::move(env)),
      listWidget_(new QListWidget(this)),
      dest_(new QLineEdit(this)),
      quality_(new QLineEdit(this)),
      slider_(new CPaintedSliderCtrl(Qt::Horizontal, this)),
      tabs_(new QTabWidget(this)),
      progress_(new QLabel(this)) {
  setWindowTitle(tr("Batch processing"));
  // The open image is kept as the undo entry the closing takes back.
  if (env_.view && env_.view->HasImage())
    opened_ = env_.view->m_Undo.Push(env_.view->m_Image, nullptr, kUndoText) != 0;

  SetControlId(listWidget_, IDC_LIST);
  listWidget_->setViewMode(QListView::ListMode);
  listWidget_->setSelectionMode(QAbstractItemView::SingleSelection);
  listWidget_->setIconSize(QSize(16, 16));
  QPalette pal = listWidget_->palette();
  pal.setColor(QPalette::Base, palette().color(QPalette::Button));
  listWidget_->setPalette(pal);

  auto* up = Button(this, tr("Up"), IDC_UP, 310);
  auto* down = Button(this, tr("Down"), IDC_DOWN, 312);
  auto* del = Button(this, tr("Delete"), IDC_DELETE, 210);
  auto* load = Button(this, tr("Load"), IDC_LOAD, 237);
  auto* save = Button(this, tr("Save"), IDC_SAVE, 238);
  auto* macro = Button(this, tr("Save as macro"), IDC_MACRO, 0);
  DecorateButtonFromCommand(*macro, 33284);
  auto* browse = Button(this, QStringLiteral("..."), IDC_BROWSE, 0);
  auto* execute = Button(this, tr("Execute"), 1, 186);
  auto* cancel = Button(this, tr("Cancel"), 2, 188);
  cancel_ = cancel;
  for (QPushButton* b : {up, down, del}) b->installEventFilter(this);
  SetControlId(dest_, IDC_DEST);
  SetControlId(quality_, IDC_QUALITY);
  SetControlId(slider_, IDC_SLIDER);
  SetControlId(tabs_, IDC_TABS);

  stepsPage_ = new CBatchStepsPage(*this, tabs_);
  namePage_ = new CBatchNamePage(*this, tabs_);
  exifPage_ = new CBatchExifPage(*this, tabs_);
  tabs_->addTab(stepsPage_, Text(328));
  tabs_->addTab(namePage_, Text(330));
  tabs_->addTab(exifPage_, Text(332));
  tabs_->tabBar()->setMovable(false);
  tabs_->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));

  const int q = env_.settings ? env_.settings->JPEGQual : 97;
  slider_->setRange(0, 100);
  slider_->setPageStep(1);
  slider_->setSingleStep(1);
  slider_->setTickInterval(8);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->SetThumbColor(0xFFFFFF);
  slider_->SetChannelColor(0x808080);
  slider_->SetSelectionColor(0xC0C0C0);
  slider_->setValue(q);
  slider_->SetSelection(0, q);
  quality_->setText(QString::number(q));
  dest_->setText(QString::fromStdString(env_.currentFolder));

  connect(up, &QPushButton::clicked, this, &CBatchDialog::OnUp);
  connect(down, &QPushButton::clicked, this, &CBatchDialog::OnDown);
  connect(del, &QPushButton::clicked, this, &CBatchDialog::OnDelete);
  connect(load, &QPushButton::clicked, this, &CBatchDialog::OnLoad);
  connect(save, &QPushButton::clicked, this, &CBatchDialog::OnSave);
  connect(macro, &QPushButton::clicked, this, &CBatchDialog::OnSaveMacro);
  connect(browse, &QPushButton::clicked, this, &CBatchDialog::OnBrowse);
  connect(execute, &QPushButton::clicked, this, &CBatchDialog::OnExecute);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(slider_, &QSlider::valueChanged, this, &CBatchDialog::OnSlider);
  ConnectTypedValue(quality_, [this](const QString& text) { return OnQualityText(text); },
                    [this](QLineEdit* keep) {
                      if (!keep) quality_->setText(QString::number(slider_->value()));
                    });
  execute->setDefault(true);

  auto* moves = new QVBoxLayout;
  for (QPushButton* b : {up, down, del}) moves->addWidget(b);
  moves->addStretch(1);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(listWidget_, 1);
  listRow->addLayout(moves);
  auto* files = new QHBoxLayout;
  for (QPushButton* b : {load, save, macro}) files->addWidget(b);
  auto* destRow = new QHBoxLayout;
  destRow->addWidget(new QLabel(tr("Destination"), this));
  destRow->addWidget(dest_, 1);
  destRow->addWidget(browse);
  auto* qualityRow = new QHBoxLayout;
  qualityRow->addWidget(new QLabel(tr("JPEG quality"), this));
  qualityRow->addWidget(quality_);
  qualityRow->addWidget(slider_, 1);
  auto* endRow = new QHBoxLayout;
  endRow->addWidget(progress_, 1);
  endRow->addWidget(execute);
  endRow->addWidget(cancel);
  auto* left = new QVBoxLayout;
  left->addLayout(listRow, 1);
  left->addLayout(files);
  left->addLayout(destRow);
  left->addLayout(qualityRow);
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addWidget(tabs_, 1);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top, 1);
  root->addLayout(endRow);
  resize(760, 460);
  KeepPlaceForTheRun(this, "Batch");
}

CBatchDialog::~CBatchDialog() { CloseUndo(); }

void CBatchDialog::CloseUndo() {
  if (closed_) return;
  closed_ = true;
  if (!opened_ || !env_.view) return;
  char text[256] = "";
  if (!env_.view->m_Undo.CanUndo(nullptr, text) || std::string(text) != kUndoText) return;
  env_.view->Undo();
}

void CBatchDialog::done(int result) {
  if (running_) return;
  CloseUndo();
  QDialog::done(result);
}

void CBatchDialog::reject() {
  if (running_) {
    running_->Cancel();
    progress_->setText(Text(66603));
    return;
  }
  QDialog::reject();
}

void CBatchDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(env_.services.help, "Batch.htm", "");
    return;
  }
  QDialog::keyPressEvent(e);
}

bool CBatchDialog::eventFilter(QObject* watched, QEvent* e) {
  // A double click on Up, Down or Delete is one more click.
  if (e->type() == QEvent::MouseButtonDblClick)
    if (auto* b = qobject_cast<QPushButton*>(watched)) {
      b->click();
      return true;
    }
  return QDialog::eventFilter(watched, e);
}

void CBatchDialog::Rebuild(int select) {
  listWidget_->clear();
  for (const Step& s : list_.Steps())
    listWidget_->addItem(new QListWidgetItem(StepIcon(s.code), QString::fromStdString(s.text)));
  if (select >= 0 && select < listWidget_->count()) listWidget_->setCurrentRow(select);
}

int CBatchDialog::Selected() const {
  const QList<QListWidgetItem*> items = listWidget_->selectedItems();
  return items.isEmpty() ? -1 : listWidget_->row(items.front());
}

void CBatchDialog::AddStep(int code, const std::string& text) {
  const int keep = Selected();
  list_.AddStep(code, text);
  Rebuild(-1);
  if (keep >= 0) listWidget_->setCurrentRow(keep);
}

void CBatchDialog::OnUp() {
  const int at = Selected();
  if (at >= 0) Rebuild(list_.Up(at));
}

void CBatchDialog::OnDown() {
  const int at = Selected();
  if (at >= 0) Rebuild(list_.Down(at));
}

void CBatchDialog::OnDelete() {
  const int at = Selected();
  if (at >= 0 && list_.Delete(at)) Rebuild(-1);
}

void CBatchDialog::OnLoad() {
  CFileSelector selector(env_.services.files);
  selector.m_Title = KalveroStrings().Get(175);
  selector.m_RecentKey = kRecentKey;
  selector.SetFilter(".txt|.kxm");
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return;
  std::string why;
  if (!list_.Load(selector.m_Result.front(), &why)) {
    plat::MessageBox(env_.services.prompter, why, "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
    return;
  }
  Rebuild(-1);
}

bool CBatchDialog::SaveList(const std::string& ext, const std::string& title, const std::string& folder, bool fixed) {
  if (list_.Empty()) return false;
  CFileSelector selector(env_.services.files);
  selector.m_Title = title;
  selector.m_RecentKey = kRecentKey;
  selector.m_MustExist = false;
  selector.m_FolderChangeable = !fixed;
  if (!folder.empty()) selector.m_StartFolder = folder;
  selector.SetFilter(ext);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return false;
  std::string path = selector.m_Result.front();
  if (fixed) path = folder + "/" + MacroFileName(path.substr(path.rfind('/') + 1));
  if (!list_.Save(path)) {
    plat::MessageBox(env_.services.prompter, path + ": can't be written", "Kalvero", plat::MB_OK | plat::MB_ICONERROR);
    return false;
  }
  return true;
}

void CBatchDialog::OnSave() { SaveList(".txt", KalveroStrings().Get(174), std::string(), false); }

void CBatchDialog::OnSaveMacro() {
  if (!env_.folders) return;
  if (SaveList(".kxm", KalveroStrings().Get(174), env_.folders->DataFolder(), true) && env_.reloadMacroNames)
    env_.reloadMacroNames();
}

void CBatchDialog::OnBrowse() {
  const std::string chosen =
      BrowseForFolder(env_.services.files, KalveroStrings().Get(155), dest_->text().toStdString());
  if (!chosen.empty()) dest_->setText(QString::fromStdString(chosen));
}

void CBatchDialog::OnSlider(int pos) {
  slider_->SetSelection(0, pos);
  slider_->setFocus();
  quality_->setText(QString::number(pos));
}

bool CBatchDialog::OnQualityText(const QString& text) {
  bool ok = false;
  const int v = text.toInt(&ok);
  if (!ok || v < 1 || v > 100) return false;
  const QSignalBlocker block(slider_);
  slider_->setValue(v);
  slider_->SetSelection(0, v);
  return true;
}

int CBatchDialog::AskOverwrite(const std::string& name, const std::string& folder) {
  if (env_.asker) return env_.asker->AskOverwrite(name, folder);
  CAskAllDlg ask(KalveroStrings().Format(120, {name, folder}), this);
  return ask.exec();
}

void CBatchDialog::ShowPreview(std::unique_ptr<CDib> image) {
  if (!image || !env_.view) return;
  if (!env_.view->m_Image.Replace(image.get())) return;
  image.release();
  env_.view->RefreshOrFit();
}

void CBatchDialog::OnExecute() {
  if (!env_.settings) return;
  BatchJob job;
  job.files = env_.selection ? env_.selection->GetSelectedImages() : std::vector<std::string>();
  job.steps = list_.Steps();
  job.destination = dest_->text().toStdString();
  job.quality = slider_->value();
  job.startNumber = namePage_->StartNumber();
  BatchEnv env;
  env.steps = env_.steps;
  env.settings = env_.settings;
  env.asker = this;
  env.bar = env_.bar;
  env.cache = env_.cache;
  if (!job.files.empty() && !job.steps.empty() && !SameFolder(job.destination, job.destination)) {
    plat::MessageBox(env_.services.prompter, job.destination + ": the destination folder does not exist", "Kalvero",
                     plat::MB_OK | plat::MB_ICONERROR);
    return;
  }
  env.workers = env_.workers;
  env.events = true;
  env.onFile = [this](int n, int total, const std::string& file) {
    progress_->setText(QString::fromStdString(KalveroStrings().Format(66600, {n, total}) + " " + file));
    if (env_.onFile) env_.onFile(n, total);
  };
  if (job.files.empty() || job.steps.empty()) return;

  // Only Cancel stays live while the run lasts.
  std::vector<QWidget*> locked;
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (w != cancel_ && w != progress_ && w->isEnabled()) {
      w->setEnabled(false);
      locked.push_back(w);
    }
  std::string why;
  BatchReport report;
  CBatchRun run(job, env);
  running_ = &run;
  const BatchResult result = run.Run(&why, &report);
  running_ = nullptr;
  for (QWidget* w : locked) w->setEnabled(true);
  progress_->clear();
  if (result == BatchResult::Nothing) return;

  const plat::StringTable& strings = KalveroStrings();
  // One file is said in the singular.
  const bool oneWritten = report.written == 1;
  std::string text = strings.Format(oneWritten ? 66605 : 66601, {report.written, report.skipped, report.failed});
  // A run an error ended says how many of its files it never came to (a
  // stopped one says so in its first line).
  const int notDone = report.total - report.written - report.skipped - report.failed;
  if (result == BatchResult::Error && notDone > 0)
    text = strings.Format(oneWritten ? 66606 : 66604, {report.written, report.skipped, report.failed, notDone});
  if (!report.renamed.empty()) {
    // The first 20, as the other lists of names.
    text += "\n\n" + strings.Format(66612, {int(report.renamed.size())});
    for (size_t i = 0; i < report.renamed.size() && i < 20; ++i)
      text += "\n" + strings.Format(67251, {report.renamed[i].file, report.renamed[i].as});
    if (report.renamed.size() > 20) text += "\n...";
  }
  if (result == BatchResult::Stopped)
    text = strings.Format(report.total == 1 ? 66607 : 66602, {report.written + report.skipped, report.total}) + "\n" + text;
  if (result == BatchResult::Error) text = strings.Get(176) + "\n" + why + "\n" + text;
  plat::MessageBox(env_.services.prompter, text, "Kalvero",
                   plat::MB_OK | (result == BatchResult::Error ? plat::MB_ICONERROR : plat::MB_ICONINFORMATION));
  if (env_.selection) env_.selection->Refresh();
  accept();
}
