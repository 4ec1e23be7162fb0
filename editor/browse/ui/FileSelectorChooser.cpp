/*
 * Answers a file request by making a new selector dialog, copying the request into the dialog's
 * model and taking the results from there after exec. The folder of the first chosen file is
 * remembered and given to the next dialog as its program folder. Folder requests go straight to
 * the other chooser.
 */
#include "editor/browse/ui/FileSelectorChooser.h"

#include <QApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QString>
#include <algorithm>

#include "editor/browse/ui/FileSelectorDlg.h"
#include "editor/browse/ui/BrowseFrame.h"

CFileSelectorChooser::CFileSelectorChooser(plat::FileChooser& folders, plat::SettingsStore* store,
                                           plat::Prompter* prompter, IHelp* help, std::string startFolder)
    : folders_(folders), store_(store), prompter_(prompter), help_(help), startFolder_(std::move(startFolder)) {}

std::vector<std::string> ExtensionsOfFilters(const std::vector<std::string>& filters) {
  std::vector<std::string> out;
  // Takes the dot and what follows it after a star, and needs a space, semicolon or closing
  // parenthesis behind it. "Images (*.jpg;*.PNG)" gives ".jpg" and, lowered below, ".png".
  static const QRegularExpression pattern(QStringLiteral("\\*(\\.[^ ;)*?]+)(?=[ ;)])"));
  for (const std::string& f : filters) {
    const QString text = QString::fromStdString(f);
    // One filter for all files lifts the restriction altogether, even if the others name
    // extensions.
    if (text.contains(QStringLiteral("(*)")) || text.contains(QStringLiteral("*.*"))) return {};
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
      const std::string ext = it.next().captured(1).toLower().toStdString();
      if (std::find(out.begin(), out.end(), ext) == out.end()) out.push_back(ext);
    }
  }
  return out;
}

bool CFileSelectorChooser::ChooseFiles(const plat::FileRequest& r, std::vector<std::string>* paths) {
  CFileSelectorEnv env;
  env.store = store_;
  env.prompter = prompter_;
  env.help = help_;
  env.programFolder = lastFolder_.empty() ? startFolder_ : lastFolder_;
  CBrowseFrame* frame = GetBrowseFrame();
  // Without a main window the favourites stay empty and the full-screen settings null.
  if (frame) {
    env.favorites = frame->Favorites().Items();
    env.fullScreen = &frame->Settings();
  }
  QWidget* parent = QApplication::activeWindow();
  CFileSelectorDlg dlg(parent ? parent : frame, std::move(env));
  CFileSelectorModel& m = dlg.model;
  m.title = r.title;
  m.recentKey = r.recentKey;
  m.defaultExt = r.defaultExtension;
  m.multiple = r.multiple;
  m.mustExist = !r.save;
  m.folderChangeable = !r.folderFixed;
  std::string list;
  // Extensions given by the request win over those read from its filters. They are joined as
  // ".jpg|.png".
  for (const std::string& e : r.extensions.empty() ? ExtensionsOfFilters(r.filters) : r.extensions)
    list += (list.empty() ? "" : "|") + e;
  m.SetFilter(list);
  // A proposed name may carry its folder.
  if (r.fileName.find('/') != std::string::npos) {
    m.SetPath(r.fileName);
  } else {
    m.path = r.folder;
    m.name = r.fileName;
  }
  // On cancel neither *paths nor the remembered folder changes.
  if (dlg.exec() != QDialog::Accepted || m.results.empty()) return false;
  *paths = m.results;
  const size_t slash = paths->front().rfind('/');
  // A file in the root, "/a.jpg", has its slash at 0 and would leave an empty folder, so "/" is
  // set; "/x/a.jpg" gives "/x".
  if (slash != std::string::npos) lastFolder_ = slash == 0 ? "/" : paths->front().substr(0, slash);
  return true;
}

bool CFileSelectorChooser::ChooseFolder(const std::string& title, const std::string& start, std::string* folder) {
  return folders_.ChooseFolder(title, start, folder);
}
