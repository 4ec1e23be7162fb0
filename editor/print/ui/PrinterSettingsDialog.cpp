/*
 * Lets the user name, pick or delete the saved layouts (*.kpg) of one folder, shown as icons. Fill
 * scans the folder and gets each icon through IconFor and LoadPreview; the item keeps the full
 * path in its UserRole data. accept leaves the choice in name_, and OnDelete removes files and
 * fills the list anew. The window's place is read from the settings in the constructor and written
 * back in done.
 */
#include "editor/print/ui/PrinterSettingsDialog.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <cstdint>

#include "editor/print/ProfileFile.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/print/ui/PrinterOutputDraw.h"
#include "editor/shell/FileHelpers.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/core/Jpeg.h"

namespace {

constexpr const char* kOptions = "Options";
constexpr int kDeleteQuestion = 523;
// 16 MiB, the largest preview that LoadPreview will read.
constexpr int kMaxPreview = 16 << 20;

// Cuts the folder and the last extension: "/a/plan.v2.kpg" gives "plan.v2". A name whose only dot
// comes first, such as ".kpg", stays whole.
std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

PrinterSettingsDialog::PrinterSettingsDialog(std::string folder, plat::SettingsStore* settings,
                                             plat::Prompter* prompter, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), settings_(settings), prompter_(prompter) {
  SetHelpTopic(this, "Drucker.htm", "DruckentwurfSpeichern");
  setWindowTitle(QStringLiteral("Printer-settings"));
  setSizeGripEnabled(true);
  tile_.load(QStringLiteral(":/kalvero/193.bmp"));
  auto* top = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QString::number(IDC_LIST));
  list_->setViewMode(QListView::IconMode);
  list_->setIconSize(QSize(kIcon, kIcon));
  // Room for two lines of text below the icon.
  list_->setGridSize(QSize(kIcon + 8, kIcon + 8 + list_->fontMetrics().height() * 2));
  list_->setResizeMode(QListView::Adjust);
  list_->setMovement(QListView::Static);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  QPalette pal = list_->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  list_->setPalette(pal);
  top->addWidget(list_, 1);
  auto* row = new QHBoxLayout;
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QString::number(IDC_NAME));
  row->addWidget(edit_, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* del = new QPushButton(QStringLiteral("Delete"), this);
  del->setObjectName(QString::number(IDC_DELETE));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("2"));
  row->addWidget(ok);
  row->addWidget(del);
  row->addWidget(cancel);
  top->addLayout(row);
  DecorateButton(*ok, 186);
  DecorateButton(*del, 210);
  DecorateButton(*cancel, 188);
  connect(ok, &QPushButton::clicked, this, &PrinterSettingsDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &PrinterSettingsDialog::reject);
  connect(del, &QPushButton::clicked, this, &PrinterSettingsDialog::OnDelete);
  // With several items selected, the name comes from the first one in the list, which need not be
  // the one clicked.
  connect(list_, &QListWidget::itemClicked, this, [this] {
    if (QListWidgetItem* first = FirstSelected()) edit_->setText(first->text());
  });
  // The first click of a double click has already put the name into the edit field, so accept
  // finds it there.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  // Must come after tile_ and list_ are set up, since the icons are painted with the one and added
  // to the other.
  Fill();
  if (settings_) {
    const int l = settings_->GetInt(kOptions, "PrtConfLeft", 0), t = settings_->GetInt(kOptions, "PrtConfTop", 0);
    const int r = settings_->GetInt(kOptions, "PrtConfRight", 0), b = settings_->GetInt(kOptions, "PrtConfBottom", 0);
    // Missing settings read as 0 and give an empty rectangle, in which case the window keeps its
    // default place.
    if (r > l && b > t) PlaceFrame(this, QRect(l, t, r - l, b - t), "PrtConf");
  }
}

std::unique_ptr<CDib> PrinterSettingsDialog::LoadPreview(const std::string& path) {
  CProfileFile f(path);
  const int size = f.GetInt("Page", "PreviewSize", 0);
  // The data starts with a 4-byte length, so 4 bytes or less hold no picture. This also makes sure
  // that blob[0] to blob[3] can be read below.
  if (size <= 4 || size > kMaxPreview) return nullptr;
  std::vector<uint8_t> blob;
  if (!f.GetStruct("Page", "PreviewData", &blob, size_t(size))) return nullptr;
  f.Discard();
  // The length is stored lowest byte first: the bytes 16, 39, 0, 0 give 16 + 39 * 256 = 10000.
  const uint32_t n = uint32_t(blob[0]) | uint32_t(blob[1]) << 8 | uint32_t(blob[2]) << 16 | uint32_t(blob[3]) << 24;
  // The stored length must match the rest of the data: for 10000 PreviewSize has to be 10004.
  // Anything else is taken as no preview.
  if (n != uint32_t(size) - 4) return nullptr;
  CJpeg jpeg;
  plat::HSection s = jpeg.LoadJPG_Mem(blob.data(), 1);
  if (!s) return nullptr;
  auto dib = std::make_unique<CDib>(s);
  // DibToImage copies 24-bit rows, so a picture of another depth is converted first.
  if (!dib->Adr() || (dib->Bits() != 24 && !dib->Convert(24))) return nullptr;
  return dib;
}

QIcon PrinterSettingsDialog::IconFor(const std::string& path) const {
  const std::unique_ptr<CDib> preview = LoadPreview(path);
  // Without a preview the item shows its name alone.
  if (!preview) return QIcon();
  QImage icon(kIcon, kIcon, QImage::Format_RGB32);
  QPainter p(&icon);
  if (!tile_.isNull())
    p.fillRect(icon.rect(), QBrush(tile_));
  else
    icon.fill(Qt::lightGray);
  const QImage pic = DibToImage(*preview);
  // Centred in the icon. A preview larger than the icon gets a negative corner and is cut on both
  // sides.
  const QRect at((kIcon - pic.width()) / 2, (kIcon - pic.height()) / 2, pic.width(), pic.height());
  p.drawImage(at, pic);
  p.setPen(QColor(128, 128, 128));  // the inset's shadow above and left, light below and right
  // The frame lies one pixel outside the picture. right() and bottom() are the last column and row
  // inside, hence the + 1.
  p.drawLine(at.left() - 1, at.top() - 1, at.right() + 1, at.top() - 1);
  p.drawLine(at.left() - 1, at.top() - 1, at.left() - 1, at.bottom() + 1);
  p.setPen(Qt::white);
  p.drawLine(at.left() - 1, at.bottom() + 1, at.right() + 1, at.bottom() + 1);
  p.drawLine(at.right() + 1, at.top() - 1, at.right() + 1, at.bottom() + 1);
  p.end();
  return QIcon(QPixmap::fromImage(icon));
}

// Goes by the order in the list, not by the order in which items were selected.
QListWidgetItem* PrinterSettingsDialog::FirstSelected() const {
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) return list_->item(i);
  return nullptr;
}

void PrinterSettingsDialog::Fill() {
  // Clearing first allows repeated calls, as OnDelete makes one after removing files.
  list_->clear();
  paths_.clear();
  FindFiles(paths_, {"*.kpg"}, folder_);
  for (const std::string& path : paths_) {
    // Passing list_ as the parent adds the item and gives the list its ownership.
    auto* item = new QListWidgetItem(IconFor(path), QString::fromStdString(BaseName(path)), list_);
    item->setData(Qt::UserRole, QString::fromStdString(path));
  }
}

void PrinterSettingsDialog::OnDelete() {
  const QList<QListWidgetItem*> sel = list_->selectedItems();
  if (sel.isEmpty()) return;
  const std::string q = KalveroStrings().Format(kDeleteQuestion, {int(sel.size())});
  if (plat::MessageBox(prompter_, q, windowTitle().toStdString(), plat::MB_YESNO | plat::MB_ICONQUESTION) !=
      plat::IDYES)
    return;
  // The result of remove isn't looked at; Fill reads the folder again, so a file that could not be
  // deleted shows up once more.
  for (QListWidgetItem* item : sel) QFile::remove(item->data(Qt::UserRole).toString());
  Fill();
  // Otherwise OK would take the name of a deleted file.
  edit_->clear();
}

// name_ comes in two forms: the text as typed, without folder or extension added, or, with an
// empty field, the full path of the first selected item. With neither the dialog stays open.
void PrinterSettingsDialog::accept() {
  name_ = edit_->text().toStdString();
  if (name_.empty()) {
    QListWidgetItem* first = FirstSelected();
    if (!first) return;
    name_ = first->data(Qt::UserRole).toString().toStdString();
  }
  QDialog::accept();
}

// QDialog ends both accept and reject through done, so the place is saved on Cancel too. It is
// read before the base call, which hides the window.
void PrinterSettingsDialog::done(int result) {
  if (settings_) {
    const QRect g = FramePlace(this);
    settings_->WriteInt(kOptions, "PrtConfLeft", g.left());
    settings_->WriteInt(kOptions, "PrtConfTop", g.top());
    // Stored as left plus width, to suit the r - l of the constructor: left 100 and width 640 are
    // written as 740 and read back as 640.
    settings_->WriteInt(kOptions, "PrtConfRight", g.left() + g.width());
    settings_->WriteInt(kOptions, "PrtConfBottom", g.top() + g.height());
  }
  QDialog::done(result);
}
