#include "editor/automation/ui/BatchExifPage.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "editor/automation/BatchSteps.h"
#include "editor/automation/ui/BatchDialog.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HintEdit.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
const int kEditIds[4] = {CBatchExifPage::IDC_DESCRIPTION, CBatchExifPage::IDC_ARTIST, CBatchExifPage::IDC_COPY_PHOTO,
                         CBatchExifPage::IDC_COPY_EDITOR};
// The table holds these hints under 299, 302 and 309.
const int kHints[4] = {506, 299, 302, 309};
}  // namespace

CBatchExifPage::CBatchExifPage(CBatchDialog& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), comment_(new QPlainTextEdit(this)) {
  auto* grid = new QGridLayout(this);
  const QColor face = palette().color(QPalette::Button);
  for (int i = 0; i < 4; ++i) {
    edits_[i] = new CHintEdit(this);
    SetControlId(edits_[i], kEditIds[i]);
    edits_[i]->SetHintText(KalveroStrings().Get(kHints[i]).c_str());
    edits_[i]->SetHintColor(face);
  }
  SetControlId(comment_, IDC_COMMENT);
  auto button = [this](const QString& text, int id, int bitmap) {
    auto* b = new QPushButton(text, this);
    SetControlId(b, id);
    if (bitmap > 0) DecorateButton(*b, bitmap);
    if (bitmap < 0) DecorateButtonFromCommand(*b, -bitmap);
    connect(b, &QPushButton::clicked, this, [this, id] { OnButton(id); });
    return b;
  };
  grid->addWidget(edits_[0], 0, 0, 1, 2);
  grid->addWidget(button(tr("Description"), IDC_ADD_DESCRIPTION, 235), 0, 2);
  grid->addWidget(edits_[1], 1, 0, 1, 2);
  grid->addWidget(button(tr("Photographer"), IDC_ADD_ARTIST, -33274), 1, 2);
  grid->addWidget(edits_[2], 2, 0);
  grid->addWidget(button(QStringLiteral("\u00A9"), IDC_SIGN_PHOTO, 0), 2, 1);
  grid->addWidget(edits_[3], 3, 0);
  grid->addWidget(button(QStringLiteral("\u00A9"), IDC_SIGN_EDITOR, 0), 3, 1);
  grid->addWidget(button(tr("Copyright"), IDC_ADD_COPYRIGHT, 324), 2, 2, 2, 1);
  grid->addWidget(comment_, 4, 0, 1, 2);
  grid->addWidget(button(tr("Comment"), IDC_ADD_COMMENT, -560), 4, 2);
}

CHintEdit* CBatchExifPage::Edit(int id) const {
  for (int i = 0; i < 4; ++i)
    if (kEditIds[i] == id) return edits_[i];
  return nullptr;
}

void CBatchExifPage::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(dialog_.Env().services.help, "Batch.htm", "BatchExif");
    return;
  }
  QWidget::keyPressEvent(e);
}

void CBatchExifPage::OnButton(int id) {
  auto text = [this](int edit) { return Edit(edit)->text().toStdString(); };
  PageStep step;
  switch (id) {
    case IDC_ADD_DESCRIPTION:
      step = ExifTextStep(30, text(IDC_DESCRIPTION));
      break;
    case IDC_ADD_ARTIST:
      step = ExifTextStep(17, text(IDC_ARTIST));
      break;
    case IDC_ADD_COPYRIGHT:
      step = CopyrightTextStep(text(IDC_COPY_PHOTO), text(IDC_COPY_EDITOR));
      break;
    case IDC_ADD_COMMENT:
      step = ExifTextStep(33, comment_->toPlainText().toStdString());
      break;
    case IDC_SIGN_PHOTO:
    case IDC_SIGN_EDITOR: {
      CHintEdit* edit = Edit(id == IDC_SIGN_PHOTO ? IDC_COPY_PHOTO : IDC_COPY_EDITOR);
      edit->setText(edit->text() + QStringLiteral("\u00A9"));
      edit->ShowHint(false);
      edit->setFocus();
      edit->setCursorPosition(int(edit->text().size()));
      return;
    }
    default:
      return;
  }
  if (step.Adds()) dialog_.AddStep(step.code, step.text);
}
