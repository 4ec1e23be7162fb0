/*
 * Edits the page headlines in a modal dialog: the constructor fills an edit list with the given
 * lines, and the caller takes them back through Lines() once the dialog was accepted.
 */
#include "editor/print/ui/IndexHeadlines.h"

#include <QBoxLayout>
#include <QPushButton>

#include "editor/shell/ui/EditList.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

CIndexHeadlines::CIndexHeadlines(const std::vector<std::string>& lines, QWidget* parent) : QDialog(parent) {
  SetHelpTopic(this, "Indexdruck.htm", "Ueberschriften");
  setWindowTitle(QStringLiteral("Indexprint headlines"));
  auto* top = new QVBoxLayout(this);
  list_ = new CEditList(QStringLiteral("Headlines"), this);
  list_->setObjectName(QString::number(IDC_LIST));
  list_->SetItems(lines);
  top->addWidget(list_, 1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  const OkCancel oc = AddOkCancelButtons(*this, *row);
  DecorateButton(*oc.ok, 186);
  DecorateButton(*oc.cancel, 188);
  top->addLayout(row);
}

// The position is the page: entry 0 heads page 1.
std::vector<std::string> CIndexHeadlines::Lines() const { return list_->Items(); }
