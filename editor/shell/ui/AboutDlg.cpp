/*
 * Builds the about box in its constructor and opens pages from it. The link buttons go through
 * OpenHelpAndClose, which uses the help object if there is one and otherwise passes a file URL to
 * OpenAndClose. A double click on the version label reaches OpenAndClose through the event filter.
 * Each of these ways closes the box with reject() before the page opens.
 */
#include "editor/shell/ui/AboutDlg.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/HelpKey.h"
#include "editor/shell/ui/WindowHelpers.h"

const char AboutLinks::kForum[] = "index.htm#support";
const char AboutLinks::kMail[] = "index.htm#support";
const char AboutLinks::kHome[] = "index.htm";
const char AboutLinks::kOptimizer[] = "Bild.htm#ZT";

QString CAboutDlg::VersionText() {
  // The minor number is padded to two digits: version 4, minor 5, build 12 reads " 4.05,
  // Build:12" after the name.
  return QStringLiteral("Kalvero Version") + QString::asprintf(" %d.%02d,   Build:%d", KALVERO_VERSION_MAJOR,
                                                                KALVERO_VERSION_MINOR, KALVERO_VERSION_BUILD);
}

CAboutDlg::CAboutDlg(std::string programFolder, QWidget* parent, IHelp* help)
    : QDialog(parent), folder_(std::move(programFolder)), help_(help) {
  SetHelpTopic(this, "index.htm", "contents");
  setWindowTitle(QStringLiteral("About Kalvero"));
  auto* layout = new QHBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Picture928"));
  picture->setFixedSize(150, 150);
  picture->setPixmap(QPixmap(QStringLiteral(":/kalvero/195")).scaled(150, 150, Qt::KeepAspectRatio));
  layout->addWidget(picture);
  auto* column = new QVBoxLayout;
  layout->addLayout(column);
  version_ = new QLabel(VersionText(), this);
  version_->setObjectName(QStringLiteral("Version1052"));
  // QLabel has no double-click signal, so the dialog watches the label's events itself.
  version_->installEventFilter(this);
  column->addWidget(version_);
  auto* picture2 = new QLabel(this);
  picture2->setPixmap(QPixmap(QStringLiteral(":/kalvero/146")));
  column->addWidget(picture2);
  const struct {
    int id;
    const char* caption;
    const char* address;
  } links[] = {{702, "Support forum", AboutLinks::kForum},
               {694, "Mail to support", AboutLinks::kMail},
               {698, "Home page", AboutLinks::kHome},
               {705, "Zt519 technology", AboutLinks::kOptimizer}};
  for (const auto& link : links) {
    auto* button = new QPushButton(QString::fromLatin1(link.caption), this);
    button->setObjectName(QStringLiteral("Link%1").arg(link.id));
    button->setFlat(true);
    // The lambda keeps its own copy, as link is gone when the button is clicked.
    const QString address = QString::fromLatin1(link.address);
    connect(button, &QPushButton::clicked, this, [this, address] { OpenHelpAndClose(address.toStdString()); });
    column->addWidget(button);
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("Ok1"));
  ok->setDefault(true);
  DecorateButton(*ok, 186);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  column->addWidget(ok);
}

void CAboutDlg::OpenAndClose(const QString& address) {
  reject();
  QDesktopServices::openUrl(QUrl(address));
}

void CAboutDlg::OpenHelpAndClose(const std::string& topic) {
  const size_t hash = topic.find('#');
  // "index.htm#support" splits into "index.htm" and "support". Without a '#', hash is npos, so the
  // page is the whole topic and the anchor stays empty.
  const std::string page = topic.substr(0, hash), anchor = hash == std::string::npos ? "" : topic.substr(hash + 1);
  if (help_) {
    reject();
    CHelpTopic(help_, page, anchor);
    return;
  }
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(folder_ + "/help/" + page));
  // Set apart from the path, because fromLocalFile would take a '#' as part of the file name and
  // encode it.
  if (!anchor.empty()) url.setFragment(QString::fromStdString(anchor));
  OpenAndClose(url.toString());
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == version_ && event->type() == QEvent::MouseButtonDblClick) {
    OpenAndClose(QUrl::fromLocalFile(QString::fromStdString(folder_ + "/kxbeta.htm")).toString());
    // Ends the handling of the double click here; other events go on to QDialog.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
