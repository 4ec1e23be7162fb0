/*
 * Runs the dialog's buttons over one CMosaicPartsModel, which holds the parts, the current file
 * and the answers to what is possible next. New, Load and Save first ask ChooseFile for a path and
 * leave the model alone when it comes back empty; Add fills the model from a folder under a wait
 * cursor. These handlers end in Refresh, which carries the model's state back into the edits and
 * buttons, so a new handler that changes the model has to do the same.
 */
#include "editor/tools_retouch/ui/MosaicParts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/FileSelector.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/StatusProgress.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_retouch/ui/MosaicPartsOverview.h"
#include "platform/Prompter.h"

namespace {
enum : int {
  IDS_SEARCH_FOLDER = 159,
  IDS_CREATE_PARTS = 160,
  IDS_SAVE_ERROR = 162,
  IDS_LOAD_ERROR = 168,
  ID_FOLDER_COMMAND = 33273,
};
}  // namespace

CMosaicParts::CMosaicParts(const CServices& services, std::string programFolder, IStatusPanes* status,
                           QWidget* parent)
    : QDialog(parent),
      services_(services),
      status_(status),
      model_(std::move(programFolder)),
      width_(new QLineEdit(this)),
      height_(new QLineEdit(this)),
      file_(new QLineEdit(this)),
      count_(new QLineEdit(this)),
      new_(new QPushButton(tr("New"), this)),
      load_(new QPushButton(tr("Load"), this)),
      save_(new QPushButton(tr("Save"), this)),
      add_(new QPushButton(tr("Add parts from image-directory"), this)),
      overview_(new QPushButton(tr("Overview"), this)) {
  setWindowTitle(tr("Mosaicparts"));
  const std::pair<QWidget*, int> ids[] = {{new_, IDC_NEW},           {load_, IDC_LOAD},   {save_, IDC_SAVE},
                                          {add_, IDC_ADD},           {overview_, IDC_OVERVIEW}, {width_, IDC_WIDTH},
                                          {height_, IDC_HEIGHT},     {file_, IDC_FILE},   {count_, IDC_COUNT}};
  for (const auto& [w, id] : ids) SetControlId(w, id);
  file_->setReadOnly(true);
  count_->setReadOnly(true);
  DecorateButton(*new_, 218);
  DecorateButton(*load_, 219);
  DecorateButton(*save_, 220);
  DecorateButtonFromCommand(*add_, ID_FOLDER_COMMAND);
  DecorateButton(*overview_, 221);

  auto* layout = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {new_, load_, save_, add_, overview_}) buttons->addWidget(b);
  layout->addLayout(buttons);
  auto* form = new QFormLayout;
  form->addRow(tr("Width"), width_);
  form->addRow(tr("Height"), height_);
  form->addRow(tr("File"), file_);
  form->addRow(tr("Parts:"), count_);
  layout->addLayout(form);

  connect(new_, &QPushButton::clicked, this, &CMosaicParts::OnNew);
  connect(load_, &QPushButton::clicked, this, &CMosaicParts::OnLoad);
  connect(save_, &QPushButton::clicked, this, &CMosaicParts::OnSave);
  connect(add_, &QPushButton::clicked, this, &CMosaicParts::OnAdd);
  connect(overview_, &QPushButton::clicked, this, &CMosaicParts::OnOverview);
  Refresh();
}

// An empty string stands for a cancelled selector as well as for one that closed without a result,
// so callers need a single test. The emptiness check must stay ahead of front(), which is
// undefined on an empty list. New and Save pass false because their file may not exist yet.
std::string CMosaicParts::ChooseFile(bool mustExist) {
  CFileSelector selector(services_.files);
  selector.m_RecentKey = "RecentMosaicDirs";
  selector.SetFilter(".mte");
  selector.m_MustExist = mustExist;
  if (!model_.file.empty()) selector.SetPath(model_.file);
  if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return std::string();
  return selector.m_Result.front();
}

void CMosaicParts::OnNew() {
  const std::string path = ChooseFile(false);
  // The size goes to the model as typed text and must be read before Refresh, which overwrites
  // both edits with the model's numbers.
  if (!path.empty()) model_.New(path, width_->text().toStdString(), height_->text().toStdString());
  Refresh();
}

void CMosaicParts::OnLoad() {
  const std::string path = ChooseFile(true);
  // The path test comes first, so a cancelled selector neither calls Load nor raises the error
  // box.
  if (!path.empty() && !model_.Load(path))
    plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_LOAD_ERROR), "", plat::MB_OK | plat::MB_ICONERROR);
  Refresh();
}

void CMosaicParts::OnSave() {
  const std::string path = ChooseFile(false);
  if (!path.empty() && !model_.Save(path))
    plat::MessageBox(services_.prompter, KalveroStrings().Get(IDS_SAVE_ERROR), "", plat::MB_OK | plat::MB_ICONERROR);
  // Runs after success, failure and cancel alike, so the File box shows the path the model holds,
  // not simply the one just picked.
  Refresh();
}

void CMosaicParts::OnAdd() {
  const std::string folder = BrowseForFolder(services_.files, KalveroStrings().Get(IDS_SEARCH_FOLDER), model_.folder);
  if (!folder.empty()) {
    CQtWaitCursor wait;
    wait.Begin();
    StatusProgress progress(status_);
    progress.SetText(KalveroStrings().Get(IDS_CREATE_PARTS).c_str());
    // The callback borrows progress by reference, so progress has to stay alive until AddFolder
    // returns.
    model_.AddFolder(folder, [&progress](int index, int total) {
      progress.SetTotal(uint64_t(total));
      // With a total of 10, index 0 shows 1 and index 9 shows 10, so the bar can end full.
      progress.SetPos(index + 1);
    });
    progress.Reset();
    wait.End();
  }
  Refresh();
}

void CMosaicParts::OnOverview() {
  // The button is disabled without parts, but this method is public and can be called without it.
  if (!model_.HasParts()) return;
  CMosaicPartsOverview overview(model_.parts, this);
  overview.exec();
}

void CMosaicParts::Refresh() {
  width_->setText(QString::number(model_.parts.GetWidth()));
  height_->setText(QString::number(model_.parts.GetHeight()));
  file_->setText(QString::fromStdString(model_.file));
  count_->setText(QString::number(model_.parts.GetCount()));
  // The casts give the braced list one element type, which the loop needs for mixed edits and
  // buttons. New shares the state of the size edits because it is what reads them.
  for (QWidget* w : {static_cast<QWidget*>(width_), static_cast<QWidget*>(height_), static_cast<QWidget*>(new_)})
    w->setEnabled(model_.SizeEditable());
  add_->setEnabled(model_.CanAdd());
  save_->setEnabled(model_.HasParts());
  overview_->setEnabled(model_.HasParts());
}

// F1 is used up here; other keys go on to QDialog, which among other things closes the dialog on
// Esc.
void CMosaicParts::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_.help, "Mosaik.htm", "");
    return;
  }
  QDialog::keyPressEvent(e);
}
