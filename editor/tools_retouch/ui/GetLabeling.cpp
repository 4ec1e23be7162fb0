/*
 * Edits a label text with its font, style and colours, and can insert fields of the source file.
 * OnInitDialog loads the settings, reads the source file and builds the layout tree; ReadDialog is
 * the way back from the controls into model_.values. kInserts drives the creation, the images, the
 * layout and the action of the insert buttons. accept reads the controls once more and lets the
 * model decide whether the dialog may close.
 */
#include "editor/tools_retouch/ui/GetLabeling.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTextBlock>
#include <algorithm>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
struct InsertButton {
  int id;
  const char* text;
  CLabelingModel::Insert which;
  // When this is set, command isn't used.
  int bitmap;   // 0: the command's toolbar image
  int command;
};
// The order here is the order of the buttons in the dialog. A new row also needs its id in the
// header and a kind that the model's InsertText knows.
const InsertButton kInserts[] = {
    {CGetLabeling::IDC_ARTIST, "Artist", CLabelingModel::Artist, 0, 33274},
    {CGetLabeling::IDC_COPYRIGHT, "Copyright", CLabelingModel::Copyright, 324, 0},
    {CGetLabeling::IDC_DATE, "Date", CLabelingModel::Date, 393, 0},
    {CGetLabeling::IDC_DESCRIPTION, "Description", CLabelingModel::Description, 213, 0},
    {CGetLabeling::IDC_COMMENT, "Comment", CLabelingModel::Comment, 0, 560},
};
}  // namespace

CGetLabeling::CGetLabeling(const CServices& services, const CProgramSettings& program, std::string currentImage,
                           QWidget* parent)
    : CResizableDialog(parent, true, services.prompter),
      services_(services),
      program_(program),
      currentImage_(std::move(currentImage)),
      edit_(WithId(new QTextEdit(this), IDC_TEXT)),
      face_(WithId(new CFlatComboBox(this), IDC_FACE)),
      bold_(WithId(new QPushButton(tr("B"), this), IDC_BOLD)),
      italic_(WithId(new QPushButton(tr("I"), this), IDC_ITALIC)),
      underline_(WithId(new QPushButton(tr("U"), this), IDC_UNDERLINE)),
      transparent_(WithId(new QCheckBox(tr("transparent"), this), IDC_TRANSPARENT)),
      colour_(WithId(new CFontColorButton(tr("Color"), this), IDC_COLOR)),
      back_(WithId(new CFontColorButton(tr("BColor"), this), IDC_BACK_COLOR)),
      ok_(WithId(new QPushButton(tr("OK"), this), 1)),
      cancel_(WithId(new QPushButton(tr("Cancel"), this), 2)) {
  setWindowTitle(tr("Kalvero labeling"));
  // Pasted text loses its formatting, as face, style and colours apply to the whole label.
  edit_->setAcceptRichText(false);
  edit_->setLineWrapMode(QTextEdit::NoWrap);  // a line of the control is a line of the text
  edit_->setMinimumSize(300, 80);
  QFont b = bold_->font();
  b.setBold(true);
  bold_->setFont(b);
  QFont i = italic_->font();
  i.setItalic(true);
  italic_->setFont(i);
  QFont u = underline_->font();
  u.setUnderline(true);
  underline_->setFont(u);
  for (QPushButton* p : {bold_, italic_, underline_}) {
    p->setCheckable(true);
    p->setFixedWidth(28);
    connect(p, &QPushButton::toggled, this, [this] { ReadDialog(); });
  }
  WithId(new QLabel(tr("Textcolor"), this), 826);
  WithId(new QLabel(tr("Backgroundcolor"), this), 824);
  for (const InsertButton& ib : kInserts) {
    auto* button = WithId(new QPushButton(tr(ib.text), this), ib.id);
    // The kind is copied into the lambda, so the handler doesn't depend on the loop variable.
    connect(button, &QPushButton::clicked, this, [this, which = ib.which] { Insert(which); });
  }
  connect(transparent_, &QCheckBox::toggled, this, [this] {
    // ReadDialog comes first because the next line takes the new state from the model.
    ReadDialog();
    back_->setEnabled(!model_.values.transparent);
  });
  // activated reports only the user's choice. A face selected by ShowResolvedFace leaves the flag
  // false, and ReadDialog then keeps the face the caller asked for.
  connect(face_, &QComboBox::activated, this, [this] { faceChosen_ = true; });
  ok_->setDefault(true);  // Return in the face list or a style button confirms
  connect(ok_, &QPushButton::clicked, this, &CGetLabeling::accept);
  connect(cancel_, &QPushButton::clicked, this, &CGetLabeling::reject);
  resize(520, 300);
}

// Null when no control has the id or when it isn't a button. OnInitDialog uses the result
// unchecked, so each id in kInserts must have its button from the constructor.
QAbstractButton* CGetLabeling::Button(int id) const { return qobject_cast<QAbstractButton*>(FindControl(this, id)); }

bool CGetLabeling::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  // Values, font names and images first: the tree reads the controls' sizes.
  if (services_.settings) model_.Load(*services_.settings);
  const LabelValues& v = model_.values;
  face_->faceName = QString::fromStdString(v.face);
  face_->FillFontNames();
  ShowResolvedFace(*face_, v.face);
  edit_->setPlainText(QString::fromStdString(v.text));
  bold_->setChecked(v.bold);
  italic_->setChecked(v.italic);
  underline_->setChecked(v.underline);
  transparent_->setChecked(v.transparent);
  colour_->SetColor(v.colour);
  back_->SetColor(v.back);
  // Read before the loop, which asks the model whether the insert buttons may be enabled.
  model_.ReadSource(currentImage_);
  for (const InsertButton& ib : kInserts) {
    QAbstractButton* b = Button(ib.id);
    // Date has bitmap 393 and uses it directly; Comment has 0 and gets the toolbar image of
    // command 560.
    if (ib.bitmap)
      DecorateButton(*b, ib.bitmap);
    else
      DecorateButtonFromCommand(*b, ib.command);
    b->setEnabled(model_.InsertEnabled());
  }
  back_->setEnabled(!v.transparent);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  CPaneRef style = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  // The face list gets at least 160 and more if its contents need it: a size hint of 210 gives
  // 210, one of 120 gives 160.
  style << Item(IDC_FACE, LAYOUT_FIXED_HEIGHT, 0, 0, std::max(160, face_->minimumSizeHint().width()), -1);
  for (int id : {int(IDC_BOLD), int(IDC_ITALIC), int(IDC_UNDERLINE), int(IDC_TRANSPARENT)})
    style << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CPaneRef colours = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  // 826 and 824 are the two captions made in the constructor. The casts are needed because a
  // braced list in a range-for must have a single type, and the enumerators aren't int.
  for (int id : {826, int(IDC_COLOR), 824, int(IDC_BACK_COLOR)})
    colours << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CPaneRef inserts = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (const InsertButton& ib : kInserts) inserts << Item(ib.id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  CPaneRef ok = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {1, 2}) ok << Item(id, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1);
  // The text has no fixed flag while the rows below have a fixed height, so extra height goes to
  // the text.
  CreateRoot(LAYOUT_VERTICAL, 5, 0) << Item(IDC_TEXT, 0, 0, 0, 300, 80) << style << colours << inserts << ok;
  UpdateLayout();
  edit_->setFocus();
  return true;
}

void CGetLabeling::ReadDialog() {
  LabelValues& v = model_.values;
  v.text = edit_->toPlainText().toStdString();
  // Until the user picks a face, the list may show only a substitute, which must not replace the
  // stored name.
  if (faceChosen_ && face_->currentIndex() >= 0) v.face = face_->currentText().toStdString();
  v.bold = bold_->isChecked();
  v.italic = italic_->isChecked();
  v.underline = underline_->isChecked();
  v.transparent = transparent_->isChecked();
  v.colour = colour_->Color();
  v.back = back_->Color();
}

void CGetLabeling::Insert(CLabelingModel::Insert which) {
  const std::optional<std::string> text = model_.InsertText(which, program_);
  // No value means there is nothing to insert; text and caret stay untouched.
  if (!text) return;
  QTextCursor caret = edit_->textCursor();
  // insertText replaces a selection if there is one. textCursor() returned a copy, so it is set
  // again to move the visible caret behind the inserted text.
  caret.insertText(QString::fromStdString(*text));
  edit_->setTextCursor(caret);
  edit_->setFocus();
}

void CGetLabeling::accept() {
  ReadDialog();
  std::vector<std::string> lines;
  // One entry per text block, empty lines included: "A", an empty line and "B" give three entries.
  // Even an empty document has one block, so the model must judge the contents and not the count.
  for (QTextBlock b = edit_->document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
  // settings may be null here, as it is passed on without the check made in OnInitDialog.
  if (!model_.Accept(lines, services_.settings)) return;  // an empty text stays open
  CResizableDialog::accept();
}

void CGetLabeling::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_.help, "Effekte.htm", "Beschriftung");
    return;
  }
  // Other keys keep the base dialog's handling.
  CResizableDialog::keyPressEvent(e);
}
