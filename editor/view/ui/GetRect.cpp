/*
 * Edits a rectangle as four integer fields. X, Y, W and H carry the values both ways: they fill
 * the fields when the dialog is first shown in a run, and accept writes them back once all four
 * texts have parsed. One index order, X, Y, W, H, ties together the ids, labels, edits and value
 * arrays.
 */
#include "editor/view/ui/GetRect.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/Prompter.h"

namespace {

const int kIds[4] = {CGetRect::IDC_X, CGetRect::IDC_Y, CGetRect::IDC_W, CGetRect::IDC_H};

// A whole decimal number with optional sign and surrounding blanks.
bool ParseInt(const QString& text, int& value) {
  const std::string s = text.toStdString();
  const char* begin = s.c_str();
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old ERANGE would make a good number
  // fail.
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  // An empty text leaves end at begin. The INT limits are tested separately because long can be
  // wider than int, and then strtol reports no error for 3000000000.
  if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything left after the blanks refuses the text: "12 " gives 12, while "12.5" stops at the
  // point and fails.
  if (*end) return false;
  value = int(v);
  return true;
}

}  // namespace

CGetRect::CGetRect(QWidget* parent, const CServices* services) : QDialog(parent), services_(services) {
  setWindowTitle(QStringLiteral("Rectangle"));
  auto* column = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  const char* labels[4] = {"X", "Y", "W", "H"};
  for (int g = 0; g < 2; ++g) {
    auto* box = new QGroupBox(g == 0 ? QStringLiteral("Position") : QStringLiteral("Size"), this);
    auto* grid = new QGridLayout(box);
    for (int k = 0; k < 2; ++k) {
      // Group 0 holds fields 0 and 1, group 1 holds 2 and 3; g = 1, k = 0 gives 2, the W field.
      const int i = 2 * g + k;
      grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), box), k, 0);
      edits_[i] = new QLineEdit(box);
      SetControlId(edits_[i], kIds[i]);
      grid->addWidget(edits_[i], k, 1);
    }
    groups->addWidget(box);
  }
  column->addLayout(groups);
  auto* row = new QHBoxLayout;
  row->addStretch();
  const auto [ok, cancel] = AddOkCancelButtons(*this, *row);
  column->addLayout(row);
  DecorateButton(*ok, 186);
  DecorateButton(*cancel, 188);
}

QLineEdit* CGetRect::Edit(int id) const {
  for (int i = 0; i < 4; ++i)
    if (kIds[i] == id) return edits_[i];
  return nullptr;
}

int CGetRect::exec() {
  // Makes the next show fill the fields again, so a reused dialog starts from the current X, Y, W
  // and H. Further shows within the same run keep what was typed.
  initialised_ = false;
  return QDialog::exec();
}

void CGetRect::showEvent(QShowEvent* e) {
  if (!initialised_) {
    initialised_ = true;
    const int values[4] = {X, Y, W, H};
    for (int i = 0; i < 4; ++i) edits_[i]->setText(QString::number(values[i]));
    adjustSize();
    CenterWindowAtCursor(this);
  }
  QDialog::showEvent(e);
}

void CGetRect::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_ ? services_->help : nullptr, "Rechteck.htm", "");
    return;
  }
  QDialog::keyPressEvent(e);
}

void CGetRect::accept() {
  // Parsed into a local array first, so a bad field leaves all four members as they were. The
  // first bad field gets the focus with its text selected.
  int values[4];
  for (int i = 0; i < 4; ++i) {
    if (!ParseInt(edits_[i]->text(), values[i])) {
      plat::MessageBox(services_ ? services_->prompter : nullptr, "Please enter an integer.", "Kalvero",
                       plat::MB_OK | plat::MB_ICONWARNING);
      edits_[i]->setFocus();
      edits_[i]->selectAll();
      return;
    }
  }
  X = values[0], Y = values[1], W = values[2], H = values[3];
  QDialog::accept();
}
