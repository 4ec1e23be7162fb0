#pragma once
// The image information dialog of one JPEG file: its EXIF values, the date
// on a calendar and a clock, the thumbnail, and five texts the user can
// write back into the file ("Save changes") or export as an HTML page.
// exec(): QDialog::Accepted after a successful save, Rejected after Cancel,
// kNoExif when the file has no readable EXIF (nothing shown).
#include <QDialog>
#include <map>
#include <string>

#include "editor/shell/ProgramSettings.h"
#include "editor/view/ImageInfoFields.h"
#include "imagelib/core/Exif.h"

class CChildView;
class CClockCtrl;
class CHintEdit;
class CMiniCalendar;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace plat {
class Prompter;
}

class CImageInfo : public QDialog {
  Q_OBJECT

 public:
  enum : int { kNoExif = -1 };
  enum : int {
    IDC_DATE = 750, IDC_WIDTH = 651, IDC_HEIGHT = 656, IDC_MODEL = 753, IDC_MAKE = 756, IDC_FNUMBER = 765,
    IDC_EXPOSURE = 762, IDC_PROGRAM = 764, IDC_FLASH = 767, IDC_FOCAL = 768, IDC_BIAS = 773, IDC_ISO = 766,
    IDC_METERING = 769, IDC_LIGHT = 771, IDC_WHITE = 774, IDC_DESCRIPTION = 760, IDC_ARTIST = 761,
    IDC_COPYRIGHT1 = 770, IDC_COPYRIGHT2 = 772, IDC_COMMENT = 1069, IDC_THUMB = 758, IDC_CALENDAR = 775,
    IDC_CLOCK = 877, IDC_COPY1 = 819, IDC_COPY2 = 821, IDC_EXPORT = 885,
  };

  // programFolder: where "ExifTempl.htm" lives; view: the image view whose
  // EXIF is read again when its image is the file saved (may be null).
  CImageInfo(const char* path, QWidget* parent, const CProgramSettings& settings, plat::Prompter* prompter,
             std::string programFolder, CChildView* view);

  // Reads the file's EXIF and fills the controls; false without EXIF.
  bool Load();
  int exec() override;
  void OnSaveChanges();
  void OnExportHtml();
  // "©" into Copyright 1 (first) or 2.
  void OnCopyrightSign(bool first);

  const ImageInfoFields& Loaded() const { return fields_; }

 private:
  QLineEdit* AddValue(int id);
  void Fill();

  std::string path_;
  CProgramSettings settings_;
  plat::Prompter* prompter_;
  std::string programFolder_;
  CChildView* view_;
  CExif exif_;
  ImageInfoFields fields_;
  std::map<int, QLineEdit*> values_;
  CHintEdit* description_;
  CHintEdit* artist_;
  CHintEdit* copyright1_;
  CHintEdit* copyright2_;
  QPlainTextEdit* comment_;
  QPushButton* thumb_;
  CMiniCalendar* calendar_;
  CClockCtrl* clock_;
};
