/*
 * Builds a dialog that explains the viewer's keys and command line from two text tables. The
 * constructor does all the work: it lays the tables out as labels and connects the buttons, after
 * which the caller only has to run the dialog. Each widget has a parent in the dialog, so all of
 * them go with it.
 */
#include "viewer/Info.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Each pair becomes one grid row, with the key on the left and its effect on the right. A line
// break inside a text stays within its cell, so a new row needs nothing but a new pair.
constexpr const char* kKeys[][2] = {
    {"Page Down, Down\nMousewheel", "next Image"},
    {"Page Up, Up", "previous Image"},
    {"Home", "first Image"},
    {"End", "last Image"},
    {"D", "Slideshow On/Off"},
    {"Space", "Control-Window On/Off"},
    {"Esc", "Quit Slideshow"},
    {"N", "Filename-Display On/Off"},
    {"E", "Exif-Description On/Off"},
};

constexpr const char* kCall[] = {
    "call: Kvshow list /t4",
    "<list> is the name of a file, that contains the names of all images to show. without this "
    "parameter, all .txt files are presented for selection.",
    "the value behind </t[0..60]> defines the delay between two images in seconds",
    "the value behind </s[0..128]> defines the sharpening of the images and starts the slideshow "
    "without control-window",
    "the value behind </n[0..3]> switches filename-display in three different sizes On/Off",
    "the value behind </e[0..3]> switches exif-description in three different sizes On/Off",
};

}  // namespace

CInfo::CInfo(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Kvshow Info");
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  head->addWidget(icon);
  head->addWidget(new QLabel("This Program is Part of Kalvero", this), 1);
  top->addLayout(head);

  auto* keys = new QGroupBox("Keys", this);
  auto* grid = new QGridLayout(keys);
  int row = 0;
  for (const auto& k : kKeys) {
    grid->addWidget(new QLabel(k[0], keys), row, 0);
    grid->addWidget(new QLabel(k[1], keys), row, 1);
    ++row;
  }
  top->addWidget(keys);
  for (const char* text : kCall) {
    auto* label = new QLabel(text, this);
    // Without wrapping, the longest sentence would dictate the dialog's width.
    label->setWordWrap(true);
    // The texts contain angle brackets such as <list>, which automatic format detection could take
    // for markup and swallow.
    label->setTextFormat(Qt::PlainText);
    top->addWidget(label);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // A button with the action role emits neither accepted nor rejected, so it needs the click
  // handler of its own below.
  auto* home = buttons->addButton("Visit the Kalvero home page", QDialogButtonBox::ActionRole);
  home->setObjectName("1011");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(home, &QPushButton::clicked, this, [this] {
    // Ends the dialog before the browser is asked to open the page, so no modal window stays
    // behind in front of the show.
    accept();
    QDesktopServices::openUrl(QUrl(kHomePage));
  });
  top->addWidget(buttons);
}
