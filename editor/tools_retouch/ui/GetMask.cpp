/*
 * Lists the pictures of a folder and previews the chosen one as a mask over the image. model_
 * holds the folder, the file names and the mask values; the list only looks at its file vector
 * through FileModel, so a refill must be followed by a reset. Input goes into the model first, the
 * Show methods bring the controls in line, and Invalidate() asks for a preview that Render() gets
 * from the model. BuildLayout() loads the settings and registers for news of thumbnails, and
 * OnClosing() ends that registration and saves the colour.
 */
#include "editor/tools_retouch/ui/GetMask.h"

#include <QAbstractListModel>
#include <QColorDialog>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "editor/shell/ui/TypedValue.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/WindowBroadcast.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/browse/ui/ThumbTiles.h"
#include "editor/shell/ToolbarTexts.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "imagelib/ui/SectionImage.h"

namespace {
// The hint under the list, its texts.
constexpr int kColourCaptionId = 1151;
// The first is the id of the label, the other two are text ids for ToolbarText(). In those texts
// "%1!s!" is the place of the folder.
constexpr int kHintId = 66924, kNoPictures = 66922, kChooseFirst = 66923;

constexpr int kThumb = 160;
constexpr int kSpacing = 168;

// One row per file: its name; the picture is asked for only when the item
// is drawn.
class FixedSizeDelegate : public QStyledItemDelegate {
 public:
  FixedSizeDelegate(QSize size, QObject* parent) : QStyledItemDelegate(parent), size_(size) {}
  // Leaves the index unused on purpose: the inherited version would fetch the item's picture to
  // measure it, and so load thumbnails for the layout alone.
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return size_; }

 private:
  QSize size_;
};
}  // namespace

// Keeps a reference to the dialog's file vector and no copy. The vector must outlive the use of
// this model, and Reset() must follow each change to it.
class CGetMask::FileModel : public QAbstractListModel {
 public:
  FileModel(const std::vector<std::string>& files, QObject* parent) : QAbstractListModel(parent), files_(files) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(files_.size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    // The vector may have become shorter since the view got its index, until Reset() has run.
    if (!index.isValid() || size_t(index.row()) >= files_.size()) return {};
    const std::string& path = files_[size_t(index.row())];
    if (role == Qt::DisplayRole) {
      const size_t slash = path.find_last_of('/');
      return QString::fromStdString(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    if (role == Qt::DecorationRole && thumbnail) {
      // Asked for anew at each request and not kept here, so a plain repaint of the list is enough
      // to show new thumbnails. A null picture leaves the item with its name only.
      const QImage image = thumbnail(path);
      if (!image.isNull()) return QPixmap::fromImage(image);
    }
    return {};
  }
  // The vector has already changed when this is called; the pair makes the view drop its old
  // indexes and selection and read the rows again.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  std::function<QImage(const std::string&)> thumbnail;

 private:
  const std::vector<std::string>& files_;
};

// The function holds references, so tiles and cache must live as long as it is used. A thumbnail
// that can't be made comes back as a null QImage.
std::function<QImage(const std::string&)> MaskThumbnails(CThumbTiles& tiles, CThumbCache& cache) {
  return [&tiles, &cache](const std::string& path) {
    CDib tile;
    int w = 0, h = 0;
    if (!tiles.MakeTiledThumbnail(tile, path.c_str(), cache, &w, &h)) return QImage();
    return SectionToImage(tile.m_hBitmap);
  };
}

CGetMask::CGetMask(const AdjustDialogEnv& env, const Context& context, QWidget* parent)
    : CPreviewDialog(env, tr("Mask image"), "GetMask", "Effekte.htm", "BildMaskieren", parent),
      context_(context),
      files_(new FileModel(model_.files, this)),
      list_(WithId(new QListView(this), IDC_FILES)),
      hint_(WithId(new QLabel(this), kHintId)),
      path_(WithId(new QPushButton(tr("Mask path"), this), IDC_PATH)),
      colour_(WithId(new QPushButton(this), IDC_COLOR)),
      mirrorH_(WithId(new QCheckBox(QStringLiteral("H"), this), IDC_MIRROR_H)),
      mirrorV_(WithId(new QCheckBox(QStringLiteral("V"), this), IDC_MIRROR_V)),
      slider_(NewSlider(IDC_STRENGTH, Qt::Vertical, 32)),
      edit_(WithId(new QLineEdit(this), IDC_STRENGTH_EDIT)) {
  // The preview shows what OK gives: the whole image, not merged through the mask.
  m_bUseMask = false;
  files_->thumbnail = context_.thumbnail;
  list_->setViewMode(QListView::IconMode);
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  list_->setUniformItemSizes(true);
  list_->setIconSize(QSize(kThumb, kThumb));
  const int textHeight = list_->fontMetrics().height() + 4;
  // With a font height of 16, textHeight is 20: cells of 168 x 184 hold items of 164 x 180, which
  // leaves 4 pixels between neighbours both ways.
  list_->setGridSize(QSize(kSpacing, kThumb + textHeight + 4));
  list_->setItemDelegate(new FixedSizeDelegate(QSize(kSpacing - 4, kThumb + textHeight), list_));
  list_->setModel(files_);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  QPalette pal = list_->palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::Button));
  list_->setPalette(pal);
  const int bar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Wide enough for one column with its scroll bar and too narrow for two: a bar of 16 gives 204,
  // while two cells need 336.
  list_->setFixedWidth(kThumb + 2 * bar + 12);
  connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) { ChooseItem(index.row()); });

  static const char* const kTurns[4] = {"0\u00B0", "90\u00B0", "180\u00B0", "270\u00B0"};
  for (int i = 0; i < 4; ++i) {
    // The four ids follow each other from IDC_ROT0, and i is also the number of quarter turns that
    // ReadChoices() stores: 270° is 3.
    rotation_[i] = WithId(new QRadioButton(QString::fromUtf8(kTurns[i]), this), IDC_ROT0 + i);
    connect(rotation_[i], &QRadioButton::clicked, this, [this] {
      ReadChoices();
      Invalidate();
    });
  }
  for (QCheckBox* c : {mirrorH_, mirrorV_})
    connect(c, &QCheckBox::clicked, this, [this] {
      ReadChoices();
      Invalidate();
    });
  NewCaption(this, tr("Transparency"), 1011);
  NewCaption(this, tr("Color"), kColourCaptionId);
  DecorateButton(*path_, 516);  // before the layout reads its size
  hint_->setWordWrap(true);
  hint_->setFixedWidth(list_->width());
  // High enough for the longer hint with a folder of three lines.
  QString deep;
  while (hint_->fontMetrics().horizontalAdvance(deep) < 3 * hint_->width()) deep += QStringLiteral("/folder");
  // Both texts are measured with the long folder at the width fixed above, and the greater height
  // is kept. HintText() later shortens the folder to fit this height.
  int hintHeight = 0;
  for (const int id : {kNoPictures, kChooseFirst}) {
    hint_->setText(QString::fromStdString(ToolbarText(id)).replace(QStringLiteral("%1!s!"), deep));
    hintHeight = std::max(hintHeight, hint_->heightForWidth(hint_->width()));
  }
  hint_->setFixedHeight(hintHeight);
  hint_->hide();
  edit_->setFixedWidth(56);
  colour_->setFixedSize(48, 24);
  resize(640, 460);

  ConnectSlider(slider_, [this](int pos) {
    model_.OnSlider(pos);
    ShowStrength(true);
  });
  ConnectTypedValue(
      edit_, [this](const QString& text) { return model_.OnEdit(text.toStdString()); },
      [this](QLineEdit* keep) {
        ShowStrength(!keep);
        Invalidate();
      });
  connect(colour_, &QPushButton::clicked, this, [this] {
    const plat::ColorRef c = model_.Raw().colour;
    QColorDialog dlg(QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)), this);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    if (dlg.exec() != QDialog::Accepted) return;
    const QColor q = dlg.selectedColor();
    SetColour(plat::Rgb(uint8_t(q.red()), uint8_t(q.green()), uint8_t(q.blue())));
  });
  connect(path_, &QPushButton::clicked, this, [this] {
    // SetFolder() takes the settings along with the folder, so without settings, or without a
    // chooser, the button does nothing.
    if (!context_.choosePath || !Env().services.settings) return;
    const std::string chosen = context_.choosePath(this, KalveroStrings().Get(377), model_.folder);
    if (chosen.empty()) return;
    CToolSettings settings = Settings();
    model_.SetFolder(chosen, settings);
    FillFileList();
  });
}

CGetMask::~CGetMask() {
  // OnClosing() has normally removed the dialog and cleared registered_. This covers a dialog
  // deleted without closing, which would leave its pointer in the broadcast.
  if (registered_ && context_.broadcast) context_.broadcast->Remove(this);
}

void CGetMask::BuildLayout() {
  const unsigned fixed = LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT;
  CPaneRef turns = Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 3, 0, 0);
  for (int i = 0; i < 4; ++i) turns << Item(IDC_ROT0 + i, fixed, 0, 0, -1, -1);
  turns << Item(IDC_MIRROR_H, fixed, 0, 0, -1, -1) << Item(IDC_MIRROR_V, fixed, 0, 0, -1, -1)
        << Item(kColourCaptionId, fixed, 0, 0, -1, -1) << Item(IDC_COLOR, fixed, 0, 0, -1, -1);
  CPaneRef buttons = Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0);
  for (int id : {int(IDC_PATH), 1, 2}) buttons << Item(id, fixed, 0, 0, -1, -1);
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0)
          << (Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
              << Item(IDC_FILES, LAYOUT_FIXED_WIDTH, 0, 0, -1, 160)
              << Item(kHintId, LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT, 0, 0, -1, 4 * hint_->fontMetrics().lineSpacing()))
          << Item(IDC_PREVIEW, 0, 0, 0, 160, 160) << turns
          << (Pane(LAYOUT_VERTICAL, LAYOUT_FIXED_WIDTH, 5, 0, 0)
              << Item(1011, fixed, 0, 0, -1, -1) << Item(IDC_STRENGTH_EDIT, fixed, 0, 0, -1, -1)
              << Item(IDC_STRENGTH, LAYOUT_FIXED_WIDTH | LAYOUT_ALIGN_HCENTER, 0, 0, -1, 60)))
      << buttons;
  UpdateLayout();

  if (context_.broadcast) registered_ = context_.broadcast->Add(this);
  model_.Load(Settings(), context_.programFolder);
  // The slider's limits come before ShowStrength(), since a Qt slider cuts a position to its
  // current range.
  StyleSlider(slider_, 0, 256, 16, 16, 0xFFFFFF, 0x808080, 0xC0C0C0, true);
  ShowStrength(true);
  // setChecked() emits no clicked(), so ReadChoices() does not run here.
  rotation_[0]->setChecked(true);
  ShowColour();
  FillFileList();
}

void CGetMask::OnClosing() {
  if (registered_ && context_.broadcast) context_.broadcast->Remove(this);
  registered_ = false;
  if (Env().services.settings) {
    CToolSettings settings = Settings();
    model_.SaveColour(settings);
  }
}

bool CGetMask::event(QEvent* e) {
  static const QEvent::Type newThumbs = WindowBroadcast::RegisterMessage(WindowBroadcast::kNewThumbs);
  if (e->type() == newThumbs) {
    // The items are painted on the viewport, so that is the widget to update; painting then asks
    // FileModel for the pictures again.
    list_->viewport()->update();
    return true;
  }
  return CPreviewDialog::event(e);
}

void CGetMask::FillFileList() {
  // Updates stay off from the change of the vector to the reset, so the view can't paint rows that
  // no longer match the files.
  list_->setUpdatesEnabled(false);
  model_.FillFileList();
  files_->Reset();
  list_->setUpdatesEnabled(true);
  ShowHint(false);
}

QString CGetMask::HintText(int id, const QString& folder) const {
  const QString text = QString::fromStdString(ToolbarText(id));
  // The whole folder where the hint's height holds it, else shortened in its
  // middle until it does; the whole in the tooltip.
  const QFontMetrics fm = hint_->fontMetrics();
  QLabel probe;
  probe.setFont(hint_->font());
  probe.setWordWrap(true);
  QString shown = folder;
  // The first pass tries the whole folder. With a hint 200 wide and a folder text of 450, room
  // then falls by 50 a pass: 400, 350 and so on, and the path cut to 400 is tested when room is
  // 350. The end at room <= 0 stops the loop even if the text never fits.
  for (int room = fm.horizontalAdvance(folder);; room -= hint_->width() / 4) {
    probe.setText(QString(text).replace(QStringLiteral("%1!s!"), shown));
    if (room <= 0 || probe.heightForWidth(hint_->width()) <= hint_->height()) return probe.text();
    shown = fm.elidedText(folder, Qt::ElideMiddle, room);
  }
}

void CGetMask::ShowHint(bool noChoice) {
  const bool empty = model_.files.empty();
  // An empty list takes precedence: OK in a folder without pictures says that there are none, not
  // that one should be chosen.
  const int id = empty ? kNoPictures : kChooseFirst;
  const QString folder = QString::fromStdString(model_.folder);
  hint_->setText(HintText(id, folder));
  hint_->setToolTip(QString::fromStdString(ToolbarText(id)).replace(QStringLiteral("%1!s!"), folder));
  hint_->setVisible(empty || noChoice);
}

void CGetMask::OnOK() {
  if (!model_.HasPicture()) {
    ShowHint(true);
    return;
  }
  // The base class has to be named here: accept() of this class calls OnOK(), so a plain accept()
  // would call itself without end.
  CPreviewDialog::accept();
}

void CGetMask::ChooseItem(int row) {
  if (model_.ChoosePicture(row)) Invalidate();
}

void CGetMask::SetColour(plat::ColorRef colour) {
  model_.Raw().colour = colour;
  ShowColour();
  Invalidate();
}

void CGetMask::ReadChoices() {
  // Radio buttons of one parent exclude each other, so at most one i is stored; with none checked
  // the old rotation stays.
  for (int i = 0; i < 4; ++i)
    if (rotation_[i]->isChecked()) model_.Raw().rotation = i;
  model_.Raw().mirrorH = mirrorH_->isChecked();
  model_.Raw().mirrorV = mirrorV_->isChecked();
}

void CGetMask::ShowStrength(bool withText) {
  ShowSlider(slider_, model_.SliderPos());
  if (withText) edit_->setText(QString::number(model_.Raw().strength));
}

void CGetMask::ShowColour() {
  const plat::ColorRef c = model_.Raw().colour;
  QPixmap swatch(36, 14);
  swatch.fill(QColor(plat::RedOf(c), plat::GreenOf(c), plat::BlueOf(c)));
  colour_->setIcon(QIcon(swatch));
  // Without this the button would scale the swatch down to the style's default icon size.
  colour_->setIconSize(swatch.size());
}

std::unique_ptr<CDib> CGetMask::Render(CDib& source) {
  return model_.Render(source, Document(), ShowsFitted(), m_nScrollX, m_nScrollY);
}

void CGetMask::OnClick(plat::Point* point) {
  if (!point || !Document()) return;
  plat::Point p{0, 0};
  PreviewToImage(point, &p);
  // The colour comes from the image itself at the converted point and not from the preview, so the
  // mask drawn over the preview doesn't change what is picked.
  model_.PickColour(*Document(), p.x, p.y);
  ShowColour();
  Invalidate();
}
