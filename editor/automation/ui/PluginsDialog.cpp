#include "editor/automation/ui/PluginsDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <map>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ChildView.h"
#include "platform/Prompter.h"
#include "platform/WindowHandle.h"

namespace {
const char kPlacementKey[] = "UsePlugin";
constexpr int kWindowsFilterText = 3780;
constexpr int kFilterFailedText = 3781;

// Wait cursor for one scope.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString Text(int id) { return QString::fromStdString(KalveroStrings().Get(id)); }
}  // namespace

CPluginsDialog::CPluginsDialog(QWidget* parent, CChildView& view, const CServices& services,
                               const CProgramSettings& settings, IStatusPanes* bar)
    : CResizableDialog(parent, true, services.prompter),
      view_(view),
      services_(services),
      folder_(settings.Plugins),
      ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)),
      undo_(new QPushButton(tr("Undo"), this)),
      redo_(new QPushButton(tr("Redo"), this)),
      tree_(new QTreeWidget(this)),
      status_(new QLabel(this)),
      m_Progress(bar) {
  setWindowTitle(tr("Plugins"));
  SetControlId(ok_, 1);
  SetControlId(cancel_, 2);
  SetControlId(undo_, IDC_UNDO);
  SetControlId(redo_, IDC_REDO);
  SetControlId(tree_, IDC_TREE);
  SetControlId(status_, IDC_STATUS);
  tree_->setHeaderHidden(true);
  ok_->setDefault(true);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  DecorateButton(*undo_, 380);
  DecorateButton(*redo_, 382);
  resize(320, 400);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel_, &QPushButton::clicked, this, &CPluginsDialog::reject);
  connect(undo_, &QPushButton::clicked, this, &CPluginsDialog::OnUndo);
  connect(redo_, &QPushButton::clicked, this, &CPluginsDialog::OnRedo);
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) { OnRunItem(item); });
}

CPluginsDialog::~CPluginsDialog() = default;

bool CPluginsDialog::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_TREE, 0, 0, 0, -1, -1)
                                    << Item(IDC_STATUS, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                    << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(IDC_UNDO, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(IDC_REDO, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
                                    << (Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0)
                                        << Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                                        << Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();
  UpdateButtons();
  if (services_.settings) RestoreDlgPlacement(this, kPlacementKey, *services_.settings);
  // The scan runs once the dialog is on the screen.
  QTimer::singleShot(0, this, &CPluginsDialog::OnScan);
  return true;
}

void CPluginsDialog::OnDestroy() {
  if (services_.settings) SaveDlgPlacement(this, kPlacementKey, *services_.settings);
  CResizableDialog::OnDestroy();
}

void CPluginsDialog::OnScan() {
  WaitCursor wait;
  Scan(plat::ToHWnd(parentWidget()), folder_.c_str());
  tree_->clear();
  std::map<std::string, QTreeWidgetItem*> categories;
  for (const FilterEntry& e : Entries())
    if (!categories.count(e.Category))
      categories[e.Category] = new QTreeWidgetItem(tree_, QStringList{QString::fromStdString(e.Category)});
  const QBrush grey = palette().brush(QPalette::Disabled, QPalette::Text);
  for (int i = 0; i < GetCount(); ++i) {
    const FilterEntry& e = GetEntry(i);
    auto* item = new QTreeWidgetItem(categories[e.Category], QStringList{QString::fromStdString(e.Name)});
    item->setData(0, Qt::UserRole, i);
    if (e.Windows) {
      item->setForeground(0, grey);
      item->setToolTip(0, Text(kWindowsFilterText));
    }
  }
  tree_->expandAll();
}

void CPluginsDialog::OnRunItem(QTreeWidgetItem* item) {
  if (running_ || !item || !item->parent()) return;
  WaitCursor wait;
  const int i = item->data(0, Qt::UserRole).toInt();
  if (i < 0 || i >= GetCount()) return;
  const FilterEntry entry = GetEntry(i);
  if (entry.Windows) {
    status_->setText(Text(kWindowsFilterText));
    if (!windowsToldOnce_) {
      windowsToldOnce_ = true;
      plat::MessageBox(services_.prompter, KalveroStrings().Get(kWindowsFilterText), entry.Name,
                       plat::MB_OK | plat::MB_ICONINFORMATION);
    }
    return;
  }
  status_->clear();
  m_bFirstProgress = true;
  cancelled_ = false;
  SetRunning(true);
  std::unique_ptr<CDib> result = Run(entry.File.c_str(), entry.Name.c_str(), view_.m_Dib);
  SetRunning(false);
  if (result) {
    m_Undo.Push(view_.m_Dib, nullptr, entry.Name.c_str());
    view_.m_Dib.Copy(*result);
    result.reset();
    view_.RefreshOrFit();
  } else {
    status_->setText(QString::fromStdString(KalveroStrings().Format(kFilterFailedText, {entry.Name})));
  }
  m_Progress.SetPos(0);
  UpdateButtons();
}

void CPluginsDialog::OnUndo() {
  if (!running_) AfterStep(m_Undo.Undo(view_.m_Dib, nullptr));
}

void CPluginsDialog::OnRedo() {
  if (!running_) AfterStep(m_Undo.Redo(view_.m_Dib, nullptr));
}

void CPluginsDialog::AfterStep(int changed) {
  if (changed) {
    view_.RefreshOrFit();
  }
  UpdateButtons();
}

void CPluginsDialog::UpdateButtons() {
  undo_->setEnabled(!running_ && m_Undo.CanUndo(nullptr, nullptr));
  redo_->setEnabled(!running_ && m_Undo.CanRedo(nullptr, nullptr));
}

void CPluginsDialog::SetRunning(bool running) {
  running_ = running;
  tree_->setEnabled(!running);
  ok_->setEnabled(!running);
  UpdateButtons();
}

void CPluginsDialog::OnProgress(int32_t done, int32_t total) {
  if (m_bFirstProgress) {
    m_bFirstProgress = false;
    repaint();
  }
  m_Progress.SetTotal(total > 0 ? uint64_t(total) : 0);
  m_Progress.SetPos(done);
  QCoreApplication::processEvents();
}

bool CPluginsDialog::TestAbort() {
  QCoreApplication::processEvents();
  return cancelled_;
}

QString CPluginsDialog::StatusText() const { return status_->text(); }

// While a filter runs, Cancel (and Esc, and closing) stops the filter only.
void CPluginsDialog::reject() {
  if (running_) {
    cancelled_ = true;
    return;
  }
  CResizableDialog::reject();
}

void CPluginsDialog::done(int result) {
  if (running_) {
    cancelled_ = true;
    return;
  }
  CResizableDialog::done(result);
}

void CPluginsDialog::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_.help, "Extras.htm", "Plugins");
    return;
  }
  CResizableDialog::keyPressEvent(e);
}
