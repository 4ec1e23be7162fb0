#include "editor/browse/ui/AVIPageParts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor/shell/FileSelector.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/PaintedSliderCtrl.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "platform/Prompter.h"

QString ToQ(const std::string& s) { return QString::fromStdString(s); }
std::string FromQ(const QString& s) { return s.toStdString(); }

AviQualityRow AddQualityRow(QWidget* page, QGridLayout* grid, int row, const QString& caption, int max, int pageStep,
                            int lineStep, int value) {
  auto* slider = WithId(new CPaintedSliderCtrl(Qt::Horizontal, page), 1000);
  slider->setRange(0, max);
  slider->setPageStep(pageStep);
  slider->setSingleStep(lineStep);
  slider->setValue(value);
  auto* text = WithId(new QLineEdit(QString::number(value), page), 996);
  text->setReadOnly(true);
  text->setMaximumWidth(64);
  grid->addWidget(new QLabel(caption, page), row, 0);
  grid->addWidget(slider, row, 1);
  grid->addWidget(text, row, 2);
  QObject::connect(slider, &QSlider::valueChanged, text, [text](int v) { text->setText(QString::number(v)); });
  return {slider, text};
}

AviFileRow AddFileRow(QWidget* page, QGridLayout* grid, int row, const QString& caption, const std::string& path,
                      plat::FileChooser* files, const char* ext, const char* recentKey) {
  auto* edit = WithId(new QLineEdit(ToQ(path), page), 999);
  edit->setMinimumWidth(280);
  auto* browse = WithId(new QPushButton(QStringLiteral("..."), page), 997);
  DecorateButton(*browse, 0);
  grid->addWidget(new QLabel(caption, page), row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(browse, row, 2);
  const std::string extension = ext, key = recentKey;
  QObject::connect(browse, &QPushButton::clicked, edit, [edit, files, extension, key] {
    CFileSelector selector(files);
    selector.SetFilter(extension);
    selector.m_RecentKey = key;
    selector.m_MustExist = false;
    selector.SetPath(FromQ(edit->text()));
    if (selector.DoModal() == plat::IDOK && !selector.m_Result.empty()) edit->setText(ToQ(selector.m_Result.front()));
  });
  return {edit, browse};
}
