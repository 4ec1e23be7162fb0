/*
 * Sends generated pictures through the real Qt clipboard and checks the pixels, the undo count and
 * the document state that result. Copies go from a CDib to the clipboard and come back as a new
 * CDib, which is compared directly or pasted into a document. The clipboard object and its content
 * outlive each test, so every test first copies or clears what it depends on.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <memory>

#include "editor/shell/ui/QtClipboard.h"
#include "editor/view/Clipboard.h"
#include "editor/view/NewImageNames.h"
#include "imagelib/ops/Paint24.h"
#include "tests/support/TestPictures.h"

namespace {

CQtClipboard cb;  // the offscreen platform's QClipboard

// Makes a 24-bit picture whose channels follow x, y and x + y, so a shifted, mirrored or
// transposed copy does not compare equal.
void Fill(CDib& d, int w, int h) {
  ASSERT_TRUE(d.Create(w, h, 24));
  CPaint24 p;
  ASSERT_TRUE(p.Init(d));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.SetPixel(x, y, plat::Rgb(uint8_t(x * 7), uint8_t(y * 5), uint8_t(x + y)));
}

TEST(Clipboard, CopyAndPartReadBackEqual) {
  CDib image;
  Fill(image, 31, 17);
  ASSERT_EQ(CopyImageToClipboard(cb, image), 1);
  std::unique_ptr<CDib> back = LoadClipboardImage(cb);
  ASSERT_TRUE(back);
  EXPECT_EQ(testenv::MaxDiff(*back, image), 0);

  ASSERT_EQ(CopyImagePartToClipboard(cb, image, {20, 10, 50, 40}), 1);  // clamped to 11 x 7
  back = LoadClipboardImage(cb);
  ASSERT_TRUE(back);
  // The image is 31 x 17, so from (20, 10) there remain 31 - 20 = 11 columns and 17 - 10 = 7 rows.
  ASSERT_EQ(back->Width(), 11);
  ASSERT_EQ(back->Lines(), 7);
  CPaint24 a, b;
  ASSERT_TRUE(a.Init(*back));
  ASSERT_TRUE(b.Init(image));
  EXPECT_EQ(a.GetPixel(0, 0), b.GetPixel(20, 10));
  // The last pixel of the part is the last of the image: 20 + 10 = 30 and 10 + 6 = 16.
  EXPECT_EQ(a.GetPixel(10, 6), b.GetPixel(30, 16));
  // A rectangle wholly outside the image leaves nothing after clamping, and the copy reports 0.
  EXPECT_EQ(CopyImagePartToClipboard(cb, image, {40, 40, 50, 50}), 0);
}

TEST(Clipboard, PasteBlendsAlphaAndCopiesOpaqueImages) {
  CDib clip;
  ASSERT_TRUE(clip.Create(4, 4, 32));
  // Left half transparent, right half opaque red.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = clip.Adr() + size_t(y) * clip.BPL() + size_t(x) * 4;
      // The bytes are in the order blue, green, red, alpha.
      p[0] = 0, p[1] = 0, p[2] = 255, p[3] = x < 2 ? 0 : 255;
    }
  ASSERT_EQ(CopyImageToClipboard(cb, clip), 1);
  std::unique_ptr<CDib> pasted = LoadClipboardImage(cb);
  ASSERT_TRUE(pasted);
  ASSERT_EQ(pasted->Bits(), 32);

  CImageDocument doc;
  ASSERT_TRUE(doc.m_Image.Create(20, 20, 24));
  doc.m_Image.Clear(plat::Rgb(10, 200, 30));
  // The 4 x 4 clip is stretched to 8 x 8, so columns 4 to 7 come from its transparent half and 8
  // to 11 from the red one. The points checked keep away from the seam at 8, where scaling could
  // mix the two.
  ASSERT_EQ(PasteIntoImage(doc, *pasted, {4, 4, 12, 12}), 1);
  CPaint24 p;
  ASSERT_TRUE(p.Init(doc.m_Image));
  EXPECT_EQ(p.GetPixel(5, 8), plat::Rgb(10, 200, 30));  // alpha 0 keeps the image
  EXPECT_EQ(p.GetPixel(11, 8), plat::Rgb(255, 0, 0));
  EXPECT_EQ(p.GetPixel(13, 8), plat::Rgb(10, 200, 30));  // outside the placement
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);

  // A 24-bit paste reaching past the image is clipped.
  CDib opaque;
  Fill(opaque, 6, 6);
  ASSERT_EQ(PasteIntoImage(doc, opaque, {17, 17, 23, 23}), 1);
  ASSERT_TRUE(p.Init(doc.m_Image));
  // Image pixel 19 is clip pixel 19 - 17 = 2, and Fill gave (2, 2) the colour 2 * 7, 2 * 5, 2 + 2.
  EXPECT_EQ(p.GetPixel(19, 19), plat::Rgb(14, 10, 4));
  EXPECT_EQ(doc.m_Undo.UndoCount(), 2);
}

TEST(Clipboard, ReplaceNamesTheNewImageAndAnEmptyClipboardChangesNothing) {
  // The counters outlast a test; starting them afresh makes the name New01 below predictable.
  ResetNewImageCounters();
  CImageDocument doc;
  ASSERT_TRUE(doc.m_Image.Create(5, 5, 24));
  doc.m_szPath = "/a/old.jpg";
  QGuiApplication::clipboard()->clear();
  EXPECT_EQ(ReplaceWithClipboard(cb, doc, "/a/New01.jpg"), 0);
  EXPECT_EQ(doc.m_szPath, "/a/old.jpg");
  EXPECT_EQ(doc.m_Undo.UndoCount(), 0);
  EXPECT_FALSE(doc.m_bModified);
  EXPECT_EQ(doc.m_Image.Width(), 5);

  CDib image;
  Fill(image, 9, 4);
  ASSERT_EQ(CopyImageToClipboard(cb, image), 1);
  ASSERT_EQ(ReplaceWithClipboard(cb, doc, NextNewImagePath("/photos")), 1);
  EXPECT_EQ(doc.m_szPath, "/photos/New01.jpg");
  EXPECT_EQ(testenv::MaxDiff(doc.m_Image, image), 0);
  EXPECT_EQ(doc.m_Undo.UndoCount(), 1);
  EXPECT_TRUE(doc.m_bModified);
  EXPECT_FALSE(doc.m_Exif.HasExif());
}

}  // namespace
