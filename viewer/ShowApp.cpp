/*
 * Gets a show from its arguments to its first image. The order matters: stored settings come first
 * so that the command line can override them, and the list must be filled before OnInitDialog,
 * which checks the start index against it.
 */
#include "viewer/ShowApp.h"

#include <QDir>
#include <QFileDialog>

#include "editor/browse/SlideList.h"
#include "viewer/Control.h"
#include "viewer/ShowCommandLine.h"
#include "viewer/ShowDlg.h"

std::string ChooseSlideList(const std::string& folder, const std::string& programFolder, QWidget* parent) {
  const QDir dir(QString::fromStdString(folder));
  // With nothing to offer, the user is spared an empty dialog.
  if (dir.entryList({"*.txt"}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase).isEmpty()) return {};
  QFileDialog dialog(parent, QString(), QString::fromStdString(programFolder) + "/*.txt", "Dia (*.txt)");
  dialog.setDirectory(dir);
  dialog.setDefaultSuffix("txt");
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first().toStdString();
}

bool StartShow(CShowDlg& show, const std::vector<std::string>& args, const std::string& programFolder) {
  show.ReadSettings();
  CShowCommandLineInfo info(&show.m_Set);
  info.Parse(args);
  std::string list = info.m_FileName;
  if (list.empty()) list = ChooseSlideList(QDir::currentPath().toStdString(), programFolder, &show);
  // Without a name the list stays as it is; if it is empty, OnInitDialog shows the information
  // dialog and returns false.
  if (!list.empty()) ReadSlideList(list, show.m_List);
  return show.OnInitDialog();
}
