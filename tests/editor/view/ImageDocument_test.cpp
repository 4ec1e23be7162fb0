/*
 * Exercises whole-picture undo through one document: a save marks the document modified even when
 * nothing is pushed, and undo brings the pixels back without touching that flag.
 */
#include <gtest/gtest.h>

#include "editor/shell/KalveroStrings.h"
#include "editor/view/ImageDocument.h"
#include "tests/editor/view/UndoFixtures.h"

TEST(ImageDocument, SaveUndoPushesTheWholeImageAndMarksIt) {
  CImageDocument doc;
  EXPECT_FALSE(doc.SaveUndo(0));  // no image
  EXPECT_TRUE(doc.m_bModified);
  EXPECT_FALSE(doc.Undo());

  const undofix::Grid before = undofix::Noise(7, 5, 1);
  undofix::ToDib(before, doc.m_Image);
  doc.m_bModified = false;
  ASSERT_TRUE(doc.SaveUndo(IDS_IMAGE_MODIFIED));
  EXPECT_TRUE(doc.m_bModified);
  char text[256];
  ASSERT_TRUE(doc.m_Undo.CanUndo(nullptr, text));
  EXPECT_EQ(text, KalveroStrings().Get(IDS_IMAGE_MODIFIED));
  // A 3 x 3 picture plays the edit, so after Undo gives back the 7 x 5 one, the width 3 proves
  // that Redo restored it.
  undofix::ToDib(undofix::Noise(3, 3, 2), doc.m_Image);
  doc.m_bModified = false;
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(undofix::FromDib(doc.m_Image), before);
  EXPECT_FALSE(doc.m_bModified);  // undo leaves the flag
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.m_Image.Width(), 3);

  // A failed push still marks the image modified, and says so.
  CImageDocument off(0);
  undofix::ToDib(before, off.m_Image);
  EXPECT_FALSE(off.SaveUndo(0));
  EXPECT_TRUE(off.m_bModified);
}
