#pragma once
// Rows the AVI tools' pages share: the quality slider (1000, a
// CPaintedSliderCtrl) with its read-only "%d" text (996), and the output
// file edit (999) with its "..." button (997), which opens the file
// selector in save mode.
#include <QString>
#include <QWidget>
#include <string>

class CPaintedSliderCtrl;
class QGridLayout;
class QLineEdit;
class QPushButton;
namespace plat {
class FileChooser;
class SettingsStore;
}

// A page of the AVI tools dialog as the dialog drives it at OK.
class CAviToolsPage : public QWidget {
 public:
  using QWidget::QWidget;
  // Takes the values from the controls; "" when they can be exported, else
  // the message naming the field.
  virtual std::string TakeValues() = 0;
  // Writes the page's keys; false when a write failed.
  virtual bool SaveSettings(plat::SettingsStore& store) const = 0;
};

struct AviQualityRow {
  CPaintedSliderCtrl* slider;
  QLineEdit* text;
};
// Adds the caption, slider (range 0..max, the page and line sizes) and
// text in row of grid; the text follows the slider.
AviQualityRow AddQualityRow(QWidget* page, QGridLayout* grid, int row, const QString& caption, int max, int pageStep,
                            int lineStep, int value);

struct AviFileRow {
  QLineEdit* edit;
  QPushButton* browse;
};
// Adds the caption, edit and button in row of grid. The button asks the
// file selector (extension ext, recent folders under recentKey, starting at
// the edit's path) and puts the first chosen file into the edit.
AviFileRow AddFileRow(QWidget* page, QGridLayout* grid, int row, const QString& caption, const std::string& path,
                      plat::FileChooser* files, const char* ext, const char* recentKey);

QString ToQ(const std::string& s);
std::string FromQ(const QString& s);
