#include "editor/shell/ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/Clipboard.h"

bool CQtClipboard::SetDib(const std::vector<uint8_t>& packed) {
  return plat::SetClipboardDib(packed.data(), packed.size());
}

std::vector<uint8_t> CQtClipboard::GetDib() { return plat::GetClipboardDib(); }

bool CQtClipboard::SetText(const std::string& text) {
  QClipboard* cb = QGuiApplication::clipboard();
  if (!cb) return false;
  cb->setText(QString::fromStdString(text));
  return true;
}

std::string CQtClipboard::GetText() {
  QClipboard* cb = QGuiApplication::clipboard();
  return cb ? cb->text().toStdString() : std::string();
}
