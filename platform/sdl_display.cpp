// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sdl_display.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "common/console.h"
#include "platform/library_symbols.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZX_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZX_LEAK_CHECKED 1
#endif

#ifdef ZX_LEAK_CHECKED
// The input-method probe SDL makes over D-Bus loses a buffer inside libdbus
// when there is no session bus; that is not this program's leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace zx {

namespace {

// SDL and Xlib are opened only once a window or a tone is wanted: a run that
// makes an image loads neither, nor the fifty libraries behind SDL.
#define ZX_SDL_FUNCTIONS(F) \
  F(SDL_ClearQueuedAudio) \
  F(SDL_CloseAudioDevice) \
  F(SDL_CreateRenderer) \
  F(SDL_CreateTexture) \
  F(SDL_CreateWindow) \
  F(SDL_Delay) \
  F(SDL_DestroyRenderer) \
  F(SDL_DestroyTexture) \
  F(SDL_DestroyWindow) \
  F(SDL_GetCurrentVideoDriver) \
  F(SDL_GetDisplayUsableBounds) \
  F(SDL_GetQueuedAudioSize) \
  F(SDL_GetRendererOutputSize) \
  F(SDL_InitSubSystem) \
  F(SDL_LockTexture) \
  F(SDL_OpenAudioDevice) \
  F(SDL_PauseAudioDevice) \
  F(SDL_PollEvent) \
  F(SDL_QueueAudio) \
  F(SDL_Quit) \
  F(SDL_QuitSubSystem) \
  F(SDL_RenderClear) \
  F(SDL_RenderCopy) \
  F(SDL_RenderPresent) \
  F(SDL_SetHint) \
  F(SDL_SetHintWithPriority) \
  F(SDL_SetRenderDrawColor) \
  F(SDL_ShowWindow) \
  F(SDL_StartTextInput) \
  F(SDL_UnlockTexture) \
  F(SDL_WaitEvent) \
  F(SDL_WaitEventTimeout)

struct SdlLibrary {
#define ZX_SDL_POINTER(name) decltype(&::name) name = nullptr;
  ZX_SDL_FUNCTIONS(ZX_SDL_POINTER)
#undef ZX_SDL_POINTER
  decltype(&::XSetErrorHandler) XSetErrorHandler = nullptr;
  bool tried = false;
  bool loaded = false;
  std::string failure;  // why the load failed, for the tool's cause line
};
SdlLibrary sdl;

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";
constexpr const char* kSdlPackage = "libsdl2-2.0-0";
constexpr const char* kXlibLibrary = "libX11.so.6";
constexpr const char* kXlibPackage = "libx11-6";
// For tests only: the SDL2 file to load instead, so that a run can be made
// without the library where it is installed (a system library is found by
// dlopen whatever LD_LIBRARY_PATH says).
constexpr const char* kSdlLibraryVariable = "ZX_SDL_LIBRARY";

void* openLibrary(const char* file, const char* package) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr && sdl.failure.empty())
    sdl.failure = std::string(file) + " cannot be loaded (it is in the Debian package " + package + ")";
  return library;
}

bool loadSdl() {
  if (sdl.tried) return sdl.loaded;
  sdl.tried = true;
  const char* chosen = std::getenv(kSdlLibraryVariable);
  void* library = openLibrary(chosen != nullptr && *chosen != '\0' ? chosen : kSdlLibrary, kSdlPackage);
  void* xlib = openLibrary(kXlibLibrary, kXlibPackage);
  if (library == nullptr || xlib == nullptr) return false;
  bool all = takeSymbol(xlib, "XSetErrorHandler", sdl.XSetErrorHandler);
#define ZX_SDL_TAKE(name) all = takeSymbol(library, #name, sdl.name) && all;
  ZX_SDL_FUNCTIONS(ZX_SDL_TAKE)
#undef ZX_SDL_TAKE
  sdl.loaded = all;
  return all;
}

// SDL's wake-up message for a waiting event loop can reach the server after
// the window is destroyed; the error surfaces when SDL closes its displays at
// the end, and Xlib's default handler would then end the program with status
// 1. Installed before SDL starts, this handler is also the one SDL keeps as
// the original and puts back at its end. No protocol error is worth ending a
// viewer for.
int ignoreXError(::Display*, XErrorEvent*) { return 0; }


constexpr int kDefaultWindowWidth = 1280;  // 4:3, twice the mode's width
constexpr int kDefaultWindowHeight = 960;
constexpr int kAspectX = 4;
constexpr int kAspectY = 3;
constexpr std::uint8_t kEsc = 27;
constexpr long kHundredthsPerDay = 24L * 360000;

constexpr int kAudioRate = 44100;
constexpr Uint16 kAudioSamples = 512;
constexpr Sint16 kToneAmplitude = 6000;

// SDL, Xlib and the sound libraries write their own complaints to standard
// error; the console belongs to the tool, so they go to /dev/null meanwhile.
class QuietConsole {
 public:
  QuietConsole() : saved_(dup(STDERR_FILENO)) {
    int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && devNull >= 0) dup2(devNull, STDERR_FILENO);
    if (devNull >= 0) close(devNull);
  }
  ~QuietConsole() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  int saved_;
};

bool environmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

Uint32 argbOf(Rgb8 c) { return 0xFF000000u | Uint32{c.red} << 16 | Uint32{c.green} << 8 | c.blue; }

// Cursor and function keys: the PC's scan codes, sent behind a 0.
int scanCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_UP: return 72;
    case SDLK_DOWN: return 80;
    case SDLK_LEFT: return 75;
    case SDLK_RIGHT: return 77;
    case SDLK_PAGEUP: return 73;
    case SDLK_PAGEDOWN: return 81;
    case SDLK_HOME: return 71;
    case SDLK_END: return 79;
    case SDLK_INSERT: return 82;
    case SDLK_DELETE: return 83;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10) return 59 + static_cast<int>(key - SDLK_F1);
  return 0;
}

// The keypad without Num Lock moves the cursor, as on a PC.
int keypadScanCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_KP_8: return 72;
    case SDLK_KP_2: return 80;
    case SDLK_KP_4: return 75;
    case SDLK_KP_6: return 77;
    case SDLK_KP_9: return 73;
    case SDLK_KP_3: return 81;
    case SDLK_KP_7: return 71;
    case SDLK_KP_1: return 79;
    case SDLK_KP_0: return 82;
    case SDLK_KP_PERIOD: return 83;
    default: return 0;
  }
}

int controlCodeOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: return 0;
  }
}

// Code page 437 byte of a character typed in the window, 0 when it has none.
std::uint8_t cp437Of(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<std::uint8_t>(ch);
  static const std::vector<char32_t> upperHalf = [] {
    std::vector<char32_t> table(128, 0);
    for (int b = 128; b < 256; ++b) {
      std::string utf8 = cp437ToUtf8(std::string(1, static_cast<char>(b)));
      char32_t c = 0;
      if (utf8.size() == 2) c = ((utf8[0] & 0x1F) << 6) | (utf8[1] & 0x3F);
      else if (utf8.size() == 3) c = ((utf8[0] & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F);
      table[static_cast<std::size_t>(b - 128)] = c;
    }
    return table;
  }();
  for (std::size_t i = 0; i < upperHalf.size(); ++i)
    if (upperHalf[i] == ch) return static_cast<std::uint8_t>(128 + i);
  return 0;
}

std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    std::size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) break;
    char32_t c = length == 1 ? b : b & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

long hundredthsSinceMidnight() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return (local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec) * 100;
}

class WindowDisplay final : public Display {
 public:
  explicit WindowDisplay(std::string title)
      : title_(std::move(title)), started_(std::chrono::steady_clock::now()),
        startHundredths_(hundredthsSinceMidnight()) {}
  ~WindowDisplay() override {
    closeWindow();
    if (audio_ != 0) sdl.SDL_CloseAudioDevice(audio_);
    if (sdl.loaded && (videoReady_ || audioTried_)) sdl.SDL_Quit();
  }

  bool prepareDriver() override;
  std::string driverFailure() const override { return failure_; }
  bool enterMode(DisplayMode mode) override;
  void leaveMode() override { closeWindow(); }

  bool keyWaiting() override;
  std::uint8_t readKey() override;
  void waitForInput(int milliseconds) override;
  bool closeRequested() const override { return closed_; }

  TimeOfDay timeOfDay() override;
  void tone(int hertz, int milliseconds) override;

 private:
  void closeWindow();
  void handle(const SDL_Event& event);
  void pumpEvents();
  bool fitTexture();
  void present();
  void render();

  std::string title_;
  std::string failure_;
  bool videoReady_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  bool shown_ = false;
  bool repaint_ = false;
  bool closed_ = false;
  IndexedImage presented_;
  std::deque<std::uint8_t> keys_;
  std::chrono::steady_clock::time_point started_;
  long startHundredths_;
  bool audioTried_ = false;
  SDL_AudioDeviceID audio_ = 0;
  SDL_AudioSpec audioSpec_{};
};

bool WindowDisplay::prepareDriver() {
  if (videoReady_) return true;
  const bool x11 = environmentSet("DISPLAY");
  const bool wayland = environmentSet("WAYLAND_DISPLAY");
  if (!x11 && !wayland) {
    failure_ = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  if (!loadSdl()) {
    failure_ = sdl.failure.empty() ? std::string(kSdlLibrary) + " lacks a function the tools use" : sdl.failure;
    return false;
  }
  // Ctrl+C stays the break key of the fatal-error report.
  sdl.SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
  sdl.SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Left to itself SDL would fall back to a driver with no screen and the
  // program would wait for a key nobody can press.
  std::vector<const char*> drivers;
  if (x11) drivers.push_back("x11");
  if (wayland) drivers.push_back("wayland");
  QuietConsole quiet;
  for (const char* driver : drivers) {
    sdl.SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (std::string_view(driver) == "x11") sdl.XSetErrorHandler(ignoreXError);
    if (sdl.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
    const char* current = sdl.SDL_GetCurrentVideoDriver();
    if (current != nullptr && std::string_view(current) == driver) {
      videoReady_ = true;
      return true;
    }
    sdl.SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  failure_ = "the display named by DISPLAY or WAYLAND_DISPLAY cannot be opened";
  return false;
}

bool WindowDisplay::enterMode(DisplayMode mode) {
  if (!videoReady_) return false;
  closeWindow();
  startFrame(mode);

  int width = kDefaultWindowWidth, height = kDefaultWindowHeight;
  SDL_Rect usable{};
  if (sdl.SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
      (usable.w < width || usable.h < height)) {
    int unit = std::min(usable.w * 9 / 10 / kAspectX, usable.h * 9 / 10 / kAspectY);
    width = std::max(unit, 1) * kAspectX;
    height = std::max(unit, 1) * kAspectY;
  }

  QuietConsole quiet;
  // A still picture needs no GPU: the software renderer straight into the
  // window's shared-memory image starts fastest and loads no OpenGL.
  sdl.SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_DEFAULT);
  sdl.SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  sdl.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_ = sdl.SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = sdl.SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr || !fitTexture()) {
    closeWindow();
    return false;
  }
  sdl.SDL_StartTextInput();
  keys_.clear();
  shown_ = false;
  return true;
}

void WindowDisplay::closeWindow() {
  if (texture_ != nullptr) sdl.SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) sdl.SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) sdl.SDL_DestroyWindow(window_);
  texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
  presented_ = {};
}

// A texture of the frame's size: made with the window, and again should the
// program hand a frame of another size.
bool WindowDisplay::fitTexture() {
  const IndexedImage& shown = frame();
  if (texture_ != nullptr && textureWidth_ == shown.width && textureHeight_ == shown.height) return true;
  if (texture_ != nullptr) sdl.SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (shown.width <= 0 || shown.height <= 0) return false;
  texture_ = sdl.SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, shown.width,
                                   shown.height);
  textureWidth_ = shown.width;
  textureHeight_ = shown.height;
  presented_ = {};
  return texture_ != nullptr;
}

void WindowDisplay::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
               event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
               event.window.event == SDL_WINDOWEVENT_SHOWN)
        repaint_ = true;
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      bool control = (key.mod & KMOD_CTRL) != 0;
      if (control && (key.sym == SDLK_c || key.sym == SDLK_PAUSE)) {
        std::raise(SIGINT);  // the break key
        break;
      }
      if (int code = controlCodeOf(key.sym); code != 0) {
        keys_.push_back(static_cast<std::uint8_t>(code));
      } else if (int scan = (key.mod & KMOD_NUM) ? scanCodeOf(key.sym)
                                                   : std::max(scanCodeOf(key.sym), keypadScanCodeOf(key.sym));
                 scan != 0) {
        keys_.push_back(0);
        keys_.push_back(static_cast<std::uint8_t>(scan));
      } else if (control && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        keys_.push_back(static_cast<std::uint8_t>(key.sym - SDLK_a + 1));
      }
      break;
    }
    case SDL_TEXTINPUT:
      // Printable keys come as text, so shift and the keyboard layout count.
      for (char32_t c : decodeUtf8(event.text.text))
        if (std::uint8_t code = cp437Of(c); code != 0) keys_.push_back(code);
      break;
    default:
      break;
  }
}

void WindowDisplay::pumpEvents() {
  SDL_Event event;
  while (sdl.SDL_PollEvent(&event)) handle(event);
}

// Shows the frame when its pixels or palette changed since it was last
// shown, or the window needs it again.
void WindowDisplay::present() {
  if (renderer_ == nullptr || !fitTexture()) return;
  const IndexedImage& shown = frame();
  // A frame whose pixels do not fill its size is not read.
  if (shown.pixels.size() != static_cast<std::size_t>(shown.width) * static_cast<std::size_t>(shown.height)) return;
  const bool changed = presented_.pixels != shown.pixels || presented_.palette != shown.palette;
  if (!changed && !repaint_ && shown_) return;
  if (changed) {
    std::array<Uint32, 256> argb{};
    for (std::size_t c = 0; c < shown.palette.size() && c < argb.size(); ++c) argb[c] = argbOf(shown.palette[c]);
    void* target = nullptr;
    int pitch = 0;
    if (sdl.SDL_LockTexture(texture_, nullptr, &target, &pitch) == 0) {
      const std::uint8_t* source = shown.pixels.data();
      for (int y = 0; y < shown.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(target) + y * pitch);
        for (int x = 0; x < shown.width; ++x) row[x] = argb[*source++];
      }
      sdl.SDL_UnlockTexture(texture_);
    }
    presented_ = shown;
  }
  if (!shown_) {
    sdl.SDL_ShowWindow(window_);
    shown_ = true;
  }
  repaint_ = false;
  render();
}

// The picture keeps the 4:3 shape of the monitor inside whatever size the
// window has, black bars beside it.
void WindowDisplay::render() {
  int width = 0, height = 0;
  if (sdl.SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
  SDL_Rect target{0, 0, width, height};
  if (width * kAspectY > height * kAspectX) target.w = height * kAspectX / kAspectY;
  else target.h = width * kAspectY / kAspectX;
  target.x = (width - target.w) / 2;
  target.y = (height - target.h) / 2;
  sdl.SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  sdl.SDL_RenderClear(renderer_);
  sdl.SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  sdl.SDL_RenderPresent(renderer_);
}

bool WindowDisplay::keyWaiting() {
  pumpEvents();
  present();
  return closed_ || !keys_.empty();
}

std::uint8_t WindowDisplay::readKey() {
  if (window_ == nullptr) return kEsc;  // no window, no keyboard
  for (;;) {
    pumpEvents();
    if (closed_) return kEsc;
    if (!keys_.empty()) {
      std::uint8_t code = keys_.front();
      keys_.pop_front();
      return code;
    }
    present();
    SDL_Event event;
    if (sdl.SDL_WaitEvent(&event)) handle(event);
  }
}

void WindowDisplay::waitForInput(int milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    pumpEvents();
    present();
    if (closed_ || !keys_.empty() || window_ == nullptr) return;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    SDL_Event event;
    if (sdl.SDL_WaitEventTimeout(&event, static_cast<int>(left.count()))) handle(event);
  }
}

TimeOfDay WindowDisplay::timeOfDay() {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_);
  long t = (startHundredths_ + elapsed.count() / 10) % kHundredthsPerDay;
  return TimeOfDay{static_cast<std::uint8_t>(t / 360000), static_cast<std::uint8_t>(t / 6000 % 60),
                   static_cast<std::uint8_t>(t / 100 % 60), static_cast<std::uint8_t>(t % 100)};
}

// A tone is a pause too: what was drawn before it shows while it sounds.
void WindowDisplay::tone(int hertz, int milliseconds) {
  if (!sdl.loaded) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(milliseconds, 0)));
    return;
  }
  pumpEvents();
  present();
  if (milliseconds <= 0) return;
  if (!audioTried_) {
    audioTried_ = true;
    QuietConsole quiet;
    sdl.SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    if (sdl.SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      SDL_AudioSpec wanted{};
      wanted.freq = kAudioRate;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = kAudioSamples;
      audio_ = sdl.SDL_OpenAudioDevice(nullptr, 0, &wanted, &audioSpec_, 0);
    }
  }
  if (audio_ == 0 || hertz <= 0) {
    sdl.SDL_Delay(static_cast<Uint32>(milliseconds));  // no sound: the same wait in silence
    return;
  }
  const std::size_t count = static_cast<std::size_t>(audioSpec_.freq) * static_cast<std::size_t>(milliseconds) / 1000;
  std::vector<Sint16> samples(count);
  const double halfPeriod = audioSpec_.freq / (2.0 * hertz);
  for (std::size_t i = 0; i < count; ++i)
    samples[i] = (static_cast<long>(i / halfPeriod) % 2 == 0) ? kToneAmplitude : -kToneAmplitude;
  sdl.SDL_ClearQueuedAudio(audio_);
  sdl.SDL_QueueAudio(audio_, samples.data(), static_cast<Uint32>(count * sizeof(Sint16)));
  sdl.SDL_PauseAudioDevice(audio_, 0);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  sdl.SDL_Delay(static_cast<Uint32>(milliseconds));
  // Let the device play what it still holds before it is paused again.
  while (sdl.SDL_GetQueuedAudioSize(audio_) > 0 && std::chrono::steady_clock::now() < end + std::chrono::milliseconds(200))
    sdl.SDL_Delay(5);
  sdl.SDL_Delay(static_cast<Uint32>(1000 * audioSpec_.samples / audioSpec_.freq + 1));
  sdl.SDL_PauseAudioDevice(audio_, 1);
}

}  // namespace

std::unique_ptr<Display> createWindowDisplay(std::string title) {
  return std::make_unique<WindowDisplay>(std::move(title));
}

}  // namespace zx
