/*
 * Checks a stack of saved working folders: Push saves the current one, PushAndChange also enters
 * another, and Pop returns to the one saved last. The working folder belongs to the whole process,
 * so the fixture saves and restores it around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/shell/DirStack.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {
// Runs each test from a fresh folder and goes back afterwards.
class DirStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = fs::current_path();
    // current_path reports a path with symbolic links resolved, so root_ must be canonical for the
    // comparisons to hold.
    root_ = fs::canonical(testenv::TempDir()) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(root_ / "a" / "b");
    fs::current_path(root_);
  }
  void TearDown() override { fs::current_path(before_); }
  fs::path before_, root_;
};
}  // namespace

TEST_F(DirStackTest, NestedPairsRestoreInReverseOrder) {
  CDirStack stack;
  EXPECT_FALSE(stack.Pop());  // empty: nothing changes
  EXPECT_EQ(fs::current_path(), root_);

  ASSERT_TRUE(stack.Push());
  fs::current_path(root_ / "a");
  ASSERT_TRUE(stack.PushAndChange("b"));
  EXPECT_EQ(fs::current_path(), root_ / "a" / "b");
  EXPECT_TRUE(stack.Pop());
  EXPECT_EQ(fs::current_path(), root_ / "a");
  EXPECT_TRUE(stack.Pop());
  EXPECT_EQ(fs::current_path(), root_);
  EXPECT_EQ(stack.GetCount(), 0);
}

TEST_F(DirStackTest, FolderThatCantBeEnteredLeavesAllAsItWas) {
  CDirStack stack;
  EXPECT_FALSE(stack.PushAndChange("missing"));
  // A failed change must also take back the folder it saved, or the count would be 1.
  EXPECT_FALSE(stack.PushAndChange(nullptr));
  EXPECT_EQ(stack.GetCount(), 0);
  EXPECT_EQ(fs::current_path(), root_);
  EXPECT_FALSE(stack.Pop());
}

TEST_F(DirStackTest, DeletedFolderStillLeavesTheStack) {
  CDirStack stack;
  ASSERT_TRUE(stack.PushAndChange("a/b"));  // saves root
  ASSERT_TRUE(stack.Push());                // saves a/b
  fs::current_path(root_);
  fs::remove(root_ / "a" / "b");
  // The saved a/b is gone, yet its entry is removed and the process stays in root_. Otherwise the
  // entry would block the one below it.
  EXPECT_TRUE(stack.Pop());
  EXPECT_EQ(stack.GetCount(), 1);
  EXPECT_EQ(fs::current_path(), root_);
  EXPECT_TRUE(stack.Pop());
  EXPECT_EQ(fs::current_path(), root_);
}
