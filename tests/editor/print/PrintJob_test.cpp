/*
 * Checks the two calculations behind a print job: the file name of each sheet and the split of a
 * page into horizontal bands. Both are plain functions of their arguments, so tables of cases are
 * enough and no printer is needed.
 */
#include "editor/print/PrintJob.h"

#include <gtest/gtest.h>

TEST(PrintJob, SheetFilesAreNumberedFromOneBeforeTheExtension) {
  const struct {
    const char* path;
    int number;
    const char* file;
  } cases[] = {
      {"/out/poster.pdf", 1, "/out/poster-1.pdf"},
      {"/out/poster.pdf", 12, "/out/poster-12.pdf"},
      {"/out.d/poster", 2, "/out.d/poster-2"},  // a dot in the folder starts no extension
      {"sheet.tar.pdf", 3, "sheet.tar-3.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(printjob::SheetFileName(c.path, c.number), c.file) << c.path;
}

TEST(PrintJob, BandsCoverTheTargetRowsWithoutGapOrOverlap) {
  const struct {
    int w, h, imgW, imgH;
  } cases[] = {{2480, 3508, 4000, 3000}, {1000, 7, 640, 480}, {300, 1001, 300, 1001}};
  for (const auto& c : cases) {
    const int count = printjob::BandCount(c.w, c.h);
    // Each band must start where the previous one ended, in target rows and in image rows alike.
    // The checks after the loop then prove that the last band reaches both bottom edges.
    int row = 0, src = 0;
    for (int n = 0; n < count; ++n) {
      const printjob::Band b = printjob::BandAt(c.w, c.h, c.imgW, c.imgH, count, n);
      EXPECT_EQ(b.target.top, row) << c.w << "x" << c.h << " band " << n;
      EXPECT_EQ(b.srcTop, src) << c.w << "x" << c.h << " band " << n;
      EXPECT_EQ(b.target.left, 0);
      EXPECT_EQ(b.target.right, c.w);
      row = b.target.bottom;
      src = b.srcBottom;
    }
    EXPECT_EQ(row, c.h) << c.w << "x" << c.h;
    EXPECT_EQ(src, c.imgH) << c.w << "x" << c.h;
  }
}
