// The 16-colour pixel display the viewers draw on, with the adapter's palette.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zx {

struct Rgb {
  std::uint8_t red;  // 6-bit adapter scale, 0 to 63
  std::uint8_t green;
  std::uint8_t blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A 6-bit adapter level as the VGA DAC puts it out on 8 bits.
constexpr std::uint8_t eightBitLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level & 63) << 2 | (level & 63) >> 4);
}

enum class DisplayMode { k640x350, k640x200 };
enum class WriteMode { copy, exclusiveOr };

constexpr std::uint16_t kSolidLine = 0xFFFF;

struct Point {
  int x;
  int y;
};

struct TimeOfDay {
  std::uint8_t hour;
  std::uint8_t minute;
  std::uint8_t second;
  std::uint8_t hundredth;
};

// The picture as colour numbers 0 to 15 and the emulated adapter palette
// (16 palette registers, 256 colour registers, standard VGA start values).
// Drawing follows the rules the viewers rely on; nothing is clipped but what
// lies outside the screen is dropped.
class FrameBuffer {
 public:
  FrameBuffer();
  virtual ~FrameBuffer() = default;

  void setResolution(int width, int height);
  int maxX() const { return width_ - 1; }
  int maxY() const { return height_ - 1; }

  void setOrigin(Point origin) { origin_ = origin; }
  Point origin() const { return origin_; }
  std::uint8_t colour() const { return colour_; }
  void setColour(std::uint8_t colour) { colour_ = colour & 15; }
  std::uint8_t fillColour() const { return fillColour_; }
  void setFillColour(std::uint8_t colour) { fillColour_ = colour & 15; }
  std::uint16_t linePattern() const { return linePattern_; }
  void setLinePattern(std::uint16_t pattern) { linePattern_ = pattern; }
  WriteMode writeMode() const { return writeMode_; }
  void setWriteMode(WriteMode mode) { writeMode_ = mode; }

  // Inclusive rectangle in the fill colour (always copy mode).
  void fillRectangle(int x1, int y1, int x2, int y2);
  // Pixel x1 + i follows bit 15 - (i mod 16) of the line pattern.
  void horizontalLine(int x1, int x2, int y);

  // 4 * ceil(w / 8) * h + 6 bytes, or 0 when that exceeds 65535.
  static std::size_t pixelBlockSize(int width, int height);
  void readPixelBlock(int x1, int y1, int x2, int y2, std::uint8_t* block) const;
  void writePixelBlock(int x, int y, const std::uint8_t* block);

  // Screen coordinates, no origin; 0 outside the screen.
  std::uint8_t pixel(int x, int y) const;
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  std::uint8_t paletteRegister(int index) const { return paletteRegisters_[index & 15]; }
  Rgb colourRegister(int index) const { return colourRegisters_[index & 255]; }
  void setColourRegister(int index, Rgb rgb) { colourRegisters_[index & 255] = rgb; }
  // What display colour c shows now.
  Rgb shownColour(int c) const { return colourRegister(paletteRegister(c)); }

 protected:
  void plot(int x, int y, std::uint8_t colour, WriteMode mode);
  int width_ = 640;
  int height_ = 350;

 private:
  std::vector<std::uint8_t> pixels_;
  Point origin_{0, 0};
  std::uint8_t colour_ = 15;
  std::uint8_t fillColour_ = 15;
  std::uint16_t linePattern_ = kSolidLine;
  WriteMode writeMode_ = WriteMode::copy;
  std::array<std::uint8_t, 16> paletteRegisters_{};
  std::array<Rgb, 256> colourRegisters_{};
};

// A display with its driver, keyboard, clock and tone: the window of the
// programs, or the in-memory one of the tests.
class Display : public FrameBuffer {
 public:
  virtual bool prepareDriver() = 0;
  // Why prepareDriver failed, in words for the tool's cause line; empty when unknown.
  virtual std::string driverFailure() const { return {}; }
  virtual bool enterMode(DisplayMode mode) = 0;
  virtual void leaveMode() = 0;

  // Key input: printable keys give their code, cursor and function keys a 0
  // followed by the PC scan code. Asking for keys presents the picture.
  virtual bool keyWaiting() = 0;
  virtual std::uint8_t readKey() = 0;
  // Sleeps until a key is waiting, the window was closed or the time is up.
  virtual void waitForInput(int milliseconds) = 0;
  // The user closed the window: every later key wait returns at once.
  virtual bool closeRequested() const = 0;

  virtual TimeOfDay timeOfDay() = 0;
  virtual void tone(int hertz, int milliseconds) = 0;
};

}  // namespace zx
