/*
 * Collects eight reference points of an image, by right click in the view or by typing, and writes
 * them to a side file. An event filter on the viewport catches the right button and hands the
 * position to TakePoint(), which lets the model choose the point and shows its text. accept()
 * reads the edits back, so typed changes count as well as clicked ones. The window registers
 * itself in CModelessRegistry while it lives.
 */
#include "editor/tools_tone/ui/GetRefPoints.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "editor/shell/ExifTexts.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/TextIO.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ChildView.h"
#include "editor/view/ViewModes.h"
#include "platform/File.h"
#include "platform/Prompter.h"

CGetRefPoints::CGetRefPoints(const CServices& services, const CProgramSettings& settings, CChildView& doc,
                             QWidget* viewport, QWidget* parent)
    : QDialog(parent, Qt::Tool), services_(services), settings_(settings), doc_(doc), viewport_(viewport) {
  setWindowTitle(tr("Reference points"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  auto* grid = new QGridLayout(this);
  // The points where they lie on the sheet, each under its name, the middle
  // left free.
  const int cells[8][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
  // Same order as cells, kEditIds and kLabels; the index is also the point number that TakePoint()
  // returns.
  const char* const names[8] = {"Top left",    "Top center",    "Top right",    "Center left",
                                "Center right", "Bottom left", "Bottom center", "Bottom right"};
  for (int i = 0; i < 8; ++i) {
    grid->addWidget(new QLabel(tr(names[i]), this), 2 * cells[i][1], cells[i][0]);
    edits_[i] = WithId(new QLineEdit(this), CRefPointsModel::kEditIds[i]);
    edits_[i]->setPlaceholderText(QString::fromLatin1(CRefPointsModel::kLabels[i]));
    edits_[i]->setToolTip(QString::fromLatin1(CRefPointsModel::kLabels[i]));
    edits_[i]->setMinimumWidth(110);
    grid->addWidget(edits_[i], 2 * cells[i][1] + 1, cells[i][0]);
  }
  ok_ = WithId(new QPushButton(tr("OK"), this), 1);
  cancel_ = WithId(new QPushButton(tr("Cancel"), this), 2);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  ok_->setDefault(true);
  grid->addWidget(ok_, 6, 0);
  grid->addWidget(cancel_, 6, 2);
  connect(ok_, &QPushButton::clicked, this, &CGetRefPoints::accept);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
  if (viewport_) viewport_->installEventFilter(this);
  // Open, it excludes the other modeless tools as they exclude it.
  CModelessRegistry::Instance().m_pRefPoint = this;
}

CGetRefPoints::~CGetRefPoints() {
  // The QPointer turns null if the view's widget was destroyed before this dialog.
  if (viewport_) viewport_->removeEventFilter(this);
  // Cleared only while it still points here, so that another dialog's entry is not wiped.
  if (CModelessRegistry::Instance().m_pRefPoint == this) CModelessRegistry::Instance().m_pRefPoint = nullptr;
}

int CGetRefPoints::TakePoint(QPoint screen) {
  if (!viewport_ || !doc_.HasImage()) return -1;
  const QPoint client = viewport_->mapFromGlobal(screen);
  plat::Point p{client.x(), client.y()};
  doc_.ScreenToImage(p);
  const ViewGeometry& g = doc_.m_Geom;
  // The exact image position, unrounded, beside the converted point p. With scroll 100, click at
  // 60, offset 10 and zoom 2 it is (100 + 60 - 10) / 2 = 75.
  const double fx = (g.m_nScrollX + client.x() - g.m_nOffsetX) / g.m_dZoom;
  const double fy = (g.m_nScrollY + client.y() - g.m_nOffsetY) / g.m_dZoom;
  const int point = model_.TakePoint(p.x, p.y, fx, fy, doc_.m_Image.Width(), std::abs(doc_.m_Image.Height()));
  if (point >= 0) edits_[point]->setText(QString::fromStdString(model_.texts[size_t(point)]));
  return point;
}

bool CGetRefPoints::eventFilter(QObject* watched, QEvent* event) {
  if (watched != viewport_) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      // Left drags and moves go on to the view, which pans the picture.
      auto* m = static_cast<QMouseEvent*>(event);
      // button() names the button that caused the event, and for a move that is none; moves
      // therefore pass even with the right button held. Release and double click of the right
      // button are swallowed without setting a point.
      if (m->button() == Qt::RightButton) {
        if (event->type() == QEvent::MouseButtonPress) TakePoint(m->globalPosition().toPoint());
        return true;
      }
      return false;
    }
    case QEvent::ContextMenu:
      return true;  // the right click belongs to the tool
    default:
      return false;
  }
}

void CGetRefPoints::accept() {
  for (int i = 0; i < 8; ++i) model_.texts[size_t(i)] = edits_[i]->text().trimmed().toStdString();
  RefPointRecord r;
  // Text that does not parse leaves the dialog open with the entries as typed.
  if (!model_.Parse(r)) return;
  ImageInfoText info;
  GetImageFileInfo(doc_.m_szPath.c_str(), info, settings_);
  const std::string path = SidePath(doc_.m_szPath, ".ref");
  if (plat::FileExists(path)) {
    // Splits the path for the question: "/a/b/p.ref" gives the name "p.ref" and the folder "/a/b";
    // without a slash the folder stays empty. An answer other than Yes returns to the open dialog.
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    const std::string text = KalveroStrings().Format(IDS_CONFIRM_OVERWRITE, {name, folder});
    if (plat::MessageBox(services_.prompter, text, "", plat::MB_YESNO) != plat::IDYES) return;
  }
  // A failed write also keeps the window open, so the points are not lost; close() is reached only
  // after the file was written.
  if (!textio::WriteTextFile(path.c_str(), CRefPointsModel::FileText(info.focalLength, r))) return;
  close();
}

void CGetRefPoints::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(services_.help, "AutoKissen.htm", "");
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}
