/*
 * Builds and runs a modal dialog around the EXIF data of one image file. The constructor creates
 * all controls and files the read-only ones by ID in values_; exec() then reads the file through
 * Load(), and Fill() copies the parsed fields into the controls. Saving takes the five texts
 * straight from the edit controls, while the HTML export is given fields_ as Fill() left them. If
 * the EXIF can't be read, exec() returns before any window opens, so a caller must tell that
 * result from a cancel.
 */
#include "editor/view/ui/ImageInfo.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <memory>

#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/RasterHelpers.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/ClockCtrl.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/HintEdit.h"
#include "editor/shell/ui/MiniCalendar.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ChildView.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/Prompter.h"

namespace {
const char kCaption[] = "Bildinformationen";
// Used for the button, its icon and the ThumbWidth handed to the tile in Fill(), so the three
// sizes stay in step.
constexpr int kThumbBox = 168;
// Numbers of the hint strings that the constructor fetches from KalveroStrings().
enum : int { kHintDescription = 297, kHintArtist = 299, kHintPhotographer = 302, kHintEditor = 309 };
}  // namespace

// A null path is stored as an empty string, since std::string can't be built from null. The
// settings are copied, but prompter and view are only borrowed and must outlive the dialog. The
// controls get the dialog as parent, which deletes them with it.
CImageInfo::CImageInfo(const char* path, QWidget* parent, const CProgramSettings& settings, plat::Prompter* prompter,
                       std::string programFolder, CChildView* view)
    : QDialog(parent),
      path_(path ? path : ""),
      settings_(settings),
      prompter_(prompter),
      programFolder_(std::move(programFolder)),
      view_(view),
      description_(new CHintEdit(this)),
      artist_(new CHintEdit(this)),
      copyright1_(new CHintEdit(this)),
      copyright2_(new CHintEdit(this)),
      comment_(new QPlainTextEdit(this)),
      thumb_(new QPushButton(this)),
      calendar_(new CMiniCalendar(this)),
      clock_(new CClockCtrl(this)) {
  SetHelpTopic(this, "Datei.htm", "Bildinformationen");
  setWindowTitle(QString::fromUtf8(kCaption));
  auto* grid = new QGridLayout(this);
  const auto label = [this](const char* text) { return new QLabel(tr(text), this); };
  // Left: calendar, clock with the captioned date under it, thumbnail.
  auto* left = new QVBoxLayout;
  calendar_->backColor = palette().color(QPalette::Button);
  SetControlId(calendar_, IDC_CALENDAR);
  SetControlId(clock_, IDC_CLOCK);
  clock_->setFixedSize(120, 120);
  // The clock is there for the time of the picture, which Fill() sets, not for the current time.
  clock_->Run(false);
  left->addWidget(calendar_);
  left->addWidget(clock_, 0, Qt::AlignHCenter);
  left->addWidget(label("Date"), 0, Qt::AlignHCenter);
  left->addWidget(AddValue(IDC_DATE));
  SetControlId(thumb_, IDC_THUMB);
  thumb_->setFixedSize(kThumbBox, kThumbBox);
  thumb_->setIconSize(QSize(kThumbBox, kThumbBox));
  thumb_->setFlat(true);
  left->addWidget(thumb_, 0, Qt::AlignHCenter);
  left->addStretch();
  // Spans 20 rows of the first column. The right side uses rows 0 to 18 (size, twelve values, five
  // texts, buttons), so the span must grow if more than one row is added there.
  grid->addLayout(left, 0, 0, 20, 1);

  int row = 0;
  // Works on row by reference, so the order of the calls is the order on screen. The label goes to
  // column 1, the field to column 2 and a unit or button, if given, to column 3.
  const auto addRow = [&](const char* text, QWidget* field, QWidget* extra = nullptr) {
    grid->addWidget(label(text), row, 1);
    grid->addWidget(field, row, 2);
    if (extra) grid->addWidget(extra, row, 3);
    ++row;
  };
  auto* size = new QHBoxLayout;
  size->addWidget(AddValue(IDC_WIDTH));
  size->addWidget(label("x"));
  size->addWidget(AddValue(IDC_HEIGHT));
  grid->addWidget(label("Size"), row, 1);
  // Placed by hand because addRow takes a widget and this is a layout; row has to be advanced here
  // as well, or the camera would land on the same row.
  grid->addLayout(size, row++, 2);
  addRow("Camera", AddValue(IDC_MODEL));
  addRow("Manufacturer", AddValue(IDC_MAKE));
  addRow("F number", AddValue(IDC_FNUMBER), label("F"));
  addRow("Exposure", AddValue(IDC_EXPOSURE), label("sec"));
  addRow("Exposure prg", AddValue(IDC_PROGRAM));
  addRow("Flash", AddValue(IDC_FLASH));
  addRow("Focal length", AddValue(IDC_FOCAL), label("mm"));
  addRow("Correction", AddValue(IDC_BIAS));
  addRow("ISO", AddValue(IDC_ISO));
  addRow("Metering Mode", AddValue(IDC_METERING));
  addRow("Lightsource", AddValue(IDC_LIGHT));
  addRow("Whitebal.", AddValue(IDC_WHITE));

  const std::pair<CHintEdit*, std::pair<int, int>> hints[] = {
      {description_, {IDC_DESCRIPTION, kHintDescription}},
      {artist_, {IDC_ARTIST, kHintArtist}},
      {copyright1_, {IDC_COPYRIGHT1, kHintPhotographer}},
      {copyright2_, {IDC_COPYRIGHT2, kHintEditor}}};
  for (const auto& [edit, ids] : hints) {
    SetControlId(edit, ids.first);
    edit->SetHintText(KalveroStrings().Get(ids.second).c_str());
    edit->SetHintColor(palette().color(QPalette::Button));
  }
  auto* copy1 = new QPushButton(QString::fromUtf8("©"), this);
  auto* copy2 = new QPushButton(QString::fromUtf8("©"), this);
  SetControlId(copy1, IDC_COPY1);
  SetControlId(copy2, IDC_COPY2);
  copy1->setFixedWidth(28);
  copy2->setFixedWidth(28);
  addRow("Description", description_);
  addRow("Artist", artist_);
  addRow("Copyright 1", copyright1_, copy1);
  addRow("Copyright 2", copyright2_, copy2);
  SetControlId(comment_, IDC_COMMENT);
  comment_->setFixedHeight(60);
  addRow("Comment", comment_);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(tr("Save changes"), this);
  auto* exportHtml = new QPushButton(tr("Export HTML"), this);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  SetControlId(ok, 1);
  ok->setDefault(true);  // Return in a field saves, not the picture's button
  SetControlId(exportHtml, IDC_EXPORT);
  SetControlId(cancel, 2);
  DecorateButton(*ok, 186);
  DecorateButton(*exportHtml, 409);
  DecorateButton(*cancel, 188);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(exportHtml);
  buttons->addWidget(cancel);
  // row is now one past the comment field; the buttons stretch across the label, field and extra
  // columns.
  grid->addLayout(buttons, row, 1, 1, 3);

  connect(ok, &QPushButton::clicked, this, &CImageInfo::OnSaveChanges);
  connect(exportHtml, &QPushButton::clicked, this, &CImageInfo::OnExportHtml);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(copy1, &QPushButton::clicked, this, [this] { OnCopyrightSign(true); });
  connect(copy2, &QPushButton::clicked, this, [this] { OnCopyrightSign(false); });
}

// Creates a read-only field and records it under its ID, which is how Fill() finds it again. IDs
// must be unique: a second field with the same ID would replace the first in the map, and the
// first would stay blank.
QLineEdit* CImageInfo::AddValue(int id) {
  auto* edit = new QLineEdit(this);
  edit->setReadOnly(true);
  SetControlId(edit, id);
  values_[id] = edit;
  return edit;
}

// HasExif() is asked only after a successful read. On false Fill() is not run, so the controls
// keep the state the constructor gave them.
bool CImageInfo::Load() {
  if (!exif_.Read(path_.c_str()) || !exif_.HasExif()) return false;
  Fill();
  return true;
}

// Loads before showing, so each call starts from the file's present content. kNoExif is -1 and
// can't be mistaken for Rejected (0) or Accepted (1).
int CImageInfo::exec() {
  if (!Load()) return kNoExif;
  CenterWindowAtCursor(this);
  return QDialog::exec();
}

void CImageInfo::Fill() {
  ReadImageInfoFields(exif_, fields_, settings_);
  setWindowTitle(QString::fromStdString(ImageInfoCaption(kCaption, path_)));
  // Without a parsed date the calendar and clock are left alone; the date text below is still
  // shown as it was read.
  if (fields_.dateParsed) {
    calendar_->SetMonthYear(fields_.month, fields_.year);
    calendar_->SetSelection(QDate(fields_.year, fields_.month, fields_.day), CMonthGrid::kValid);
    // Brings the hour onto a twelve-hour dial: 15 becomes 3, while 12 and 0 stay as they are.
    clock_->SetTime(fields_.hour > 12 ? fields_.hour - 12 : fields_.hour, fields_.minute, fields_.second);
  }
  const std::pair<int, const std::string*> shown[] = {
      {IDC_DATE, &fields_.date},          {IDC_WIDTH, &fields_.width},       {IDC_HEIGHT, &fields_.height},
      {IDC_MODEL, &fields_.model},        {IDC_MAKE, &fields_.make},         {IDC_FNUMBER, &fields_.fNumber},
      {IDC_EXPOSURE, &fields_.exposure},  {IDC_PROGRAM, &fields_.exposureProgram}, {IDC_FLASH, &fields_.flash},
      {IDC_FOCAL, &fields_.focalLength},  {IDC_BIAS, &fields_.exposureBias}, {IDC_ISO, &fields_.iso},
      {IDC_METERING, &fields_.meteringMode}, {IDC_LIGHT, &fields_.lightSource}, {IDC_WHITE, &fields_.whiteBalance}};
  // The lookup with [] would insert a null pointer for an unknown ID and setText would then crash,
  // so an ID added to the table above also needs its AddValue() in the constructor.
  for (const auto& [id, text] : shown) values_[id]->setText(QString::fromStdString(*text));
  const std::pair<CHintEdit*, const std::string*> texts[] = {{description_, &fields_.description},
                                                            {artist_, &fields_.artist},
                                                            {copyright1_, &fields_.photographer},
                                                            {copyright2_, &fields_.editor}};
  for (const auto& [edit, text] : texts) {
    edit->setText(QString::fromStdString(*text));
    // Only a field with text drops its hint; an empty one goes on telling the user what belongs
    // there.
    if (!text->empty()) edit->ShowHint(false);
  }
  comment_->setPlainText(QString::fromStdString(fields_.comment));

  // The thumbnail on the background tile with a raised edge.
  CProgramSettings boxed = settings_;
  // Changed in a local copy, so the thumbnail width in settings_ stays as the user has it.
  boxed.ThumbWidth = kThumbBox;
  CThumbTiles tiles(boxed);
  tiles.BuildThumbnailTile();
  // A reference into tiles, not a copy: the thumbnail is drawn on the tile itself, and canvas is
  // valid only as long as tiles lives.
  CDib& canvas = tiles.Tile();
  // A file without an embedded thumbnail still gets the bare tile as its icon. Without tile memory
  // nothing is drawn and the button stays empty.
  if (std::unique_ptr<CDib> thumb = exif_.ReadThumb(); thumb && canvas.Adr()) DrawFramedInset(canvas, *thumb);
  if (canvas.Adr()) thumb_->setIcon(QPixmap::fromImage(SectionToImage(canvas)));
}

// Appends the sign at the end wherever the cursor was, then puts the cursor behind it so that
// typing goes on there: "2004" becomes "2004©" with the cursor at position 5.
void CImageInfo::OnCopyrightSign(bool first) {
  CHintEdit* edit = first ? copyright1_ : copyright2_;
  edit->setText(edit->text() + QString::fromUtf8("©"));
  edit->ShowHint(false);
  edit->setFocus();
  edit->setCursorPosition(int(edit->text().size()));
}

void CImageInfo::OnSaveChanges() {
  // Override cursors are stacked, so this one needs exactly one restore. It comes right after the
  // write, before the message box, so that the user doesn't answer it under a wait cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written =
      WriteImageInfoTexts(exif_, path_.c_str(), description_->text().toStdString(), artist_->text().toStdString(),
                          copyright1_->text().toStdString(), copyright2_->text().toStdString(),
                          comment_->toPlainText().toStdString());
  QApplication::restoreOverrideCursor();
  if (!written) {
    // The edits stay for another try.
    plat::MessageBox(prompter_, KalveroStrings().Get(IDS_WRITE_ERROR), "", plat::MB_OK);
    return;
  }
  // The open view holds EXIF data of its own, which would still have the old texts after the
  // write. The paths are compared as plain text.
  if (view_ && view_->m_szPath == path_) view_->m_Exif.Read(path_.c_str());
  // Reached only after a successful write, so Accepted tells the caller that the file has changed.
  accept();
}

// The template is chosen by the toolbar language from the program folder. The dialog stays open
// afterwards.
void CImageInfo::OnExportHtml() {
  ExportImageInfoHtml(exif_, path_, ExifTemplatePath(programFolder_, ToolbarLanguage()), fields_);
}
