/*
 * Runs the modal save-as dialog and gives back a full target path and a quality; writing the
 * target is left to the caller. AskSaveTarget passes the path in, OnInitDialog splits it into
 * folder, file name and format, and OnOK joins the three again. Slider, typed number and size
 * search all end in the quality member, from which the preview and the size estimate are made. The
 * options are loaded by ReadOptions before the tree gets its folder and are written back in
 * OnDestroy. An FTP upload runs inside the dialog, and ftpClient_ blocks OK until it ends.
 */
#include "editor/view/ui/SaveImageAsDlg.h"

#include <strings.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <memory>

#include "editor/browse/ui/ComputerTree.h"
#include "editor/browse/ui/FTPSetup.h"
#include "editor/browse/ui/ImageFileList.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/Services.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/DlgPlacement.h"
#include "editor/shell/ui/TypedValue.h"
#include "editor/view/ui/ViewFrame.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/PointerState.h"
#include "editor/shell/ui/QtWaitCursor.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/view/ChildView.h"
#include "editor/view/SaveSizeSearch.h"
#include "editor/view/ui/FtpUploadUi.h"
#include "imagelib/core/Jpeg.h"
#include "imagelib/core/Jpeg2K.h"
#include "imagelib/ops/Dib24Work.h"
#include "imagelib/ui/PicView.h"
#include "imagelib/ui/SectionImage.h"
#include "platform/SettingsStore.h"

namespace {
constexpr int kRecentCaption = 66953, kWantedCaption = 66954, kSavePathCaption = 66955;
const char kPlacementKey[] = "SaveFile";
const char kOptions[] = "Options";
// The order counts: OnNameChanged takes the first entry that begins with the typed extension, so
// ".j" gives ".jpg" and not ".jp2".
const char* const kFormats[] = {".jpg", ".jp2", ".png", ".tif", ".bmp"};

bool IsFormat(const QString& format, const char* ext) { return format.compare(QLatin1String(ext), Qt::CaseInsensitive) == 0; }

// The name with its extension (from the last dot of the file name) replaced.
std::string WithExtension(const std::string& name, const std::string& ext) {
  // A dot before the last slash belongs to a folder: "/a.b/c" with ".jpg" becomes "/a.b/c.jpg",
  // while "/a/b.png" becomes "/a/b.jpg". Without a usable dot the extension is appended.
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  const size_t cut = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : name.size();
  return name.substr(0, cut) + ext;
}

// Without a slash and without the two dot names, a new folder can only land directly inside the
// chosen parent.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}
}  // namespace

// One set of options for the whole run, created on first use. It outlives each dialog, so a choice
// that isn't marked permanent still holds the next time the dialog opens.
SaveDialogOptions& ProgramSaveOptions() {
  static SaveDialogOptions options;
  return options;
}

// The preview area: the image compressed as it will be saved, fitted.
class CSaveImageAsDlg::Preview : public QWidget {
 public:
  explicit Preview(QWidget* parent) : QWidget(parent) { setMinimumSize(160, 120); }
  void SetImage(QImage image) {
    image_ = std::move(image);
    update();
  }
  const QImage& Image() const { return image_; }

 protected:
  // Keeps the proportions and centres the picture: 400 x 200 in an area of 160 x 120 is drawn as
  // 160 x 80, 20 pixels from the top. A null image leaves just the dark background.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().dark());
    if (image_.isNull()) return;
    const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    p.drawImage(target, image_);
  }

 private:
  QImage image_;
};

// Creates the widgets, gives them the ids the layout refers to and connects them. No values are
// filled in here, because the caller sets name after construction and OnInitDialog reads it.
// services.settings must not be null, as store_ is bound to it at once.
CSaveImageAsDlg::CSaveImageAsDlg(QWidget* parent, CChildView& view, CProgramSettings& settings,
                                 const CServices& services, std::vector<std::string> favorites)
    : CResizableDialog(parent, true, services.prompter),
      view_(view),
      settings_(settings),
      services_(services),
      store_(*services.settings),
      favorites_(std::move(favorites)),
      help_(services.help),
      model_(new QFileSystemModel(this)),
      tree_(new QTreeView(this)),
      preview_(new Preview(this)),
      recent_(new QComboBox(this)),
      nameEdit_(new QLineEdit(this)),
      browse_(new QPushButton(QStringLiteral("..."), this)),
      format_(new QComboBox(this)),
      slider_(new CPaintedSliderCtrl(Qt::Horizontal, this)),
      qualityEdit_(new QLineEdit(this)),
      qLabel_(new QLabel(QStringLiteral("Q"), this)),
      estimate_(new QPushButton(tr("Calculate now"), this)),
      size_(new QLineEdit(this)),
      estimateAutoCheck_(new QCheckBox(tr("Calculate automatically"), this)),
      search_(new QPushButton(tr("Calculate now for"), this)),
      wanted_(new QLineEdit(this)),
      searchAutoCheck_(new QCheckBox(tr("Calculate automatically"), this)),
      changeDir_(new QCheckBox(tr("Change path when saving"), this)),
      doSavePath_(new QCheckBox(tr("Always save in this path"), this)),
      permaPathCheck_(new QCheckBox(tr("Permanent"), this)),
      savePath_(new QLineEdit(this)),
      overwrite_(new QCheckBox(tr("Overwrite without notification"), this)),
      permaOverwriteCheck_(new QCheckBox(tr("Permanent"), this)),
      newFolder_(new QPushButton(tr("New"), this)),
      ftp_(new QToolButton(this)),
      ok_(new QPushButton(tr("OK"), this)),
      cancel_(new QPushButton(tr("Cancel"), this)) {
  setWindowTitle(tr("Save image as"));
  // OnInitDialog finds the widgets by these ids, so an id changed here must change there too. OK
  // and Cancel have 1 and 2.
  const std::pair<QWidget*, int> ids[] = {
      {slider_, IDC_QUALITY_SLIDER}, {qualityEdit_, IDC_QUALITY_EDIT}, {nameEdit_, IDC_NAME},
      {format_, IDC_FORMAT},         {preview_, IDC_PREVIEW},          {recent_, IDC_RECENT},
      {tree_, IDC_TREE},             {estimate_, IDC_ESTIMATE},        {search_, IDC_SEARCH},
      {size_, IDC_SIZE},             {savePath_, IDC_SAVE_PATH},       {browse_, IDC_BROWSE},
      {estimateAutoCheck_, IDC_ESTIMATE_AUTO}, {searchAutoCheck_, IDC_SEARCH_AUTO}, {wanted_, IDC_WANTED},
      {doSavePath_, IDC_DO_SAVE_PATH}, {changeDir_, IDC_CHANGE_DIR},   {overwrite_, IDC_OVERWRITE},
      {permaPathCheck_, IDC_PERMA_PATH}, {permaOverwriteCheck_, IDC_PERMA_OVERWRITE},
      {newFolder_, IDC_NEW_FOLDER},  {ftp_, IDC_FTP},                  {ok_, 1},
      {cancel_, 2},                  {qLabel_, 878}};
  for (const auto& [w, id] : ids) SetControlId(w, id);
  MakePathCombo(*recent_);
  const std::pair<int, const char*> labels[] = {
      {1048, "Format"}, {1049, "Filename"}, {1050, "JPEG Quality"}, {1051, "JPEG Filesize"}, {883, "KB"},
      {kRecentCaption, "Recent folders"}, {kWantedCaption, "Size"}, {kSavePathCaption, "Folder"}};
  for (const auto& [id, text] : labels) SetControlId(new QLabel(tr(text), this), id);

  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  model_->setRootPath(QStringLiteral("/"));
  tree_->setModel(model_);
  // Folders load in the background and push the chosen one out of sight.
  // The model sorts what it loaded after it said so: the scroll waits for
  // the rows' new order too.
  const auto follow = [this] {
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (followTree_ && tree_->currentIndex().isValid())
            tree_->scrollTo(tree_->currentIndex(), QAbstractItemView::PositionAtCenter);
        },
        Qt::QueuedConnection);
  };
  connect(model_, &QFileSystemModel::directoryLoaded, this, follow);
  connect(model_, &QAbstractItemModel::rowsInserted, this, follow);
  connect(model_, &QAbstractItemModel::layoutChanged, this, follow);
  // A press in the tree or a scroll by the user ends the following, so that folders still loading
  // don't pull the view away. scrollTo moves the bar by its value, which doesn't emit
  // actionTriggered, so following doesn't end itself.
  connect(tree_, &QAbstractItemView::pressed, this, [this] { followTree_ = false; });
  connect(tree_->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { followTree_ = false; });
  tree_->setHeaderHidden(true);
  // Leaves only the name column of the file system model.
  for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
  for (const char* f : kFormats) format_->addItem(QString::fromLatin1(f));
  size_->setReadOnly(true);
  slider_->setRange(0, 100);
  slider_->setPageStep(1);
  slider_->setSingleStep(1);
  slider_->setTickInterval(8);
  slider_->setTickPosition(QSlider::TicksBelow);
  slider_->SetThumbColor(0xFFFFFF);
  slider_->SetChannelColor(0x808080);
  slider_->SetSelectionColor(0xC0C0C0);
  qualityEdit_->setMaximumWidth(40);
  wanted_->setMaximumWidth(60);

  auto* menu = new QMenu(ftp_);
  const std::pair<const char*, int> ftpItems[] = {
      {"Preview", ID_FTP_PREVIEW}, {"Settings", ID_FTP_SETTINGS}, {"Transmitt", ID_FTP_TRANSMITT}};
  // The init-capture is needed because a lambda can't capture a structured binding by its plain
  // name in C++17.
  for (const auto& [text, item] : ftpItems)
    connect(menu->addAction(tr(text)), &QAction::triggered, this, [this, item = item] { OnFtp(item); });
  ftp_->setMenu(menu);
  ftp_->setPopupMode(QToolButton::InstantPopup);
  ftp_->setText(tr("FTP"));
  ok_->setDefault(true);
  DecorateButton(*estimate_, 405);
  DecorateButton(*search_, 569);
  DecorateButton(*newFolder_, 441);
  DecorateButton(*ok_, 186);
  DecorateButton(*cancel_, 188);
  DecorateButtonFromCommand(*ftp_, 33225);
  resize(640, 560);

  connect(ok_, &QPushButton::clicked, this, &CSaveImageAsDlg::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // activated comes only from a choice by the user. OnNameChanged can therefore set the format
  // without OnFormatSelected rewriting the name being typed.
  connect(format_, &QComboBox::activated, this, &CSaveImageAsDlg::OnFormatSelected);
  // textEdited isn't emitted by setText, so code that sets the name has to call OnNameChanged
  // itself, as OnBrowse does.
  connect(nameEdit_, &QLineEdit::textEdited, this, &CSaveImageAsDlg::OnNameChanged);
  ConnectTypedValue(qualityEdit_, [this](const QString& text) { return OnQualityTyped(text); },
                    [this](QLineEdit* keep) {
                      // Without an edit to keep, the field goes back to the quality in force,
                      // which drops a rejected entry such as 0 or 101.
                      if (!keep) qualityEdit_->setText(QString::number(quality));
                    });
  connect(slider_, &QSlider::valueChanged, this, &CSaveImageAsDlg::OnSliderMoved);
  // While the thumb is dragged OnSliderMoved leaves out the preview; it is rendered once here, on
  // release.
  connect(slider_, &QSlider::sliderReleased, this, &CSaveImageAsDlg::RenderPreview);
  connect(recent_, &QComboBox::activated, this, &CSaveImageAsDlg::OnRecentChosen);
  connect(estimate_, &QPushButton::clicked, this, &CSaveImageAsDlg::EstimateSize);
  connect(search_, &QPushButton::clicked, this, &CSaveImageAsDlg::SearchSize);
  connect(newFolder_, &QPushButton::clicked, this, &CSaveImageAsDlg::OnNewFolder);
  connect(browse_, &QPushButton::clicked, this, &CSaveImageAsDlg::OnBrowse);
  // clicked isn't emitted by setChecked, so ReadOptions can set the boxes without starting an
  // estimate or a search.
  connect(estimateAutoCheck_, &QCheckBox::clicked, this, [this](bool on) {
    estimateAuto_ = on;
    if (on) EstimateSize();
  });
  connect(searchAutoCheck_, &QCheckBox::clicked, this, [this](bool on) {
    searchAuto_ = on;
    if (on) SearchSize();
  });
  // This option takes effect in the program's options at once, whereas the save path and overwrite
  // boxes are read in WriteOptions.
  connect(changeDir_, &QCheckBox::clicked, this, [](bool on) { ProgramSaveOptions().changeSaveDir = on; });
  connect(doSavePath_, &QCheckBox::clicked, this, [this](bool on) {
    if (on) savePath_->setText(QString::fromStdString(TreeFolder()));
  });
  connect(overwrite_, &QCheckBox::clicked, this, [this] { ApplyEnabling(); });
  connect(permaPathCheck_, &QCheckBox::clicked, this, [this](bool on) { permaPath_ = on; });
  connect(permaOverwriteCheck_, &QCheckBox::clicked, this, [this](bool on) { permaOverwrite_ = on; });
  // Text that isn't a number counts as 0, with which SearchSize does nothing.
  connect(wanted_, &QLineEdit::textEdited, this, [this](const QString& t) { wantedKb_ = t.toInt(); });
}

CSaveImageAsDlg::~CSaveImageAsDlg() = default;

// Handles the three entries of the FTP menu. Preview opens a picture view on the image compressed
// at the current quality, Settings runs its own dialog, and Transmitt uploads under the name,
// folder and format now shown.
void CSaveImageAsDlg::OnFtp(int item) {
  if (ftpClient_) return;  // the upload keeps the event loop running
  if (item == ID_FTP_SETTINGS) {
    CFTPSetup setup(this, services_);
    setup.exec();
    return;
  }
  if (item == ID_FTP_PREVIEW) {
    CQtWaitCursor wait;
    wait.Begin();
    // The old view goes before the bitmap it was opened on.
    ftpPreview_.reset();
    ftpPreviewImage_.reset();
    CJpeg jpeg;
    jpeg.m_Subsample = settings_.JPEGColorSubSample ? 1 : 0;
    if (unsigned char* blob = jpeg.SaveJPG_Mem(view_.m_Image, quality)) {
      // The bitmap is decoded from the blob, which can be freed right after. It then moves into a
      // member beside the view, but only if Init succeeded; otherwise both members stay empty.
      auto decoded = std::make_unique<CDib>(jpeg.LoadJPG_Mem(blob, 1));
      std::free(blob);
      if (decoded->Adr()) {
        ftpPreview_ = std::make_unique<CPicView>();
        if (ftpPreview_->Init(*decoded, nullptr, nameEdit_->text().toUtf8().constData(), 128))
          ftpPreviewImage_ = std::move(decoded);
        else
          ftpPreview_.reset();
      }
    }
    wait.End();
    return;
  }
  if (item != ID_FTP_TRANSMITT) return;
  FtpUploadRequest request;
  request.folder = TreeFolder();
  request.name = nameEdit_->text().toStdString();
  request.format = Format().toStdString();
  request.quality = quality;
  request.subsample = settings_.JPEGColorSubSample;
  // The upload runs in this dialog: OK and the FTP menu wait for it, Cancel
  // and the close box stop it.
  CFtpClient client;
  // Set only while client exists. OnOK, reject and this method test it, since events still arrive
  // during the upload; it must be null again before client goes out of scope.
  ftpClient_ = &client;
  ok_->setEnabled(false);
  ftp_->setEnabled(false);
  lastFtpTag = RunFtpTransmit(this, client, view_.m_Image, request, services_, ftpAsker);
  ftpClient_ = nullptr;
  ok_->setEnabled(true);
  ftp_->setEnabled(true);
}

// During an upload the first Cancel or Esc only stops the transfer and leaves the dialog open.
// Once RunFtpTransmit has returned, the next one closes it.
void CSaveImageAsDlg::reject() {
  if (ftpClient_) {
    ftpClient_->Cancel();
    return;
  }
  CResizableDialog::reject();
}

// Without an image nothing is shown. kNotShown lets AskSaveTarget tell this apart from a cancelled
// dialog.
int CSaveImageAsDlg::exec() {
  if (!view_.HasImage()) return kNotShown;
  return CResizableDialog::exec();
}

bool CSaveImageAsDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  const unsigned fixed = LAYOUT_FIXED_WIDTH | LAYOUT_FIXED_HEIGHT;
  // The rows have a fixed height, so extra height goes to the pane with tree and preview.
  const auto row = [this] { return Pane(LAYOUT_HORIZONTAL, LAYOUT_FIXED_HEIGHT, 5, 0, 0); };
  CreateRoot(LAYOUT_VERTICAL, 5, 0)
      << (Pane(LAYOUT_HORIZONTAL, 0, 5, 0, 0) << Item(IDC_TREE, 0, 0, 0, -1, -1) << Item(IDC_PREVIEW, 0, 0, 0, -1, -1))
      << (row() << Item(kRecentCaption, fixed, 0, 0, -1, -1) << Item(IDC_RECENT, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
      << (row() << Item(1049, fixed, 0, 0, -1, -1) << Item(IDC_NAME, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                << Item(IDC_BROWSE, fixed, 0, 0, -1, -1) << Item(1048, fixed, 0, 0, -1, -1)
                << Item(IDC_FORMAT, fixed, 0, 0, -1, -1))
      << (row() << Item(1050, fixed, 0, 0, -1, -1) << Item(IDC_QUALITY_SLIDER, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                << Item(878, fixed, 0, 0, -1, -1) << Item(IDC_QUALITY_EDIT, fixed, 0, 0, -1, -1))
      << (row() << Item(1051, fixed, 0, 0, -1, -1) << Item(IDC_ESTIMATE, fixed, 0, 0, -1, -1)
                << Item(IDC_SIZE, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1) << Item(IDC_ESTIMATE_AUTO, fixed, 0, 0, -1, -1))
      << (row() << Item(IDC_SEARCH, fixed, 0, 0, -1, -1) << Item(kWantedCaption, fixed, 0, 0, -1, -1)
                << Item(IDC_WANTED, fixed, 0, 0, -1, -1)
                << Item(883, fixed, 0, 0, -1, -1) << Item(IDC_SEARCH_AUTO, fixed, 0, 0, -1, -1))
      << (row() << Item(IDC_CHANGE_DIR, fixed, 0, 0, -1, -1) << Item(IDC_NEW_FOLDER, fixed, 0, 0, -1, -1))
      << (row() << Item(IDC_DO_SAVE_PATH, fixed, 0, 0, -1, -1) << Item(IDC_PERMA_PATH, fixed, 0, 0, -1, -1)
                << Item(kSavePathCaption, fixed, 0, 0, -1, -1) << Item(IDC_SAVE_PATH, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1))
      << (row() << Item(IDC_OVERWRITE, fixed, 0, 0, -1, -1) << Item(IDC_PERMA_OVERWRITE, fixed, 0, 0, -1, -1))
      << (row() << Item(IDC_FTP, fixed, 0, 0, -1, -1) << Item(1, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1)
                << Item(2, LAYOUT_FIXED_HEIGHT, 0, 0, -1, -1));
  UpdateLayout();

  quality = settings_.JPEGQual;
  // setValue emits valueChanged before it returns. The flag makes OnSliderMoved ignore it, which
  // would otherwise render and estimate before the dialog is filled.
  updating_ = true;
  slider_->setValue(quality);
  updating_ = false;
  slider_->SetSelection(0, quality);
  qualityEdit_->setText(QString::number(quality));

  // Splits the path: "/pics/a.png" gives the folder "/pics", the name "a.png" and the format
  // ".png". A name without a slash leaves folder_ empty.
  const size_t slash = name.rfind('/');
  folder_ = slash == std::string::npos ? std::string() : name.substr(0, slash);
  std::string file = name.substr(slash == std::string::npos ? 0 : slash + 1);
  const size_t dot = file.rfind('.');
  const QString ext = dot == std::string::npos ? QString() : QString::fromStdString(file.substr(dot));
  nameEdit_->setText(QString::fromStdString(file));
  const int found = format_->findText(ext, Qt::MatchFixedString);
  format_->setCurrentIndex(found);
  if (found < 0) format_->setEditText(ext);
  RestoreDlgPlacement(this, kPlacementKey, store_);

  // The list holds the favorites, then an empty entry as a divider, then the recent folders. The
  // divider can be chosen too, which OnRecentChosen ignores as an empty path.
  recent_->clear();
  for (const std::string& f : favorites_)
    if (!f.empty()) recent_->addItem(QString::fromStdString(f));
  recentDirs_.Read(store_);
  recent_->addItem(QString());
  // Only a folder that exists joins the recent ones; the name passed in may point to one that is
  // gone.
  if (!folder_.empty() && QFileInfo(QString::fromStdString(folder_)).isDir()) recentDirs_.Add(folder_);
  for (const std::string& f : recentDirs_.Items())
    if (!f.empty()) recent_->addItem(QString::fromStdString(f));
  recent_->setCurrentIndex(0);

  // Must come before SelectInTree, which needs doSavePath and the text of savePath_, and before
  // ApplyEnabling, which colours the overwrite box by its state.
  ReadOptions();
  SelectInTree(ProgramSaveOptions().doSavePath ? savePath_->text().toStdString() : folder_);
  ApplyEnabling();
  // Rendering and a size search can take a while and need the preview's final size, so they wait
  // until the event loop runs.
  QTimer::singleShot(1, this, &CSaveImageAsDlg::OnFirstShow);
  nameEdit_->setFocus();
  nameEdit_->selectAll();
  return true;
}

// Loads the options and shows them in the boxes. Save path and overwrite come from the store only
// if marked permanent; otherwise the values of the running program stay.
void CSaveImageAsDlg::ReadOptions() {
  SaveDialogOptions& program = ProgramSaveOptions();
  estimateAuto_ = store_.GetInt(kOptions, "CalcSaveSize", 0);
  searchAuto_ = store_.GetInt(kOptions, "CalcSizeQual", 0);
  wantedKb_ = store_.GetInt(kOptions, "CalcToSize", 0);
  program.changeSaveDir = store_.GetInt(kOptions, "ChangeSaveDir", 0);
  permaPath_ = store_.GetInt(kOptions, "PermaDoSavePath", 0);
  if (permaPath_) program.doSavePath = store_.GetInt(kOptions, "DoSavePath", 0);
  permaOverwrite_ = store_.GetInt(kOptions, "PermaOverwrite", 0);
  if (permaOverwrite_) settings_.Overwrite = store_.GetInt(kOptions, "Overwrite", 0);
  savePath_->setText(QString::fromStdString(store_.GetString(kOptions, "SavePath", "")));
  estimateAutoCheck_->setChecked(estimateAuto_);
  searchAutoCheck_->setChecked(searchAuto_);
  wanted_->setText(QString::number(wantedKb_));
  changeDir_->setChecked(program.changeSaveDir);
  doSavePath_->setChecked(program.doSavePath);
  permaPathCheck_->setChecked(permaPath_);
  overwrite_->setChecked(settings_.Overwrite);
  permaOverwriteCheck_->setChecked(permaOverwrite_);
}

// The two permanent flags are stored beside the values they govern. A value is written even when
// its flag is off, but ReadOptions then passes over it.
void CSaveImageAsDlg::WriteOptions() {
  ProgramSaveOptions().doSavePath = doSavePath_->isChecked();
  settings_.Overwrite = overwrite_->isChecked();
  const std::pair<const char*, int> values[] = {
      {"CalcSaveSize", estimateAuto_},       {"CalcSizeQual", searchAuto_},
      {"CalcToSize", wantedKb_},             {"ChangeSaveDir", ProgramSaveOptions().changeSaveDir},
      {"DoSavePath", ProgramSaveOptions().doSavePath}, {"PermaDoSavePath", permaPath_},
      {"Overwrite", settings_.Overwrite},    {"PermaOverwrite", permaOverwrite_}};
  for (const auto& [key, value] : values) store_.WriteInt(kOptions, key, value);
  store_.WriteString(kOptions, "SavePath", savePath_->text().toStdString());
}

// Placement and options are read from the live widgets, so this comes before the base class's
// part. It doesn't ask how the dialog was closed: changed options are stored after Cancel too.
void CSaveImageAsDlg::OnDestroy() {
  SaveDlgPlacement(this, kPlacementKey, store_);
  WriteOptions();
  CResizableDialog::OnDestroy();
}

void CSaveImageAsDlg::OnFirstShow() {
  RenderPreview();
  // The search wins over the estimate, as it sets both the quality and the size text.
  if (searchAuto_)
    SearchSize();
  else if (estimateAuto_)
    EstimateSize();
  previewReady_ = true;
}

QString CSaveImageAsDlg::Format() const { return format_->currentText(); }
QString CSaveImageAsDlg::SizeText() const { return size_->text(); }
QImage CSaveImageAsDlg::PreviewImage() const { return preview_->Image(); }

// An empty string means that nothing is selected. OnOK then keeps folder_, and OnNewFolder creates
// nothing.
std::string CSaveImageAsDlg::TreeFolder() const {
  const QModelIndex current = tree_->currentIndex();
  return current.isValid() ? model_->filePath(current).toStdString() : std::string();
}

// Selects the folder and turns following on, so that it is scrolled back into view while its
// neighbours load. An empty or unknown folder changes nothing, and the earlier selection stays.
void CSaveImageAsDlg::SelectInTree(const std::string& folder) {
  const QModelIndex index = folder.empty() ? QModelIndex() : model_->index(QString::fromStdString(folder));
  if (!index.isValid()) return;
  tree_->setCurrentIndex(index);
  tree_->scrollTo(index, QAbstractItemView::PositionAtCenter);
  followTree_ = true;
}

// Quality and estimate apply to .jpg and .jp2, the search for a size to .jpg alone, the one format
// FindQualityForSize handles. Has to run after each change of the format or of the overwrite box,
// whose text turns red as a warning while it is checked.
void CSaveImageAsDlg::ApplyEnabling() {
  const QString f = Format();
  const bool lossy = IsFormat(f, ".jpg") || IsFormat(f, ".jp2");
  const bool jpg = IsFormat(f, ".jpg");
  for (QWidget* w : std::initializer_list<QWidget*>{slider_, qualityEdit_, qLabel_, estimate_, size_})
    w->setEnabled(lossy);
  for (QWidget* w : std::initializer_list<QWidget*>{search_, wanted_, estimateAutoCheck_, searchAutoCheck_})
    w->setEnabled(jpg);
  QPalette p = overwrite_->palette();
  p.setColor(QPalette::WindowText, overwrite_->isChecked() ? QColor(255, 0, 0) : palette().color(QPalette::ButtonText));
  p.setColor(QPalette::ButtonText, overwrite_->isChecked() ? QColor(255, 0, 0) : palette().color(QPalette::ButtonText));
  overwrite_->setPalette(p);
}

void CSaveImageAsDlg::ClearSize() { size_->clear(); }

// Puts a quality set by code into slider and edit. Unlike OnSliderMoved it neither renders nor
// clears the size, so the caller decides on that: SearchSize writes the size text right after it.
void CSaveImageAsDlg::UpdateQuality(int q) {
  quality = q;
  updating_ = true;
  slider_->setValue(q);
  updating_ = false;
  slider_->SetSelection(0, q);
  qualityEdit_->setText(QString::number(q));
}

void CSaveImageAsDlg::OnSliderMoved(int position) {
  // A change made by code; whoever made it updates the rest.
  if (updating_) return;
  quality = position;
  qualityEdit_->setText(QString::number(quality));
  slider_->SetSelection(0, quality);
  // True for keys and clicks in the channel, which have no release to render on.
  if (!slider_->isSliderDown()) RenderPreview();
  ClearSize();
  // An estimate runs for each step, also during a drag.
  if (estimateAuto_) EstimateSize();
}

// Accepts whole numbers from 1 to 100 and returns false for others without changing anything. The
// edit itself isn't rewritten, so the text and cursor stay as the user left them.
bool CSaveImageAsDlg::OnQualityTyped(const QString& text) {
  bool ok = false;
  const int q = text.toInt(&ok);
  if (!ok || q < 1 || q > 100) return false;
  quality = q;
  updating_ = true;
  slider_->setValue(q);
  updating_ = false;
  slider_->SetSelection(0, q);
  RenderPreview();
  ClearSize();
  if (estimateAuto_) EstimateSize();
  return true;
}

// Gives the name the new extension ("a.png" becomes "a.jpg") and loads the stored quality for JPEG
// or JPEG 2000. This comes before the preview and the estimate, which use that quality; the other
// formats leave it as it is.
void CSaveImageAsDlg::OnFormatSelected(int index) {
  const QString f = format_->itemText(index);
  nameEdit_->setText(QString::fromStdString(WithExtension(nameEdit_->text().toStdString(), f.toStdString())));
  if (IsFormat(f, ".jpg"))
    UpdateQuality(settings_.JPEGQual);
  else if (IsFormat(f, ".jp2"))
    UpdateQuality(settings_.JPEG2KQual);
  ApplyEnabling();
  ClearSize();
  RenderPreview();
  if (estimateAuto_) EstimateSize();
}

void CSaveImageAsDlg::OnNameChanged(const QString& text) {
  // A path from the root is saved into its own folder: the tree shows that
  // one (nothing when it is not there), and the old one when the path goes.
  if (text.startsWith(QLatin1Char('/'))) {
    // Kept only at the first slash. Later keystrokes find it filled, so it still holds the folder
    // from before the path and not one the path has selected.
    if (treeBeforePath_.empty()) treeBeforePath_ = TreeFolder().empty() ? folder_ : TreeFolder();
    // For "/pics/new/a.jpg" this is "/pics/new"; cleanPath also resolves ".." and doubled slashes,
    // so the text can be compared with the model's path.
    const QString dir = QDir::cleanPath(QFileInfo(text).path());
    const QModelIndex index = model_->index(dir);
    // The comparison accepts the index only if it stands for exactly this folder.
    if (index.isValid() && model_->filePath(index) == dir)
      SelectInTree(dir.toStdString());
    else
      tree_->selectionModel()->clear();
  } else if (!treeBeforePath_.empty()) {
    SelectInTree(treeBeforePath_);
    treeBeforePath_.clear();
  }
  // Makes the format follow a typed extension. A dot inside a folder name, as in "/a.b/c", doesn't
  // count and leaves the format alone.
  const int slash = text.lastIndexOf(QLatin1Char('/'));
  const int dot = text.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot < slash) return;
  const QString ext = text.mid(dot).toUpper();
  for (int i = 0; i < format_->count(); ++i) {
    // Matches from the first letters on, ignoring case: ".t" already selects ".tif".
    if (format_->itemText(i).startsWith(ext, Qt::CaseInsensitive)) {
      format_->setCurrentIndex(i);
      ApplyEnabling();
      return;
    }
  }
}

// A plain choice moves the tree to that folder. With Ctrl held the entry is removed instead, and
// the store is updated at once, without waiting for OK.
void CSaveImageAsDlg::OnRecentChosen(int index) {
  const std::string chosen = recent_->itemText(index).toStdString();
  if (IsCtrlDown()) {
    recent_->removeItem(index);
    // A favorite that isn't among the recent folders isn't found here. It leaves only this list
    // and is back in the next dialog, as favorites_ is unchanged.
    const int at = recentDirs_.Find(chosen);
    if (at >= 0) recentDirs_.Remove(at);
    recentDirs_.Write(store_);
    return;
  }
  if (chosen.empty() || !QFileInfo(QString::fromStdString(chosen)).isDir()) return;
  folder_ = chosen;
  SelectInTree(chosen);
  nameEdit_->setFocus();
}

// Creates one folder inside the selected one and selects it. A cancelled input, an unsuitable
// name, no selection or a failed mkdir (the folder exists, for example) ends it without a change.
void CSaveImageAsDlg::OnNewFolder() {
  const std::string parent = TreeFolder();
  CGetTextInput ask(KalveroStrings().Get(IDS_NEW_DIRECTORY_IN) + " " + parent, "", false, this);
  if (ask.exec() != QDialog::Accepted || !IsPlainName(ask.text) || parent.empty()) return;
  if (!QDir(QString::fromStdString(parent)).mkdir(QString::fromStdString(ask.text))) return;
  // The root already ends in a slash: "/" and "x" give "/x", not "//x".
  const std::string created = parent == "/" ? "/" + ask.text : parent + "/" + ask.text;
  SelectInTree(created);
  folder_ = created;
  if (CComputerTree* folders = GetComputerTree()) folders->SelectPath(GetCurrentFolder());
}

void CSaveImageAsDlg::OnBrowse() {
  CImageFileList list(this, services_.settings);
  list.m_Folder = TreeFolder();
  // Lists only files of the chosen format, for example "*.jpg".
  list.m_Pattern = (QStringLiteral("*") + Format()).toStdString();
  if (list.exec() != QDialog::Accepted) return;
  nameEdit_->setText(QString::fromStdString(list.m_ChosenName));
  // Needed because setText doesn't emit textEdited; brings format and tree in line with the chosen
  // name.
  OnNameChanged(nameEdit_->text());
}

int CSaveImageAsDlg::FindQualityForSize(int& bytes) {
  if (!IsFormat(Format(), ".jpg")) return 0;
  CTrialWriter writer(view_.m_Image, &view_.m_Exif, Format().toStdString(), settings_.JPEGColorSubSample ? 1 : 0);
  // The leading :: reaches the free function, as the plain name would find this method. bytes is
  // passed by reference: it goes in as the wanted size, and SearchSize shows what it holds
  // afterwards.
  return ::FindQualityForSize(bytes, [&writer](int q) { return writer.SizeAt(q); });
}

// Gets the size from a trial write of the full image with its Exif data at the current quality, so
// it takes time on large images. A negative result from SizeAt is shown as 0.
void CSaveImageAsDlg::EstimateSize() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  CTrialWriter writer(view_.m_Image, &view_.m_Exif, Format().toStdString(), settings_.JPEGColorSubSample ? 1 : 0);
  int ms = 0;
  const int64_t size = writer.SizeAt(quality, &ms);
  size_->setText(QString::fromStdString(EstimateSizeText(uint32_t(size < 0 ? 0 : size), ms)));
  QApplication::restoreOverrideCursor();
}

void CSaveImageAsDlg::SearchSize() {
  wantedKb_ = wanted_->text().toInt();
  // The field is in KB: 100 becomes 102400 bytes. Empty text, zero or a negative number ends the
  // search before anything changes.
  int bytes = wantedKb_ * 1024;
  if (bytes <= 0) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  UpdateQuality(FindQualityForSize(bytes));
  size_->setText(QString::fromStdString(SearchSizeText(uint32_t(bytes))));
  QApplication::restoreOverrideCursor();
  // Last, so that the preview shows the quality just found.
  RenderPreview();
}

// Compresses a reduced copy in the chosen format and decodes it again, so that the losses can be
// seen without working through the full image. The length of this result says nothing about the
// file; EstimateSize measures that.
void CSaveImageAsDlg::RenderPreview() {
  if (!view_.HasImage()) return;
  // The preview source: the image fitted into the preview area.
  const QSize box = preview_->size().expandedTo(QSize(160, 120));
  CDib24Work work;
  std::unique_ptr<CDib> source = work.FastScale(view_.m_Image, box.width(), box.height(), 1);
  // Without a scaled copy the image itself is used.
  CDib* src = source ? source.get() : &view_.m_Image;
  const QString f = Format();
  QImage shown;
  if (IsFormat(f, ".jpg")) {
    CJpeg jpeg;
    jpeg.m_Subsample = settings_.JPEGColorSubSample ? 1 : 0;
    if (unsigned char* blob = jpeg.SaveJPG_Mem(*src, quality)) {
      if (plat::HSection decoded = jpeg.LoadJPG_Mem(blob, 1)) {
        CDib result;
        result.Init(decoded);
        shown = SectionToImage(result);
      }
      // The blob is freed whether or not it could be decoded.
      std::free(blob);
    }
  } else if (IsFormat(f, ".jp2")) {
    // JPEG 2000 goes through a file, here in a temporary folder that is removed with its contents
    // when dir goes out of scope.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kalvero-preview-XXXXXX"));
    const std::string path = dir.filePath(QStringLiteral("preview.jp2")).toStdString();
    CJpeg2K jp2;
    if (dir.isValid() && jp2.SaveJP2(*src, path.c_str(), quality)) {
      if (plat::HSection decoded = jp2.LoadJP2(path.c_str())) {
        CDib result;
        result.Init(decoded);
        shown = SectionToImage(result);
      }
    }
  } else {
    // The other formats show the scaled picture without a trial compression.
    shown = SectionToImage(*src);
  }
  // After a failed compression shown is null, which empties the preview instead of leaving an
  // outdated picture.
  preview_->SetImage(shown);
}

// Builds the full path in name and closes the dialog. During an upload, or without a format or
// folder, it does nothing and the dialog stays open.
void CSaveImageAsDlg::OnOK() {
  if (ftpClient_) return;
  // Without a selection in the tree the folder stays the one given.
  if (const std::string tree = TreeFolder(); !tree.empty()) folder_ = tree;
  if (Format().isEmpty() || folder_.empty()) return;
  const std::string typed = nameEdit_->text().toStdString();
  std::string base = folder_;
  if (base.back() != '/') base += '/';
  // A typed path from the root is the target itself; its folder is the one
  // remembered.
  if (!typed.empty() && typed[0] == '/') {
    base.clear();
    // "/pics/b.jpg" gives "/pics". For "/b.jpg" the last slash is at 0, and the lower limit of 1
    // keeps "/" instead of an empty folder.
    folder_ = typed.substr(0, std::max<size_t>(typed.rfind('/'), 1));
  }
  // The chosen format decides the extension: the folder "/pics", the typed "b.png" and ".jpg" give
  // "/pics/b.jpg".
  name = WithExtension(base + typed, Format().toStdString());
  if (QFileInfo(QString::fromStdString(folder_)).isDir()) recentDirs_.Add(folder_);
  recentDirs_.Write(store_);
  // An existing target stays until the save replaces it.
  accept();
}

void CSaveImageAsDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(help_, "Speichern.htm", "");
    return;
  }
  CResizableDialog::keyPressEvent(e);
}

CSaveAsDialogAsker::CSaveAsDialogAsker(CProgramSettings& settings, const CServices& services,
                                       std::vector<std::string> favorites)
    : settings_(settings), services_(services), favorites_(std::move(favorites)) {}

// Returns 0 when no dialog could be shown, otherwise IDOK or IDCANCEL. path and quality change
// only with IDOK.
int CSaveAsDialogAsker::AskSaveTarget(CChildView& view, std::string& path, int& quality) {
  // The dialog's constructor dereferences this pointer, so it has to be tested first.
  if (!services_.settings) return 0;
  CSaveImageAsDlg dlg(nullptr, view, settings_, services_, favorites_);
  dlg.name = path;
  const int result = dlg.exec();
  if (result == CSaveImageAsDlg::kNotShown) return 0;
  if (result != QDialog::Accepted) return plat::IDCANCEL;
  path = dlg.name;
  quality = dlg.quality;
  return plat::IDOK;
}
