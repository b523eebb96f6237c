#include "platform/view/view_pty.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace quorax {
namespace {

// Writes `text` through a descriptor of its own on the drawing file, as the view's stream does.
void DrawThroughCopy(const ViewPty& pty, const std::string& text) {
  const int copy = ::dup(pty.Drawing());
  ASSERT_GE(copy, 0);
  ASSERT_EQ(::write(copy, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(copy);
}

TEST(ViewPtyTest, EachDrawingIsTakenOnceAndWholeAlsoAfterTheFileStartsAgain) {
  const std::unique_ptr<ViewPty> pty = ViewPty::Open();
  ASSERT_NE(pty, nullptr);
  std::string nothing;
  pty->TakeDrawing(nothing);
  EXPECT_EQ(nothing, "");
  // Drawings of one byte up to larger than a read's piece, 4 MiB in all: the file starts
  // empty again several times on the way.
  for (int drawing = 0; drawing < 80; ++drawing) {
    const std::string text(static_cast<std::size_t>(1 + drawing * 1037 % 70000),
                           static_cast<char>('A' + drawing % 26));
    DrawThroughCopy(*pty, text);
    std::string taken = "before:";
    pty->TakeDrawing(taken);
    ASSERT_EQ(taken, "before:" + text) << "drawing " << drawing;
    std::string again;
    pty->TakeDrawing(again);
    ASSERT_EQ(again, "") << "drawing " << drawing;
  }
}

TEST(ViewPtyTest, FlushForgetsWhatWasDrawn) {
  const std::unique_ptr<ViewPty> pty = ViewPty::Open();
  ASSERT_NE(pty, nullptr);
  DrawThroughCopy(*pty, "old drawing");
  pty->Flush();
  DrawThroughCopy(*pty, "new");
  std::string taken;
  pty->TakeDrawing(taken);
  EXPECT_EQ(taken, "new");
}

}  // namespace
}  // namespace quorax
