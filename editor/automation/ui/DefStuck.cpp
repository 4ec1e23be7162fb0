#include "editor/automation/ui/DefStuck.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/FileSelector.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ChildView.h"
#include "imagelib/ops/Paint24.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"

namespace {

CDefStuck* g_DefStuck = nullptr;

QImage ToQImage(CDib& d) {
  CPaint24 p;
  if (!p.Init(d)) return {};
  QImage img(p.width, p.height, QImage::Format_RGB888);
  for (int y = 0; y < p.height; ++y) {
    uchar* q = img.scanLine(y);
    for (int x = 0; x < p.width; ++x, q += 3) {
      const unsigned char* s = p.Adr(x, y);
      q[0] = s[2], q[1] = s[1], q[2] = s[0];
    }
  }
  return img;
}

// One of the two previews: paints what render gives, stretched.
class CPreviewBox : public QWidget {
 public:
  CPreviewBox(QWidget* parent, std::function<QImage()> render, std::function<void(QPoint)> click)
      : QWidget(parent), render_(std::move(render)), click_(std::move(click)) {
    setFixedSize(200, 200);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QImage img = render_();
    if (img.isNull())
      p.fillRect(rect(), Qt::black);
    else
      p.drawImage(rect(), img);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (click_ && e->button() == Qt::LeftButton) click_(e->position().toPoint());
  }

 private:
  std::function<QImage()> render_;
  std::function<void(QPoint)> click_;
};

const std::vector<std::string> kSpd = {".spd"};

}  // namespace

CDefStuck::CDefStuck(CChildView& view, const CAppFolders& folders, plat::FileChooser* chooser, IHelp* help,
                     QWidget* parent)
    : QDialog(parent), view_(view), folders_(folders), chooser_(chooser), help_(help) {
  setWindowTitle(QStringLiteral("StuckPixel"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  g_DefStuck = this;
  CModelessRegistry::Instance().m_pDefStuck = this;
  zoom_ = new CPreviewBox(
      this,
      [this] {
        if (!view_.HasImage()) return QImage();
        std::unique_ptr<CDib> z = RenderZoom(view_.m_Image);
        return z ? ToQImage(*z) : QImage();
      },
      [this](QPoint p) {
        ClickCell(p.x(), p.y());
        zoom_->update();
      });
  result_ = new CPreviewBox(
      this,
      [this] {
        if (!view_.HasImage()) return QImage();
        std::unique_ptr<CDib> r = RenderResult(view_.m_Image);
        return r ? ToQImage(*r) : QImage();
      },
      nullptr);
  SetControlId(zoom_, IDC_ZOOM);
  SetControlId(result_, IDC_RESULT);
  list_ = new QListWidget(this);
  SetControlId(list_, IDC_LIST);
  list_->setMinimumWidth(200);

  struct Def {
    int id;
    const char* text;
    int bitmap;
  };
  static const Def kCommands[] = {{IDC_NEW_DEFECT, "New StuckPixel", 530},
                                  {IDC_NEW_NEIGHBOUR, "New correction-pixel", 532},
                                  {IDC_DEL_NEIGHBOUR, "Delete correction-pixel", 533},
                                  {IDC_DEL_DEFECT, "Delete StuckPixel", 531},
                                  {IDC_LOAD, "Load", 529},
                                  {IDC_SAVE, "Save", 248}};
  // The arrows as Unicode glyphs.
  static const Def kArrows[] = {{IDC_UP, "\u2191", 0}, {IDC_DOWN, "\u2193", 0}, {IDC_LEFT, "\u2190", 0},
                                {IDC_RIGHT, "\u2192", 0}};
  auto* commands = new QHBoxLayout;
  for (const Def& d : kCommands) {
    // The text is the tooltip; it shows on the button only without its bitmap.
    auto* b = new QPushButton(QString::fromUtf8(d.text), this);
    SetControlId(b, d.id);
    DecorateButton(*b, d.bitmap);
    if (!QPixmap(QStringLiteral(":/kalvero/%1").arg(d.bitmap)).isNull()) b->setText(QString());
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, id = d.id] { OnButton(id); });
    commands->addWidget(b);
  }
  auto* arrows = new QGridLayout;
  const int places[4][2] = {{0, 1}, {2, 1}, {1, 0}, {1, 2}};
  for (int i = 0; i < 4; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(kArrows[i].text), this);
    SetControlId(b, kArrows[i].id);
    b->setFixedSize(28, 28);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, id = kArrows[i].id] { OnButton(id); });
    arrows->addWidget(b, places[i][0], places[i][1]);
  }
  auto* top = new QHBoxLayout;
  top->addWidget(zoom_);
  top->addWidget(result_);
  top->addLayout(arrows);
  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addWidget(list_, 1);
  root->addLayout(commands);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (!filling_) OnListSelection(row);
  });
}

CDefStuck::~CDefStuck() {
  if (g_DefStuck == this) g_DefStuck = nullptr;
  if (CModelessRegistry::Instance().m_pDefStuck == this) CModelessRegistry::Instance().m_pDefStuck = nullptr;
}

CDefStuck* CDefStuck::Open() { return g_DefStuck; }

bool CDefStuck::TakeViewClick(plat::Point client) {
  if (!g_DefStuck) return false;
  g_DefStuck->SetImagePoint(client);
  return true;
}

QPushButton* CDefStuck::Button(int id) const { return qobject_cast<QPushButton*>(FindControl(this, id)); }

void CDefStuck::RepaintBoth() {
  zoom_->update();
  result_->update();
}

void CDefStuck::SetImagePoint(plat::Point client) {
  view_.ScreenToImage(client);
  centreX = client.x;
  centreY = client.y;
  RepaintBoth();
}

void CDefStuck::RefreshList() {
  filling_ = true;
  list_->clear();
  for (const std::string& e : m_Entries) list_->addItem(QString::fromStdString(e));
  const int line = HighlightLine();
  // No line highlighted: the focus alone must not choose the first.
  SetCurrentRowKept(*list_, line);
  if (line < 0) list_->clearSelection();
  filling_ = false;
}

void CDefStuck::OnListSelection(int line) {
  if (line < 0 || line >= int(m_Entries.size())) return;
  SelectLine(line);
  RepaintBoth();
}

void CDefStuck::OnButton(int id) {
  switch (id) {
    case IDC_NEW_DEFECT:
      if (NewDefect()) RefreshList(), RepaintBoth();
      break;
    case IDC_NEW_NEIGHBOUR:
      if (NewNeighbour()) RefreshList(), RepaintBoth();
      break;
    case IDC_DEL_NEIGHBOUR:
      if (DeleteNeighbour()) {
        const int keep = current;
        RefreshList();
        filling_ = true;
        list_->setCurrentRow(keep);
        filling_ = false;
        OnListSelection(keep);
      }
      break;
    case IDC_DEL_DEFECT:
      if (DeleteDefect()) {
        RefreshList();
        if (!m_Entries.empty()) {
          filling_ = true;
          list_->setCurrentRow(0);
          filling_ = false;
          OnListSelection(0);
        }
        RepaintBoth();
      }
      break;
    case IDC_LOAD: {
      CFileSelector selector(chooser_);
      selector.SetFilter(".spd");
      selector.m_StartFolder = folders_.DataFolder();
      if (selector.DoModal() == plat::IDOK && !selector.m_Result.empty() && Load(selector.m_Result[0])) {
        RefreshList();
        if (!m_Entries.empty()) {
          filling_ = true;
          list_->setCurrentRow(0);
          filling_ = false;
          OnListSelection(0);
        }
      }
      break;
    }
    case IDC_SAVE: {
      if (m_Entries.empty() || !chooser_) break;
      // The selector chooses existing files only; a new name needs the save form.
      plat::FileRequest req;
      req.folder = folders_.DataFolder();
      req.save = true;
      req.filters.push_back("Files (*.spd *.SPD)");
      std::vector<std::string> paths;
      if (chooser_->ChooseFiles(req, &paths) && !paths.empty()) Save(paths[0]);
      break;
    }
    case IDC_UP:
      if (MoveContent(kUp)) RepaintBoth();
      break;
    case IDC_DOWN:
      if (MoveContent(kDown)) RepaintBoth();
      break;
    case IDC_LEFT:
      if (MoveContent(kLeft)) RepaintBoth();
      break;
    case IDC_RIGHT:
      if (MoveContent(kRight)) RepaintBoth();
      break;
    default:
      break;
  }
}

void CDefStuck::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(help_, "Stuckpixel.htm", "");
    return;
  }
  // Enter does nothing; Escape closes like the close box.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}
