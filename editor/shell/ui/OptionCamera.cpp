/*
 * Lets the user choose where pictures are fetched from and what is run on them. The widgets are
 * built once and model_ holds the values: Show copies the model to the widgets, Take copies them
 * back, and EnablePortGroup greys out what the chosen source doesn't use. A click on a source
 * takes the values over at once, while typed text stays in its widget until the next Take. The
 * settings are written by Save, which starts with a Take.
 */
#include "editor/shell/ui/OptionCamera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "editor/shell/FileSelector.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/WindowHelpers.h"

namespace {
enum : int {
  IDS_CAMERA_MEANS_CARD = 67220,
  IDS_CAMERA_MEANS_IMPORT = 67221,
  IDS_CAMERA_MEANS_PANE = 67222,
  IDS_CAMERA_MEANS_EXTERN = 67223,
  IDS_CAMERA_AUTOMATIC = 67224,
  IDS_CAMERA_PORT = 67225,
  IDS_CAMERA_FIRST_FOUND = 67226,
};
}  // namespace

COptionCamera::COptionCamera(COptionsContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  auto* g = new QGridLayout(this);
  // What each choice is on this system, after the choice's own name.
  const char* names[] = {"virtual drive", "Windows Image Acquisition (WIA)", "Olympus", "External program"};
  const int meanings[] = {IDS_CAMERA_MEANS_CARD, IDS_CAMERA_MEANS_IMPORT, IDS_CAMERA_MEANS_PANE,
                          IDS_CAMERA_MEANS_EXTERN};
  // names, meanings, ids and radios_ share one index, and that index is the value of
  // model_.camera: another order here would change what a stored choice means.
  const int ids[] = {805, 807, 809, 810};
  for (int i = 0; i < 4; ++i) {
    radios_[i] = WithId(new QRadioButton(QString::fromLatin1(names[i]) + QStringLiteral(": ") +
                                         QString::fromStdString(KalveroStrings().Get(meanings[i]))),
                        ids[i]);
    g->addWidget(radios_[i], i, 0, 1, 6);
    // Take has to come first, because EnablePortGroup asks the model and not the buttons. The
    // signal is clicked, which setChecked doesn't send, so Show can set the buttons without
    // starting a Take halfway through.
    connect(radios_[i], &QRadioButton::clicked, this, [this]() {
      Take();
      EnablePortGroup();
    });
  }
  auto* slider = WithId(new QSlider(Qt::Horizontal), 625);
  g->addWidget(slider, 4, 0, 1, 6);
  // The serial ports as this system names them.
  const char* ports[] = {"", "ttyS0", "ttyS1", "ttyS2", "ttyS3", "USB"};
  const int portIds[] = {961, 965, 968, 970, 972, 974};
  // Six columns of one width under the slider, each wide enough for the
  // widest name in bold (the chosen one is bold).
  QFont bold = font();
  bold.setWeight(QFont::Bold);
  const QFontMetrics boldMetrics(bold);
  int widest = 0;
  for (int i = 0; i < 6; ++i) {
    const QString text = i == 0 ? QString::fromStdString(KalveroStrings().Get(IDS_CAMERA_AUTOMATIC))
                                : QString::fromLatin1(ports[i]);
    auto* l = WithId(new QLabel(text), portIds[i]);
    l->setAlignment(Qt::AlignCenter);
    // The 12 pixels keep neighbouring names apart; the widest name then sets the minimum of all
    // six columns.
    widest = std::max(widest, boldMetrics.horizontalAdvance(text) + 12);
    g->addWidget(l, 5, i);
  }
  for (int i = 0; i < 6; ++i) {
    g->setColumnMinimumWidth(i, widest);
    // Equal stretch keeps the columns equal when the page grows, so the labels stay evenly spaced
    // under the slider.
    g->setColumnStretch(i, 1);
  }
  // The row numbers decide the place, not the order of the code: the camera list is built here but
  // stands in row 11, below the script line.
  cameraLabel_ = new QLabel(QString::fromStdString(KalveroStrings().Get(IDS_CAMERA_PORT)));
  g->addWidget(cameraLabel_, 11, 0, 1, 2);
  cameraPort_ = WithId(new QComboBox, kCameraPortId);
  MakeTypedCombo(*cameraPort_);  // a port of one's own, e.g. "disk:/media/card"
  // An entry shows its label and carries the value to store as item data; Show searches by that
  // data.
  cameraPort_->addItem(QString::fromStdString(KalveroStrings().Get(IDS_CAMERA_FIRST_FOUND)), QString());
  for (const CCameraChoice& c : COptionCameraModel::ListCameras())
    cameraPort_->addItem(QString::fromStdString(c.label), QString::fromStdString(c.value));
  g->addWidget(cameraPort_, 11, 2, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("focal-length factor")), 6, 0, 1, 2);
  vfac_ = WithId(new QLineEdit, 931);
  g->addWidget(vfac_, 6, 2, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("External program")), 7, 0, 1, 2);
  extern_ = WithId(new QLineEdit, 903);
  g->addWidget(extern_, 7, 2, 1, 3);
  auto* browseExtern = WithId(new QToolButton, 905);
  browseExtern->setText(QStringLiteral("..."));
  g->addWidget(browseExtern, 7, 5, Qt::AlignLeft);
  g->addWidget(new QLabel(QStringLiteral("Parameter ($path$, $name$)")), 8, 0, 1, 2);
  params_ = WithId(new QLineEdit, 904);
  g->addWidget(params_, 8, 2, 1, 4);
  useScript_ = WithId(new QCheckBox(QStringLiteral("use script for each transferred image")), 1162);
  g->addWidget(useScript_, 9, 0, 1, 6);
  script_ = WithId(new QLineEdit, 1160);
  g->addWidget(script_, 10, 0, 1, 5);
  auto* browseScript = WithId(new QToolButton, 1161);
  browseScript->setText(QStringLiteral("..."));
  g->addWidget(browseScript, 10, 5, Qt::AlignLeft);
  auto* reset = WithId(new QPushButton(QStringLiteral("Reset to default settings")), 670);
  DecorateButton(*reset, 190);
  g->addWidget(reset, 12, 0, 1, 3);
  g->setRowStretch(13, 1);

  // The slider and its labels are named by id and not by pointer, so this comes after all of them
  // were created and put on the page.
  labels_.Attach(this, 625, {961, 965, 968, 970, 972, 974});
  MakeIdList(portGroup_, {625, 961, 965, 968, 970, 972, 974});
  model_.Load(*ctx_.services.settings);
  // The model must be loaded before Show, and EnablePortGroup depends on the loaded source as
  // well.
  Show();
  EnablePortGroup();
  connect(reset, &QPushButton::clicked, this, [this]() {
    model_.Reset();
    // Without this the widgets would keep their old contents, and the next Take would write them
    // over the defaults.
    Show();
    EnablePortGroup();
  });
  connect(browseExtern, &QToolButton::clicked, this, [this]() { Browse(extern_, false); });
  connect(browseScript, &QToolButton::clicked, this, [this]() { Browse(script_, true); });
}

void COptionCamera::Show() {
  // Qt doesn't let the checked button of an exclusive group be unchecked directly; the old one
  // goes off when the new one is checked. Going from 0 to 2, the call for 0 changes nothing and
  // the call for 2 switches both.
  for (int i = 0; i < 4; ++i) radios_[i]->setChecked(model_.camera == i);
  labels_.Select(model_.port);
  vfac_->setText(QString::fromStdString(model_.vfac));
  extern_->setText(QString::fromStdString(model_.externProgram));
  params_->setText(QString::fromStdString(model_.externParams));
  script_->setText(QString::fromStdString(model_.script));
  useScript_->setChecked(model_.useScript);
  // A stored port that isn't in the list, such as one typed earlier or a camera now unplugged, is
  // shown as typed text and so isn't lost on Save.
  const int at = cameraPort_->findData(QString::fromStdString(model_.cameraPort));
  if (at >= 0)
    cameraPort_->setCurrentIndex(at);
  else
    cameraPort_->setEditText(QString::fromStdString(model_.cameraPort));
}

void COptionCamera::Take() {
  // If no button is checked, the model keeps the source it had.
  for (int i = 0; i < 4; ++i)
    if (radios_[i]->isChecked()) model_.camera = i;
  // A negative position is stored as 0, the first label.
  model_.port = labels_.GetPos() < 0 ? 0 : labels_.GetPos();
  model_.vfac = vfac_->text().toStdString();
  model_.externProgram = extern_->text().toStdString();
  model_.externParams = params_->text().toStdString();
  model_.script = script_->text().toStdString();
  model_.useScript = useScript_->isChecked();
  // A listed entry writes its value; a typed one as typed.
  const int at = cameraPort_->currentIndex();
  // The current index can still point to an entry after the user typed over it, so the texts are
  // compared too: with entry 0 current and "disk:/media/card" typed, the texts differ and the
  // typed port is stored, without spaces at its ends.
  model_.cameraPort = at >= 0 && cameraPort_->currentText() == cameraPort_->itemText(at)
                          ? cameraPort_->itemData(at).toString().toStdString()
                          : cameraPort_->currentText().trimmed().toStdString();
}

// Goes by the model alone, so it has to be called after each change of model_.camera.
void COptionCamera::EnablePortGroup() {
  EnableIdList(portGroup_, this, model_.PortGroupEnabled());
  cameraPort_->setEnabled(model_.CameraListEnabled());
  cameraLabel_->setEnabled(model_.CameraListEnabled());
}

// Changes only the text of edit; the model gets it with the next Take. Scripts are looked for with
// a list of recent folders, programs from the present entry or, if that is empty, from /usr/bin.
void COptionCamera::Browse(QLineEdit* edit, bool script) {
  CFileSelector sel(ctx_.services.files);
  if (script) {
    sel.SetFilter(".vbs|.js|.vbe|.jse");
    sel.m_RecentKey = "RecentScriptDirs";
    sel.m_Title = KalveroStrings().Get(IDS_LOAD_SCRIPT);
  } else {
    sel.SetFilter(".exe");
    sel.m_StartFolder = edit->text().isEmpty() ? std::string("/usr/bin") : edit->text().toStdString();
  }
  // Cancelling, or a result without a file, leaves the text as it was. Only the first file counts.
  if (sel.DoModal() == plat::IDOK && !sel.m_Result.empty())
    edit->setText(QString::fromStdString(sel.m_Result[0]));
}

void COptionCamera::Save() {
  // Brings in text typed since the last click on a source; without it the model would save older
  // values.
  Take();
  model_.Save(*ctx_.services.settings, *ctx_.settings);
}
