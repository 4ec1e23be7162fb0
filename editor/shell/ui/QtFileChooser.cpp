#include "editor/shell/ui/QtFileChooser.h"

#include <QFileDialog>

#include "editor/shell/ui/TransientOwner.h"

bool CQtFileChooser::ChooseFiles(const plat::FileRequest& r, std::vector<std::string>* paths) {
  QFileDialog dlg(AskingWindow(parent_), QString::fromStdString(r.title), QString::fromStdString(r.folder));
  QStringList filters;
  for (const auto& f : r.filters) filters << QString::fromStdString(f);
  if (!filters.isEmpty()) dlg.setNameFilters(filters);
  dlg.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dlg.setFileMode(r.save ? QFileDialog::AnyFile
                         : (r.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
  if (!r.fileName.empty()) dlg.selectFile(QString::fromStdString(r.fileName));
  if (dlg.exec() != QDialog::Accepted) return false;
  paths->clear();
  for (const QString& p : dlg.selectedFiles()) paths->push_back(p.toStdString());
  return !paths->empty();
}

bool CQtFileChooser::ChooseFolder(const std::string& title, const std::string& start, std::string* folder) {
  const QString dir = QFileDialog::getExistingDirectory(AskingWindow(parent_), QString::fromStdString(title),
                                                        QString::fromStdString(start));
  if (dir.isEmpty()) return false;
  *folder = dir.toStdString();
  return true;
}
