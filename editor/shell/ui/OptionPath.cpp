/*
 * Edits the program's folders and external programs, the favourite folders and the file types. The
 * grid works directly on the rows of model_, while the favourites list keeps its own items, which
 * Save copies back. Both leave the choosing of a path to callbacks set here, and the menu
 * registers a file type as soon as an entry is chosen.
 */
#include "editor/shell/ui/OptionPath.h"

#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/EditList.h"
#include "editor/shell/ui/PropertyGrid.h"
#include "editor/shell/ui/RegisterFileType.h"

// The model takes four of the context's pointers by reference, so settings, services.settings,
// favorites and folders must all be set.
COptionPath::COptionPath(COptionsContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx),
      model_(*ctx.settings, *ctx.services.settings, *ctx.favorites, *ctx.folders),
      grid_(new CPropertyGrid), list_(new CEditList(QStringLiteral("Path favorites"))),
      association_(new QPushButton(QStringLiteral("Association"))) {
  SetControlId(grid_, 605);
  grid_->SetWideNames(false);
  SetControlId(list_, 1069);
  SetControlId(association_, 1074);
  model_.Fill();
  grid_->SetRows(&model_.Rows());
  // Returns true only with a path in chosen; without a file chooser, on cancel or with no file it
  // returns false. Folder rows open the folder dialog, the others a file dialog.
  grid_->choosePath = [this](const CSettingsProperty& row, std::string* chosen) {
    plat::FileChooser* files = ctx_.services.files;
    if (!files) return false;
    const std::string title = KalveroStrings().Get(row.name);
    if (row.kind == CSettingsProperty::Kind::Folder) {
      *chosen = BrowseForFolder(files, title, row.text);
      return !chosen->empty();
    }
    plat::FileRequest req;
    req.title = title;
    req.fileName = row.text;
    req.filters = {"Programs (*.exe)", "All Files (*)"};
    std::vector<std::string> paths;
    if (!files->ChooseFiles(req, &paths) || paths.empty()) return false;
    *chosen = paths[0];
    return true;
  };
  list_->SetItems(model_.Favorites());
  list_->browse = [this](std::string* chosen) {
    *chosen = BrowseForFolder(ctx_.services.files, KalveroStrings().Get(IDS_SELECT_PATH_FAVORITE),
                              ctx_.currentFolder);
    return !chosen->empty();
  };
  auto* menu = new QMenu(association_);
  const struct {
    const char* text;
    const char* extension;
    int command;
  } items[] = {{".BMP", "bmp", 32949}, {".JPG", "jpg", 32950}, {".JP2", "jp2", 33026},
               {".PNG", "png", 32951}, {".TIF", "tif", 32952}};
  for (const auto& it : items) {
    QAction* a = menu->addAction(QString::fromLatin1(it.text));
    a->setData(it.command);
    // The pointer is copied because items is gone when the menu is used; the string literal it
    // points to lasts as long as the program.
    const char* ext = it.extension;
    connect(a, &QAction::triggered, this, [this, ext]() {
      if (ctx_.registerFileType)
        ctx_.registerFileType(ext);
      else
        RegisterFileType(ext, 0);
    });
  }
  association_->setMenu(menu);
  auto* v = new QVBoxLayout(this);
  // The grid gets three parts of the spare height and the list two.
  v->addWidget(grid_, 3);
  v->addWidget(list_, 2);
  v->addWidget(association_, 0, Qt::AlignLeft);
}

bool COptionPath::Save() {
  // Must come before the model's Save, or changes to the list would be missing from what is
  // written.
  model_.Favorites() = list_->Items();
  return model_.Save();
}
