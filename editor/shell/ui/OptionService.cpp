/*
 * Puts three maintenance buttons in a column and passes each click on to a function of
 * optionservice. Each acts at once on the context's settings or folders, so the page has nothing
 * to save and Cancel takes nothing back.
 */
#include "editor/shell/ui/OptionService.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "editor/shell/OptionServiceModel.h"
#include "editor/shell/ui/ControlIds.h"

COptionService::COptionService(COptionsContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
  auto* v = new QVBoxLayout(this);
  auto* save = new QPushButton(QStringLiteral("Save registry-entries to file"));
  auto* del = new QPushButton(QStringLiteral("Delete registry-entries at next startup"));
  auto* printer = new QPushButton(QStringLiteral("Reset Printer-Settings"));
  SetControlId(save, 1022);
  SetControlId(del, 1023);
  SetControlId(printer, 1024);
  for (QPushButton* b : {save, del, printer}) v->addWidget(b);
  v->addStretch(1);
  connect(save, &QPushButton::clicked, this, [this]() {
    // The context is read at the click, not when the page is built, so it must outlive the page.
    optionservice::ExportToFile(*ctx_.services.settings, ctx_.folders->RegistryExport());
  });
  connect(del, &QPushButton::clicked, this,
          [this]() { optionservice::RequestDelete(*ctx_.services.settings, ctx_.services.prompter); });
  connect(printer, &QPushButton::clicked, this, [this]() { optionservice::ResetPrinterSetup(*ctx_.folders); });
}
