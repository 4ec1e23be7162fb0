/*
 * Shows one image full screen, lending its address to a modal view.
 */
#include "editor/view/ui/FullScreenImage.h"

#include <QApplication>

#include "editor/browse/ui/FullScreenView.h"

void CFullScreenImage::Show(CDib& image) {
  CFullScreenView view(QApplication::activeWindow());
  view.m_pSingle = &image;
  view.DoModal();
}
