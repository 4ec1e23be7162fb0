/*
 * Checks the sign rule of MakeHeightFont: a positive height is that of the whole cell, ascent plus
 * descent, while a negative one gives the em in pixels.
 */
#include "editor/shell/ui/FontHeight.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>

TEST(FontHeight, CellAndCharacterHeightsOfLiberationSans) {
  for (const char* face : {"Liberation Sans", "Arial"}) {
    SCOPED_TRACE(face);
    const QFont cell = MakeHeightFont(face, 28, false, false, false);
    EXPECT_EQ(QFontInfo(cell).family(), "Liberation Sans");  // "Arial" through fontconfig
    const QFontMetrics cm(cell);
    EXPECT_NEAR(cm.ascent() + cm.descent(), 28, 1);
    const QFont em = MakeHeightFont(face, -20, true, true, true);
    EXPECT_EQ(em.pixelSize(), 20);
    EXPECT_EQ(em.weight(), QFont::Bold);
    EXPECT_TRUE(em.italic());
    EXPECT_TRUE(em.underline());
    // The em of a cell-height font is smaller than the cell.
    EXPECT_LT(cell.pixelSize(), 28);
  }
  for (int h : {1, 4, 9, 13, 50, 200}) {
    // Font sizes are whole pixels here, so the cell may miss the wanted height by one.
    const QFontMetrics fm(MakeHeightFont("Liberation Sans", h, false, false, false));
    EXPECT_NEAR(fm.ascent() + fm.descent(), h, 1) << h;
  }
}
