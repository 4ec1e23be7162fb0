#include "editor/automation/ui/GetPart.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
const int kIds[4] = {CGetPart::IDC_LEFT, CGetPart::IDC_TOP, CGetPart::IDC_WIDTH, CGetPart::IDC_HEIGHT};
const char* const kCaptions[4] = {"Left", "Top", "Width", "Height"};
}  // namespace

CGetPart::CGetPart(int imageWidth, int imageHeight, int l, int t, int w, int h, QWidget* parent)
    : QDialog(parent), imageWidth_(imageWidth), imageHeight_(imageHeight) {
  SetHelpTopic(this, "Batch.htm", "BatchBild");
  setWindowTitle(tr("Define part"));
  auto* grid = new QGridLayout;
  const int values[4] = {l, t, w, h};
  for (int i = 0; i < 4; ++i) {
    auto* box = new QGroupBox(tr(kCaptions[i]), this);
    auto* inner = new QVBoxLayout(box);
    edits_[i] = new QLineEdit(QString::number(values[i]), box);
    edits_[i]->setValidator(new QIntValidator(-1000000, 1000000, edits_[i]));
    SetControlId(edits_[i], kIds[i]);
    inner->addWidget(edits_[i]);
    grid->addWidget(box, i / 2, i % 2);
  }
  auto* ok = new QPushButton(tr("OK"), this);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  SetControlId(ok, 1);
  SetControlId(cancel, 2);
  ok->setDefault(true);
  DecorateButton(*ok, 186);
  DecorateButton(*cancel, 188);
  connect(ok, &QPushButton::clicked, this, &CGetPart::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* root = new QVBoxLayout(this);
  root->addLayout(grid);
  root->addLayout(buttons);
}

QLineEdit* CGetPart::Edit(int id) const {
  for (int i = 0; i < 4; ++i)
    if (kIds[i] == id) return edits_[i];
  return nullptr;
}

void CGetPart::accept() {
  int v[4];
  for (int i = 0; i < 4; ++i) v[i] = edits_[i]->text().toInt();
  if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[0] + v[2] > imageWidth_ || v[1] + v[3] > imageHeight_)
    return;
  left = v[0], top = v[1], width = v[2], height = v[3];
  QDialog::accept();
}
