#include <QApplication>

#include "editor/shell/MainFrame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setOrganizationName(QStringLiteral("Orvalis Software"));
  QApplication::setApplicationName(QStringLiteral("Kalvero"));
  CMainFrame frame;
  frame.show();
  return app.exec();
}
