#include "common/display.h"

#include <gtest/gtest.h>

#include <vector>

namespace zx {
namespace {

// Every pixel its own colour, so a misplaced one shows.
void paintGradient(FrameBuffer& fb) {
  for (int y = 0; y <= fb.maxY(); ++y)
    for (int x = 0; x <= fb.maxX(); ++x) {
      fb.setFillColour(static_cast<std::uint8_t>((x * 7 + y * 3) & 15));
      fb.fillRectangle(x, y, x, y);
    }
}

struct BlockCase {
  const char* name;
  int x1, y1, x2, y2;  // the block read
  int toX, toY;        // where it is written back
};

TEST(PixelBlock, aBlockReadAndWrittenElsewhereCarriesTheSamePixels) {
  const BlockCase cases[] = {
      {"even width inside", 8, 16, 639, 40, 0, 8},
      {"odd width inside", 3, 5, 13, 9, 100, 200},
      {"one pixel", 7, 7, 7, 7, 0, 0},
      {"reversed corners", 20, 30, 10, 25, 300, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameBuffer source;
    paintGradient(source);
    int x1 = std::min(c.x1, c.x2), x2 = std::max(c.x1, c.x2);
    int y1 = std::min(c.y1, c.y2), y2 = std::max(c.y1, c.y2);
    std::size_t size = FrameBuffer::pixelBlockSize(x2 - x1 + 1, y2 - y1 + 1);
    ASSERT_GT(size, 0u);
    std::vector<std::uint8_t> block(size);
    source.readPixelBlock(c.x1, c.y1, c.x2, c.y2, block.data());
    FrameBuffer target;
    target.writePixelBlock(c.toX, c.toY, block.data());
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        ASSERT_EQ(target.pixel(c.toX + x - x1, c.toY + y - y1), source.pixel(x, y)) << x << "," << y;
    // Nothing beside the block was touched.
    EXPECT_EQ(target.pixel(c.toX + x2 - x1 + 1, c.toY), 0);
  }
}

TEST(PixelBlock, partsOffTheScreenReadAsZeroAndAreDroppedOnWrite) {
  FrameBuffer fb;
  paintGradient(fb);
  std::vector<std::uint8_t> block(FrameBuffer::pixelBlockSize(16, 4));
  fb.readPixelBlock(-8, -2, 7, 1, block.data());
  FrameBuffer target;
  target.writePixelBlock(-8, -2, block.data());
  EXPECT_EQ(target.pixel(0, 0), fb.pixel(0, 0));
  EXPECT_EQ(target.pixel(7, 1), fb.pixel(7, 1));
  EXPECT_EQ(target.pixel(8, 0), 0);
}

TEST(PixelBlock, sizeFollowsFourPlanesOfWholeBytesAndAHeader) {
  // 25 rows of the full width fit, 26 do not: the strip height of a scroll.
  EXPECT_EQ(FrameBuffer::pixelBlockSize(640, 25 * 8), 4u * 80 * 200 + 6);
  EXPECT_EQ(FrameBuffer::pixelBlockSize(640, 26 * 8), 0u);
  EXPECT_EQ(FrameBuffer::pixelBlockSize(1, 1), 10u);
  EXPECT_EQ(FrameBuffer::pixelBlockSize(9, 2), 4u * 2 * 2 + 6);
}

TEST(HorizontalLine, followsThePatternFromItsFirstBitAndXorsInExclusiveOrMode) {
  FrameBuffer fb;
  fb.setColour(5);
  fb.setLinePattern(0xA000);  // pixels 0 and 2 of each 16
  fb.horizontalLine(10, 41, 3);
  EXPECT_EQ(fb.pixel(10, 3), 5);
  EXPECT_EQ(fb.pixel(11, 3), 0);
  EXPECT_EQ(fb.pixel(12, 3), 5);
  EXPECT_EQ(fb.pixel(26, 3), 5);
  EXPECT_EQ(fb.pixel(28, 3), 5);
  fb.setWriteMode(WriteMode::exclusiveOr);
  fb.setColour(15);
  fb.setLinePattern(kSolidLine);
  fb.horizontalLine(10, 12, 3);
  EXPECT_EQ(fb.pixel(10, 3), 10);
  EXPECT_EQ(fb.pixel(11, 3), 15);
}

TEST(HorizontalLine, crossingBothScreenEdgesIsClippedAndKeepsItsPatternPhase) {
  FrameBuffer fb;  // 640 wide
  fb.setColour(9);
  fb.setLinePattern(0x8000);  // every 16th pixel from the line's first
  fb.horizontalLine(-8, 647, 0);
  EXPECT_EQ(fb.pixel(0, 0), 0);
  EXPECT_EQ(fb.pixel(8, 0), 9);    // pixel 16 of the line
  EXPECT_EQ(fb.pixel(632, 0), 9);  // pixel 640
  EXPECT_EQ(fb.pixel(639, 0), 0);
  EXPECT_EQ(fb.pixel(0, 1), 0);    // nothing ran over into the next row
  fb.horizontalLine(0, 10, 350);   // below the screen: nothing
  EXPECT_EQ(fb.pixels().size(), 640u * 350u);
}

}  // namespace
}  // namespace zx
