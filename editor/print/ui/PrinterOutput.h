#pragma once
// "Kalvero Printer-output": the modeless layout editor window, one at most
// in the program (Instance()). Its client area is the page view; its
// context menu carries the layout commands; Print runs the print job with
// a progress window whose Cancel stops it. Closing removes the layout's
// text side files and the temporary print copies handed to it.
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/print/PrinterOutputModel.h"
#include "editor/print/ui/PrintJobRun.h"
#include "editor/print/ui/QtPrinterDevice.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/QtTextRaster.h"

class QMenu;
class CPrinterOutputView;
class ProgressDialog;

class CPrinterOutput : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kFailedMessage = 63101;

  // The open editor, or null.
  static CPrinterOutput* Instance();
  // Creates the editor: the print dialog on "Default.prt" (Cancel: null),
  // the chosen printer saved there, the page view sized to the image view's
  // window (viewWindow; 800 x 600 without one) and centred over it.
  static CPrinterOutput* Open(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
                              QWidget* viewWindow);

  ~CPrinterOutput() override;

  CPrinterOutputModel& Model() { return *model_; }
  CPrinterOutputView* View() const { return view_; }
  QPrinter* Printer() const { return device_.Printer(); }

  // AddImage of the model, then repaint and caption.
  bool AddImage(const std::string& path, const plat::Point* point = nullptr);
  // A temporary copy the editor deletes when it closes.
  void AdoptTempFile(const std::string& path) { tempFiles_.push_back(path); }
  // Prints the layout; a failure or cancel is reported in one message.
  CPrintJobRun::Result Print();
  bool Printing() const { return printing_; }
  // Called after every band of the job (tests).
  std::function<void()> afterBand;

  // The context menu's commands.
  void OnCommand(int id);
  // Menu 169's popup with the enable and tick rules of now.
  std::unique_ptr<QMenu> BuildMenu();
  // Save and load through a name (the dialog's answer).
  bool SaveLayoutAs(const std::string& name);
  bool LoadLayoutNamed(const std::string& name);
  void UpdateCaption(const CPrintElement* e);
  // The window fitted to the page view again; false when the printer has
  // no measurements (the editor then closes).
  bool Relayout();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  CPrinterOutput(const CServices& services, const CAppFolders& folders, const CProgramSettings& program,
                 QWidget* viewWindow);
  bool Init();
  void Repaint();
  void SaveDefault();
  void OnPosterSettings();
  void OnPrinterSettings();
  void OnLandscape();
  void OnSaveLayout();
  void OnLoadLayout();
  void OnInsertText();
  void OnEditText();
  void OnRaster();
  std::string AskLayoutName();

  CServices services_;
  const CAppFolders& folders_;
  const CProgramSettings& program_;
  QWidget* viewWindow_;
  CQtPrinterDevice device_;
  CPrinterSetup setup_;
  CQtTextRaster text_;
  std::unique_ptr<CPrinterOutputModel> model_;
  CPrinterOutputView* view_ = nullptr;
  ProgressDialog* progress_ = nullptr;
  std::vector<std::string> tempFiles_;
  QSize box_;
  bool printing_ = false;
};
