#include "editor/automation/ui/BatchStepsPage.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <cstdio>

#include "editor/automation/ExtensionManager.h"
#include "editor/automation/StepTable.h"
#include "editor/shell/CommandTable.h"
#include "editor/automation/ui/BatchDialog.h"
#include "editor/automation/ui/GetPart.h"
#include "editor/automation/ui/OptimizerDialog.h"
#include "editor/shell/FileSelector.h"
#include "editor/shell/AppFolders.h"
#include "editor/shell/ExifTexts.h"
#include "editor/shell/HelpTopic.h"
#include "editor/shell/KalveroStrings.h"
#include "editor/shell/ProgramSettings.h"
#include "editor/shell/ui/ControlIds.h"
#include "editor/shell/ui/GetTextInput.h"
#include "editor/shell/ui/WindowHelpers.h"
#include "editor/tools_retouch/ui/GetCopyMix.h"
#include "editor/tools_retouch/ui/GetLogo.h"
#include "editor/tools_tone/ui/GetContrast.h"
#include "editor/tools_tone/ui/GetDeNoise.h"
#include "editor/tools_tone/ui/GetGamma.h"
#include "editor/tools_tone/ui/GetRGB.h"
#include "editor/tools_tone/ui/GetResize.h"
#include "editor/tools_tone/ui/GetSaturation.h"
#include "editor/tools_tone/ui/GetSharp.h"
#include "editor/tools_tone/ui/GetWhiteBalance.h"
#include "editor/view/ChildView.h"
#include "editor/view/TrackerGeometry.h"

namespace {
struct Entry {
  int id;
  const char* label;
  int bitmap;  // 0 none, negative: the toolbar image of that command
};
const Entry kButtons[] = {
    {CBatchStepsPage::IDC_GAMMA, "Gamma-Correction", 227},   {CBatchStepsPage::IDC_CONTRAST, "Contrast adjustment", 228},
    {CBatchStepsPage::IDC_DENOISE, "Noisereduction", 298},    {CBatchStepsPage::IDC_SATURATION, "Saturation", 229},
    {CBatchStepsPage::IDC_COLOR, "Color adjustment", 301},    {CBatchStepsPage::IDC_SHARPEN, "Soften/Sharpen", 233},
    {CBatchStepsPage::IDC_WHITE, "White balance", 457},       {CBatchStepsPage::IDC_OPTIMIZER, "Imageoptimizer", 462},
    {CBatchStepsPage::IDC_COPYRIGHT, "Copyright overlay", 324}, {CBatchStepsPage::IDC_LOGO, "Logo overlay", 451},
    {CBatchStepsPage::IDC_STUCK, "remove StuckPixel", 530},   {CBatchStepsPage::IDC_DRAVOS, "Dravos-50 conversion", 0},
    {CBatchStepsPage::IDC_SCALE, "Scale", -1096},             {CBatchStepsPage::IDC_RESIZE, "Resize", 303},
    {CBatchStepsPage::IDC_CUT, "Cut", 401},                   {CBatchStepsPage::IDC_ROTATE, "Rotate", 252},
    {CBatchStepsPage::IDC_PINCUSHION, "Pincushion correction", -33271},
};

struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

CBatchStepsPage::CBatchStepsPage(CBatchDialog& dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {
  runDialog = [](QDialog& dlg) { return dlg.exec() == QDialog::Accepted; };
  auto* grid = new QGridLayout(this);
  int n = 0;
  for (const Entry& e : kButtons) {
    auto* b = new QPushButton(tr(e.label), this);
    SetControlId(b, e.id);
    if (e.bitmap > 0) DecorateButton(*b, e.bitmap);
    if (e.bitmap < 0) DecorateButtonFromCommand(*b, -e.bitmap);
    grid->addWidget(b, n / 2, n % 2);
    ++n;
    if (e.id == IDC_ROTATE) {
      auto* menu = new QMenu(b);
      for (int code : {12, 13, 14})
        connect(menu->addAction(QString::fromStdString(MenuLiteral(StepName(code)))), &QAction::triggered, this, [this, code] {
          CDib& image = dialog_.Env().view->m_Image;
          WaitCursor wait;
          Take(RotatePageStep(image, code));
        });
      b->setMenu(menu);
      continue;
    }
    connect(b, &QPushButton::clicked, this, [this, id = e.id] { OnButton(id); });
  }
  const BatchDialogEnv& env = dialog_.Env();
  if (QPushButton* dravos = ButtonOf(IDC_DRAVOS))
    dravos->setEnabled(env.steps.extensions && env.steps.extensions->FindExport("Ex_DravosConv") >= 0);
  if (QPushButton* pin = ButtonOf(IDC_PINCUSHION)) pin->setEnabled(env.lensCurveLoaded);
}

QPushButton* CBatchStepsPage::ButtonOf(int id) const { return qobject_cast<QPushButton*>(FindControl(this, id)); }

void CBatchStepsPage::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    CHelpTopic(dialog_.Env().services.help, "Batch.htm", "BatchBild");
    return;
  }
  QWidget::keyPressEvent(e);
}

void CBatchStepsPage::Take(PageStep step) {
  if (!step.Adds()) return;
  if (step.preview) dialog_.ShowPreview(std::move(step.preview));
  dialog_.AddStep(step.code, step.text);
}

void CBatchStepsPage::OnButton(int id) {
  const BatchDialogEnv& env = dialog_.Env();
  if (!env.view || !env.view->HasImage()) return;
  CChildView& view = *env.view;
  CDib& image = view.m_Image;
  AdjustDialogEnv adjust;
  adjust.services = env.services;
  adjust.program = env.settings;
  adjust.image = &image;
  adjust.histogram = env.histogram;
  // True when a step was added.
  auto tool = [&](auto& dlg, auto build) {
    if (!Run(dlg)) return false;
    WaitCursor wait;
    PageStep step = build(dlg);
    const bool adds = step.Adds();
    Take(std::move(step));
    return adds;
  };
  // Resize and cut show the result at zoom 1 with "FitScreen" off.
  auto actualSize = [&] {
    view.m_Zoom = 1.0;
    if (env.settings) env.settings->FitScreen = 0;
    view.RefreshOrFit();
  };
  switch (id) {
    case IDC_GAMMA: {
      CGetGamma dlg(adjust, this);
      tool(dlg, [&](CGetGamma& d) { return GammaPageStep(image, d.Values()); });
      break;
    }
    case IDC_CONTRAST: {
      CGetContrast dlg(adjust, this);
      tool(dlg, [&](CGetContrast& d) { return ContrastPageStep(image, d.Values()); });
      break;
    }
    case IDC_DENOISE: {
      CGetDeNoise dlg(adjust, this);
      tool(dlg, [&](CGetDeNoise& d) { return DeNoisePageStep(image, d.Values()); });
      break;
    }
    case IDC_SATURATION: {
      CGetSaturation dlg(adjust, this);
      tool(dlg, [&](CGetSaturation& d) { return SaturationPageStep(image, d.Values()); });
      break;
    }
    case IDC_COLOR: {
      CGetRGB dlg(adjust, this);
      tool(dlg, [&](CGetRGB& d) { return ColorAdjustPageStep(image, d.Values()); });
      break;
    }
    case IDC_SHARPEN: {
      CGetSharp dlg(adjust, this);
      tool(dlg, [&](CGetSharp& d) { return SharpPageStep(image, d.Values()); });
      break;
    }
    case IDC_WHITE: {
      CGetWhiteBalance dlg(adjust, this);
      tool(dlg, [&](CGetWhiteBalance& d) { return WhiteBalancePageStep(image, d.Values()); });
      break;
    }
    case IDC_OPTIMIZER: {
      COptimizerDialog dlg(this, &image, env.services.settings, env.settings && env.settings->SaveSettings != 0,
                           env.services.help);
      tool(dlg, [&](COptimizerDialog& d) { return OptimizerPageStep(image, d.m.strength); });
      break;
    }
    case IDC_COPYRIGHT: {
      if (!env.raster) return;
      CGetCopyMix dlg(adjust, view.m_szPath, this);
      tool(dlg, [&](CGetCopyMix& d) { return CopyrightPageStep(image, d.Values(), *env.raster); });
      break;
    }
    case IDC_LOGO: {
      if (!env.raster) return;
      CGetLogo dlg(adjust, *env.raster, view.m_szPath, this);
      tool(dlg, [&](CGetLogo& d) {
        std::unique_ptr<CDib> overlay = d.Model().MakeOverlay(*env.raster, env.steps.dateText);
        return LogoPageStep(image, d.Model(), overlay.get());
      });
      break;
    }
    case IDC_STUCK: {
      CFileSelector selector(env.services.files);
      selector.SetFilter(".spd");
      if (env.folders) selector.m_StartFolder = env.folders->ProgramFolder();
      selector.m_FolderChangeable = false;
      if (selector.DoModal() != plat::IDOK || selector.m_Result.empty()) return;
      WaitCursor wait;
      Take(StuckPixelPageStep(image, selector.m_Result.front()));
      break;
    }
    case IDC_DRAVOS:
      if (env.steps.extensions) {
        WaitCursor wait;
        Take(DravosPageStep(image, *env.steps.extensions));
      }
      break;
    case IDC_SCALE: {
      CGetTextInput input(597, this);
      if (image.m_DpiX > 0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", image.Width() / double(image.m_DpiX) * 2.54);
        input.text = buf;
      }
      if (input.exec() != QDialog::Accepted) return;
      Take(LongestSideStep(input.text));
      break;
    }
    case IDC_RESIZE: {
      CGetResize dlg(env.services, this, env.settings);
      dlg.SetSourceSize(image.Width(), image.Lines());
      if (tool(dlg, [&](CGetResize& d) {
            return ResizePageStep(image, d.Values(), env.settings ? env.settings->ScaleMode : 0);
          }))
        actualSize();
      break;
    }
    case IDC_CUT: {
      const plat::Rect& last = LastSelectionRect;
      CGetPart dlg(image.Width(), image.Lines(), last.left, last.top, last.right - last.left, last.bottom - last.top,
                   this);
      if (tool(dlg, [&](CGetPart& d) { return CutPageStep(image, d.left, d.top, d.width, d.height); })) actualSize();
      break;
    }
    case IDC_PINCUSHION:
      Take(PincushionStep());
      break;
    default:
      break;
  }
}
