#pragma once
// Dialog 293 "Batch processing": the step list with Up, Down, Delete, Load,
// Save and Save as macro, the destination folder, the JPEG quality, the
// pages that add steps (Image, Name, Exif) and Execute, which runs the
// batch over the file list's selection. The open image is pushed as undo
// entry "BATCH" when the dialog opens (the pages preview on it without
// entries of their own) and that entry is undone when it closes.
#include <QDialog>
#include <QIcon>
#include <functional>
#include <string>

#include "editor/automation/BatchRunner.h"
#include "editor/automation/StepList.h"
#include "editor/shell/Services.h"

class CAppFolders;
class CBatchExifPage;
class CBatchNamePage;
class CBatchStepsPage;
class CChildView;
class CPaintedSliderCtrl;
struct CProgramSettings;
class CThumbCache;
class IHistogramFeed;
class ISelectedFiles;
class IStatusPanes;
class ITextRaster;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

struct BatchDialogEnv {
  CChildView* view = nullptr;
  CServices services;
  CProgramSettings* settings = nullptr;
  const CAppFolders* folders = nullptr;
  StepEnv steps;
  ISelectedFiles* selection = nullptr;
  IStatusPanes* bar = nullptr;
  IHistogramFeed* histogram = nullptr;
  ITextRaster* raster = nullptr;
  std::string currentFolder;
  bool lensCurveLoaded = false;
  std::function<void()> reloadMacroNames;
  IOverwriteAsker* asker = nullptr;  // null: the Yes/All/No/Cancel dialog
  CThumbCache* cache = nullptr;      // the file list's thumbnails, dropped for rewritten files
  int workers = 0;                   // files worked on at once (0: one per core)
  // Told as each file of a run becomes the current one (after the label shows it).
  std::function<void(int n, int total)> onFile;
};

class CBatchDialog : public QDialog, public IOverwriteAsker {
  Q_OBJECT

 public:
  enum {
    IDD = 293, IDC_TABS = 611, IDC_LIST = 808, IDC_UP = 740, IDC_DOWN = 751, IDC_DELETE = 735, IDC_LOAD = 615,
    IDC_SAVE = 617, IDC_MACRO = 601, IDC_DEST = 811, IDC_BROWSE = 748, IDC_QUALITY = 628, IDC_SLIDER = 627
  };
  static constexpr const char* kUndoText = "BATCH";

  CBatchDialog(QWidget* parent, BatchDialogEnv env);
  ~CBatchDialog() override;
  // False when the undo entry could not be pushed: the dialog must not run.
  bool Opened() const { return opened_; }

  void AddStep(int code, const std::string& text);
  int FindStep(int code) const { return list_.FindStep(code); }
  bool GetStep(int index, std::string& text, int& code) const { return list_.GetStep(index, text, code); }
  const CStepList& Steps() const { return list_; }

  void OnUp();
  void OnDown();
  void OnDelete();
  void OnLoad();
  void OnSave();
  void OnSaveMacro();
  void OnBrowse();
  void OnExecute();

  // A preview result becomes the view's image (no undo entry).
  void ShowPreview(std::unique_ptr<CDib> image);

  int AskOverwrite(const std::string& name, const std::string& folder) override;

  QListWidget* List() const { return listWidget_; }
  QLineEdit* QualityEdit() const { return quality_; }
  CPaintedSliderCtrl* Slider() const { return slider_; }
  QLineEdit* Destination() const { return dest_; }
  QTabWidget* Tabs() const { return tabs_; }
  // "n of N" and the current file while a run lasts.
  QLabel* ProgressLabel() const { return progress_; }
  bool Running() const { return running_ != nullptr; }
  CBatchStepsPage* StepsPage() const { return stepsPage_; }
  CBatchNamePage* NamePage() const { return namePage_; }
  CBatchExifPage* ExifPage() const { return exifPage_; }
  const BatchDialogEnv& Env() const { return env_; }

  void done(int result) override;
  // While a run lasts, Cancel, Escape and the close box stop it.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Rebuild(int select);
  int Selected() const;
  void OnSlider(int pos);
  bool OnQualityText(const QString& text);
  bool SaveList(const std::string& ext, const std::string& title, const std::string& folder, bool fixed);
  void CloseUndo();

  BatchDialogEnv env_;
  CStepList list_;
  bool opened_ = false;
  bool closed_ = false;
  QListWidget* listWidget_;
  QLineEdit* dest_;
  QLineEdit* quality_;
  CPaintedSliderCtrl* slider_;
  QTabWidget* tabs_;
  CBatchStepsPage* stepsPage_;
  CBatchNamePage* namePage_;
  CBatchExifPage* exifPage_;
  QLabel* progress_;
  QPushButton* cancel_ = nullptr;
  CBatchRun* running_ = nullptr;
};

// The 16 x 16 icon of a step code from bitmap 295.
QIcon StepIcon(int code);
