#include "editor/automation/ui/BatchNamePage.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include "editor/automation/BatchSteps.h"
#include "editor/automation/RenamePattern.h"
#include "editor/automation/StepTable.h"
#include "editor/automation/ui/BatchDialog.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ChildView.h"

namespace {
QColor FromRef(unsigned ref) { return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF)); }

QPushButton* Button(QWidget* parent, const QString& text, int id, int bitmap) {
  auto* b = new QPushButton(text, parent);
  SetControlId(b, id);
  if (bitmap) DecorateButton(*b, bitmap);
  return b;
}
}  // namespace

CBatchNamePage::CBatchNamePage(CBatchDialog& dialog, QWidget* parent)
    : QWidget(parent),
      dialog_(dialog),
      pattern_(new QTextEdit(this)),
      start_(new QLineEdit(QStringLiteral("1"), this)),
      original_(new QLineEdit(this)),
      newName_(new QLineEdit(this)) {
  SetControlId(pattern_, IDC_PATTERN);
  SetControlId(start_, IDC_START);
  SetControlId(original_, IDC_ORIGINAL);
  SetControlId(newName_, IDC_NEWNAME);
  pattern_->setAcceptRichText(false);
  pattern_->setLineWrapMode(QTextEdit::NoWrap);
  pattern_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pattern_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pattern_->setFixedHeight(pattern_->fontMetrics().height() + 12);
  start_->setValidator(new QIntValidator(0, 999999, start_));
  original_->setReadOnly(true);
  newName_->setReadOnly(true);

  auto* name = Button(this, tr("original Name"), IDC_NAME, 316);
  auto* part = Button(this, tr("original Name part"), IDC_NAMEPART, 316);
  auto* number = Button(this, tr("consecutive Number"), IDC_NUMBER, 314);
  auto* numbers = new QMenu(number);
  for (int digits = 1; digits <= 6; ++digits)
    connect(numbers->addAction(tr("%1-digit").arg(digits)), &QAction::triggered, this,
            [this, digits] { InsertToken(QStringLiteral("%num%1%").arg(digits), 0xFF0000); });
  number->setMenu(numbers);
  auto* date = Button(this, tr("original Date"), IDC_DATE, 393);
  auto* day = Button(this, tr("original date: day"), IDC_DAY, 393);
  auto* month = Button(this, tr("original date: month"), IDC_MONTH, 393);
  auto* year = Button(this, tr("original date: year"), IDC_YEAR, 393);
  auto* rename = Button(this, QString::fromStdString(StepName(15)), IDC_RENAME, 235);
  auto* convert = Button(this, QString::fromStdString(StepName(16)), IDC_CONVERT, 318);
  auto* formats = new QMenu(convert);
  for (const char* ext : {".BMP", ".JPG", ".JP2", ".PNG", ".TIF"})
    connect(formats->addAction(QString::fromLatin1(ext)), &QAction::triggered, this,
            [this, ext] { OnConvert(QString::fromLatin1(ext).toLower()); });
  convert->setMenu(formats);

  connect(name, &QPushButton::clicked, this, [this] { InsertToken(QStringLiteral("%name%"), 0x0000FF); });
  connect(part, &QPushButton::clicked, this, [this] { InsertToken(QStringLiteral("%namep::%"), 0x0040FF); });
  connect(date, &QPushButton::clicked, this, [this] { InsertToken(QStringLiteral("%date%"), 0x008000); });
  connect(day, &QPushButton::clicked, this, [this] { InsertToken(QStringLiteral("%date_day%"), 0x008000); });
  connect(month, &QPushButton::clicked, this, [this] { InsertToken(QStringLiteral("%date_month%"), 0x008000); });
  connect(year, &QPushButton::clicked, this, [this] { InsertToken(QStringLiteral("%date_year%"), 0x008000); });
  connect(rename, &QPushButton::clicked, this, &CBatchNamePage::OnRename);
  connect(pattern_, &QTextEdit::textChanged, this, &CBatchNamePage::UpdatePreview);
  connect(start_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (t.toInt() != 0) UpdatePreview();
  });

  auto* grid = new QGridLayout(this);
  grid->addWidget(pattern_, 0, 0, 1, 2);
  grid->addWidget(name, 1, 0);
  grid->addWidget(part, 1, 1);
  grid->addWidget(number, 2, 0);
  grid->addWidget(date, 2, 1);
  grid->addWidget(day, 3, 0);
  grid->addWidget(month, 3, 1);
  grid->addWidget(year, 4, 0);
  grid->addWidget(new QLabel(tr("Start number"), this), 5, 0);
  grid->addWidget(start_, 5, 1);
  grid->addWidget(original_, 6, 0);
  grid->addWidget(newName_, 6, 1);
  grid->addWidget(rename, 7, 0);
  grid->addWidget(convert, 7, 1);
  grid->setRowStretch(8, 1);

  if (const CChildView* view = dialog_.Env().view) {
    std::string file = view->m_szPath.substr(view->m_szPath.rfind('/') + 1);
    if (const size_t dot = file.rfind('.'); dot != std::string::npos) file.resize(dot);
    original_->setText(QString::fromStdString(file));
  }
}

void CBatchNamePage::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(dialog_.Env().services.help, "Batch.htm", "BatchName");
    return;
  }
  QWidget::keyPressEvent(e);
}

void CBatchNamePage::InsertToken(const QString& token, unsigned colour) {
  QTextCursor cursor = pattern_->textCursor();
  QTextCharFormat coloured;
  coloured.setForeground(FromRef(colour));
  cursor.insertText(token, coloured);
  QTextCharFormat black;
  black.setForeground(Qt::black);
  cursor.setCharFormat(black);
  pattern_->setTextCursor(cursor);
  pattern_->setCurrentCharFormat(black);
  pattern_->setFocus();
}

int CBatchNamePage::StartNumber() const { return start_->text().toInt(); }

QString CBatchNamePage::Pattern() const { return pattern_->toPlainText().section(QLatin1Char('\n'), 0, 0); }

void CBatchNamePage::UpdatePreview() {
  const CChildView* view = dialog_.Env().view;
  if (!view) return;
  const std::string text = StepName(15) + " " + Pattern().toStdString();
  newName_->setText(QString::fromStdString(RenamePattern(view->m_szPath, text, StartNumber())));
}

void CBatchNamePage::OnRename() {
  const PageStep step = RenameStep(Pattern().toStdString());
  if (step.Adds()) dialog_.AddStep(step.code, step.text);
}

void CBatchNamePage::OnConvert(const QString& extension) {
  const PageStep step = ConvertStep(extension.toStdString());
  dialog_.AddStep(step.code, step.text);
}
