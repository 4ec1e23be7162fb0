/*
 * Runs the gamma tool through RunToolWorker on a small noise picture and checks what is left in
 * the document. A row pairs the tool's declaration with a function that stands in for its dialog:
 * it fills in the values and returns the answer, 1 to go on. The engine's result is then installed
 * into the image, and the tests compare pixels, undo list, mode, modified flag and callback
 * counts. Expected pictures come from calling CDib24Work directly with the matching operation.
 */
#include "editor/view/ToolWorker.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "editor/view/MaskEdit.h"
#include "editor/tools_tone/Gamma.h"
#include "tests/editor/tools_retouch/MaskTestImages.h"
#include "tests/editor/view/UndoFixtures.h"

using undofix::Grid;

namespace {

// Counts both calls, so a test can tell that the wait cursor was ended as often as it was begun.
struct CountingWait : IWaitCursor {
  void Begin() override { ++begun; }
  void End() override { ++ended; }
  int begun = 0, ended = 0;
};

// The env keeps a pointer to wait and a lambda holding this, so a Fixture must stay where it was
// built and not be copied or moved.
struct Fixture {
  Fixture() {
    grid = undofix::Noise(120, 90, 7);
    undofix::ToDib(grid, doc.m_Image);
    // A mode other than 0, so that the reset to 0 after a run can be seen.
    doc.m_nMode = 2;
    env.wait = &wait;
    env.refresh = [this] { ++refreshes; };
  }
  // Both arguments are captured by value, because the dialog function runs after Row has returned.
  ToolWorkerRow<GammaValues> Row(int answer, GammaValues chosen) {
    return {kGamma, [answer, chosen](GammaValues& v) {
              v = chosen;
              return answer;
            }};
  }
  CImageDocument doc;
  Grid grid;
  CountingWait wait;
  ToolWorkerEnv env;
  int refreshes = 0;
};

}  // namespace

TEST(ToolWorker, GammaAppliesWithOneUndoStep) {
  Fixture f;
  // Computed before the run, which overwrites the source pixels. A value of 200 in mode 0
  // corresponds to a gamma of 2.0.
  const auto want = CDib24Work().Gamma(f.doc.m_Image, 2.0, nullptr);
  ASSERT_EQ(RunToolWorker(f.doc, f.Row(1, {200, 0}), f.env), 1);
  EXPECT_EQ(undofix::FromDib(f.doc.m_Image), undofix::FromDib(*want));
  ASSERT_EQ(f.doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(f.doc.m_Undo.UndoHistoryText(0), "Gamma correction");
  EXPECT_EQ(undofix::FromDib(*f.doc.m_Undo.GetUndoImage(0)), f.grid);
  EXPECT_TRUE(f.doc.m_bModified);
  EXPECT_EQ(f.doc.m_nMode, 0);
  EXPECT_EQ(f.refreshes, 1);
  EXPECT_EQ(f.wait.begun, 1);
  EXPECT_EQ(f.wait.ended, 1);
  ASSERT_TRUE(f.doc.Undo());
  EXPECT_EQ(undofix::FromDib(f.doc.m_Image), f.grid);
}

TEST(ToolWorker, RectangleMaskLeavesTheOutsideBitIdentical) {
  Fixture f;
  CMaskEdit edit;
  ASSERT_TRUE(edit.Init(f.doc));
  masktest::Add(edit.m_list, kFigureRectangle, {30, 20, 80, 60});
  ASSERT_EQ(RunToolWorker(f.doc, f.Row(1, {500, 1}), f.env), 1);
  Grid after = undofix::FromDib(f.doc.m_Image);
  // The document already holds the result here, so the reference is made from the undo image, the
  // picture as it was before the run.
  const Grid darkened = undofix::FromDib(*CDib24Work().Mult(*f.doc.m_Undo.GetUndoImage(0), 256, nullptr));
  int changed = 0;
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x)
      for (int c = 0; c < 3; ++c) {
        // Right and bottom are exclusive: the figure covers x 30 to 79 and y 20 to 59, which is 50
        // x 40 pixels or 6000 channel bytes.
        const bool inside = x >= 30 && x < 80 && y >= 20 && y < 60;
        if (!inside) {
          ASSERT_EQ(after.At(x, y)[c], f.grid.At(x, y)[c]) << x << "," << y;
        } else {
          ASSERT_EQ(after.At(x, y)[c], const_cast<Grid&>(darkened).At(x, y)[c]) << x << "," << y;
          changed += after.At(x, y)[c] != f.grid.At(x, y)[c];
        }
      }
  // Guards against a run that does nothing, or a mask that lets nothing through; the loop alone
  // would not notice if the reference were unchanged too.
  EXPECT_GT(changed, 1000);
}

TEST(ToolWorker, CancelFailuresAndFailedInstallsChangeNothing) {
  struct Case {
    const char* what;
    int answer;
    bool failEngine, throwEngine, failInstall, emptyOnFail;
    ToolInstall install;
  } cases[] = {
      {"cancel", 2, false, false, false, false, ToolInstall::Copy},
      {"engine fails", 1, true, false, false, false, ToolInstall::Copy},
      {"engine throws", 1, false, true, false, false, ToolInstall::Copy},
      {"copy fails", 1, false, false, true, false, ToolInstall::Copy},
      {"take-over fails after emptying", 1, false, false, true, true, ToolInstall::TakeOver},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f;
    f.doc.m_Undo.Push(f.doc.m_Image, nullptr, "earlier");
    f.doc.m_bModified = false;
    const CToolDecl<GammaValues> tool(
        CToolInfo("T", 1, true, 400, c.install, ToolEnd::Refresh, true, -1, ""), kGamma.Slots(),
        c.failEngine    ? +[](CDib24Work&, CDib&, const GammaValues&) { return std::unique_ptr<CDib>(); }
        : c.throwEngine ? +[](CDib24Work&, CDib&, const GammaValues&) -> std::unique_ptr<CDib> {
                            throw std::runtime_error("x");
                          }
                        : &ApplyGamma);
    // Only the install cases replace the hook; the others run with env.install unset. With
    // emptyOnFail the image is emptied before the failure is reported, so the old pixels have to
    // come back from elsewhere.
    if (c.failInstall)
      f.env.install = [&c](CDib& image, std::unique_ptr<CDib>&, ToolInstall) {
        if (c.emptyOnFail) image.Exit();
        return 0;
      };
    const ToolWorkerRow<GammaValues> row{tool, [&c](GammaValues& v) {
                                           v = {300, 0};
                                           return c.answer;
                                         }};
    EXPECT_EQ(RunToolWorker(f.doc, row, f.env), 0);
    EXPECT_EQ(undofix::FromDib(f.doc.m_Image), f.grid);
    // The entry pushed before the run must be the one left, and nothing may land on the redo list:
    // a failed run takes its own undo step away without a trace.
    EXPECT_EQ(f.doc.m_Undo.UndoCount(), 1);
    EXPECT_EQ(f.doc.m_Undo.UndoHistoryText(0), "earlier");
    EXPECT_EQ(f.doc.m_Undo.RedoCount(), 0);
    EXPECT_FALSE(f.doc.m_bModified);
    EXPECT_EQ(f.doc.m_nMode, 0);  // mode and refresh on every path
    EXPECT_EQ(f.refreshes, 1);
    EXPECT_EQ(f.wait.begun, f.wait.ended);
  }
}

TEST(ToolWorker, TakeOverMovesTheResultAndEndCodeFFits) {
  Fixture f;
  int fits = 0;
  // ToolEnd::RefreshOrFit calls this hook in place of refresh, hence one fit and no refresh below.
  f.env.refreshOrFit = [&] { ++fits; };
  const CToolDecl<GammaValues> tool(CToolInfo("T", 1, false, 400, ToolInstall::TakeOver, ToolEnd::RefreshOrFit, true,
                                              -1, ""),
                                    kGamma.Slots(), &ApplyGamma);
  const auto want = CDib24Work().NegMult(f.doc.m_Image, 128, nullptr);
  ASSERT_EQ(RunToolWorker(f.doc, ToolWorkerRow<GammaValues>{tool, [](GammaValues& v) {
                                                              v = {260, 2};
                                                              return 1;
                                                            }},
                          f.env),
            1);
  EXPECT_EQ(undofix::FromDib(f.doc.m_Image), undofix::FromDib(*want));
  EXPECT_EQ(fits, 1);
  EXPECT_EQ(f.refreshes, 0);
  // The old pixels went onto the list themselves; undo brings them back.
  ASSERT_EQ(f.doc.m_Undo.UndoCount(), 1);
  EXPECT_EQ(f.doc.m_Undo.UndoHistoryText(0), "Gamma correction");
  ASSERT_TRUE(f.doc.Undo());
  EXPECT_EQ(undofix::FromDib(f.doc.m_Image), f.grid);
  ASSERT_TRUE(f.doc.Redo());
  EXPECT_EQ(undofix::FromDib(f.doc.m_Image), undofix::FromDib(*want));
  // Without an undo list the pixels stay in the image and the result still goes in.
  f.doc.m_Undo.SetLimit(0);
  // With a limit of 0 there is no list to take the pixels, so the call returns 0 and must leave
  // them in the image.
  EXPECT_EQ(f.doc.SaveUndoTaking(400), 0);
  EXPECT_EQ(undofix::FromDib(f.doc.m_Image), undofix::FromDib(*want));
}
