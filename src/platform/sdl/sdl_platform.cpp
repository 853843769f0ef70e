#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "platform/frame.h"
#include "platform/stop_signal.h"

namespace vellum::platform {
namespace {

struct ScanCodePair {
    SDL_Scancode sdl;
    std::uint8_t set1;
};

// Keys with an extended (E0) prefix in set 1 report the code after the prefix, as the game
// has always seen them: the arrows share codes with the keypad, right Ctrl and Alt with the
// left ones. Pause sends the sequence E1 1D 45 and has always read as 69; the game relies on
// 69 to freeze the controls while it is pressed.
constexpr ScanCodePair kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},
    {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},
    {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},
    {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_KP_ENTER, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_RCTRL, 29},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},  // the ISO key beside Enter sits where Backslash is
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_KP_DIVIDE, 53},
    {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_PRINTSCREEN, 55},
    {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_RALT, 56},
    {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},
    {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_PAUSE, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_HOME, 71},
    {SDL_SCANCODE_KP_8, 72},
    {SDL_SCANCODE_UP, 72},
    {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_PAGEUP, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_KP_5, 76},
    {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_RIGHT, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_KP_2, 80},
    {SDL_SCANCODE_DOWN, 80},
    {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_PAGEDOWN, 81},
    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_DELETE, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_LGUI, 91},
    {SDL_SCANCODE_RGUI, 92},
    {SDL_SCANCODE_APPLICATION, 93},
    {SDL_SCANCODE_INTERNATIONAL2, 112},
    {SDL_SCANCODE_INTERNATIONAL1, 115},
    {SDL_SCANCODE_INTERNATIONAL4, 121},
    {SDL_SCANCODE_INTERNATIONAL5, 123},
    {SDL_SCANCODE_INTERNATIONAL3, 125},
};

constexpr auto kSet1FromSdl = [] {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    for (const auto& pair : kScanCodes) table[pair.sdl] = pair.set1;
    return table;
}();

// 0 for a key the game has no code for.
int set1_code(SDL_Scancode sdl) {
    const auto index = static_cast<int>(sdl);
    if (index < 0 || index >= SDL_NUM_SCANCODES) return 0;
    return kSet1FromSdl[static_cast<std::size_t>(index)];
}

constexpr int kAltCode = 56;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

}  // namespace

SdlPlatform::SdlPlatform(std::int64_t run_for_ms)
    : run_for_ms_(run_for_ms) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        fail("Can't start SDL");
    }
    // With no display SDL quietly picks a driver that draws nowhere, and the game would play
    // unseen; only someone who asks for such a driver by name gets it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view name = driver ? driver : "";
    if ((name == "offscreen" || name == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        SDL_Quit();
        throw std::runtime_error("no display found (--headless plays without one)");
    }
    clock_start_ = SDL_GetPerformanceCounter();
    clock_frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
}

SdlPlatform::~SdlPlatform() {
    // Before SDL_Quit: the mixer and the devices must be let go while their subsystems live.
    music_.close();
    joysticks_.close();
    if (frame_buffer_) SDL_DestroyTexture(frame_buffer_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void SdlPlatform::open_window(bool fullscreen) {
    if (window_) {
        set_fullscreen(fullscreen);
        return;
    }
    fullscreen_ = fullscreen;
    // Each page pixel must stay a crisp block, and the tick clock paces the frames, not vsync.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");

    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWindowWidth, kWindowHeight, flags);
    if (!window_) fail("Can't open the window");
    // Below one page a pixel would be a fraction of a window pixel and the picture would smear.
    SDL_SetWindowMinimumSize(window_, kPageWidth, kPageHeight);
    // Without graphics hardware an accelerated renderer is a software rasteriser behind a
    // graphics API, with a pool of threads and a hundred megabytes: SDL's own software renderer
    // draws the same picture for a fraction of either.
    const bool hardware = std::filesystem::exists("/dev/dri");
    // The software renderer draws into the window's surface, which SDL would otherwise make
    // through that same rasteriser.
    if (!hardware) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (hardware) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_ && !hardware) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!renderer_) fail("Can't draw in the window");
    if (!create_frame_buffer()) fail("Can't create the window's frame buffer");
    SDL_StartTextInput();
    draw();
}

bool SdlPlatform::create_frame_buffer() {
    if (frame_buffer_) SDL_DestroyTexture(frame_buffer_);
    // At the page's size, a quarter of the pixels of the window's picture to make and upload:
    // the renderer scales it by a whole multiple, sampling the nearest pixel (the hint is set
    // before the texture exists). Without an alpha channel nothing is blended, and the format is
    // the window's usual one, so a software renderer copies the picture rather than converting it.
    frame_buffer_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, kPageWidth, kPageHeight);
    if (!frame_buffer_) return false;
    SDL_SetTextureBlendMode(frame_buffer_, SDL_BLENDMODE_NONE);
    return true;
}

void SdlPlatform::set_fullscreen(bool on) {
    if (on == fullscreen_) return;
    fullscreen_ = on;
    if (!window_) return;
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // The page and its colours are kept here, so the new mode shows the same picture at once.
    draw();
}

void SdlPlatform::expect_scroll(int rows) {
    expected_scroll_ = rows;
}

void SdlPlatform::present(PageView page, const Palette6& palette) {
    // Standing still, most ticks present what is already shown: then nothing is made, copied
    // or handed to the window system at all, and otherwise only the pixels that changed or
    // came into view are made.
    const PictureUpdate update = picture_.show(page, palette, expected_scroll_);
    expected_scroll_.reset();
    if (!update.empty()) draw(update);
}

SdlPlatform::Rect SdlPlatform::picture_rect() const {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
        w = kWindowWidth;
        h = kWindowHeight;
    }
    const int k = std::max(1, std::min(w / kPageWidth, h / kPageHeight));
    Rect r;
    r.w = kPageWidth * k;
    r.h = kPageHeight * k;
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

void SdlPlatform::draw() {
    PictureUpdate all;
    all.remake_all();
    draw(all);
}

void SdlPlatform::draw(const PictureUpdate& update) {
    if (!renderer_ || !frame_buffer_) return;
    // Only the areas that changed are copied into the texture.
    SDL_Texture* texture = frame_buffer_;
    upload_picture_rows(picture_, update,
                        [texture](int first, int count, int left, int width,
                                  const std::uint8_t* pixels, int pitch) {
                            const SDL_Rect rows{left, first, width, count};
                            SDL_UpdateTexture(texture, &rows, pixels, pitch);
                        });
    const int offset = picture_.offset();
    const Rect r = picture_rect();
    const int k = r.h / kPageHeight;
    // The ring's two parts, each scaled by the same whole multiple: page row 0 is picture row
    // offset.
    const int top = kPageHeight - offset;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect upper_src{0, offset, kPageWidth, top};
    const SDL_Rect upper_dest{r.x, r.y, r.w, top * k};
    SDL_RenderCopy(renderer_, frame_buffer_, &upper_src, &upper_dest);
    if (offset > 0) {
        const SDL_Rect lower_src{0, 0, kPageWidth, offset};
        const SDL_Rect lower_dest{r.x, r.y + top * k, r.w, offset * k};
        SDL_RenderCopy(renderer_, frame_buffer_, &lower_src, &lower_dest);
    }
    SDL_RenderPresent(renderer_);
}

bool SdlPlatform::handle_event(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            closed_ = true;
            return false;
        case SDL_KEYDOWN: {
            // The game repeats keys by itself; the system's repeats would double it.
            if (event.key.repeat) return false;
            const int code = set1_code(event.key.keysym.scancode);
            if (code == kAltCode && held_[kAltCode] == 0) {
                alt_down_at_ = now_seconds();
                alt_alone_ = true;
            } else if (code > 0) {
                alt_alone_ = false;
            }
            if (code > 0) {
                auto& held = held_[static_cast<std::size_t>(code)];
                if (held < 255) ++held;
                latched_[static_cast<std::size_t>(code)] = true;
            }
            return false;
        }
        case SDL_KEYUP: {
            const int code = set1_code(event.key.keysym.scancode);
            // A key that went down before the window had the focus was never counted.
            if (code > 0 && held_[static_cast<std::size_t>(code)] > 0) {
                --held_[static_cast<std::size_t>(code)];
            }
            return false;
        }
        case SDL_TEXTINPUT:
            for (const char* p = event.text.text; *p; ++p) {
                // Only what the game's fonts can show; the bytes of other characters are dropped.
                const auto c = static_cast<unsigned char>(*p);
                if (c >= 32 && c <= 126) typed_ += static_cast<char>(c);
            }
            return false;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Releases happen elsewhere now; a key left down would stay down for good.
                    held_.fill(0);
                    return false;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_RESTORED:
                    return true;
                default:
                    return false;
            }
        case SDL_RENDER_TARGETS_RESET:
            return true;
        case SDL_RENDER_DEVICE_RESET:
            // The texture's contents went with the device; without a new one nothing is drawn.
            create_frame_buffer();
            return true;
        default:
            return false;
    }
}

void SdlPlatform::pump_events() {
    SDL_Event event;
    bool redraw = false;
    while (SDL_PollEvent(&event)) {
        if (handle_event(event)) redraw = true;
    }
    if (redraw) draw();
}

void SdlPlatform::poll_keys(KeySnapshot& down) {
    pump_events();
    const bool alt_held_back =
        held_[kAltCode] > 0 && alt_alone_ && now_seconds() - alt_down_at_ < kAltChordSeconds;
    for (std::size_t k = 0; k < down.size(); ++k) {
        down[k] = held_[k] > 0 || latched_[k];
    }
    latched_.fill(false);
    if (alt_held_back) {
        down[kAltCode] = false;
        latched_[kAltCode] = true;  // a later poll still sees the press
    }
    if (run_for_ms_ >= 0 && now_seconds() * 1000.0 >= static_cast<double>(run_for_ms_)) {
        closed_ = true;
    }
}

std::string SdlPlatform::take_typed_text() {
    pump_events();
    std::string text;
    text.swap(typed_);
    return text;
}

bool SdlPlatform::close_requested() {
    pump_events();
    return closed_ || stop_signal() != 0;
}

void SdlPlatform::set_window_title(const std::string& title) {
    title_ = title;
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

bool SdlPlatform::pointer_scale(PointerScale& scale) const {
    SDL_GetWindowSize(window_, &scale.window_w, &scale.window_h);
    return SDL_GetRendererOutputSize(renderer_, &scale.output_w, &scale.output_h) == 0 &&
           scale.window_w > 0 && scale.window_h > 0 && scale.output_w > 0 && scale.output_h > 0;
}

MouseReading SdlPlatform::read_mouse() {
    MouseReading reading;
    int x = 0;
    int y = 0;
    const Uint32 state = SDL_GetMouseState(&x, &y);
    if (state & SDL_BUTTON(SDL_BUTTON_LEFT)) reading.buttons |= 1;
    if (state & SDL_BUTTON(SDL_BUTTON_RIGHT)) reading.buttons |= 2;
    if (state & SDL_BUTTON(SDL_BUTTON_MIDDLE)) reading.buttons |= 4;
    if (!window_ || SDL_GetMouseFocus() != window_) return reading;

    PointerScale scale;
    if (!pointer_scale(scale)) return reading;
    const std::int64_t px = std::int64_t{x} * scale.output_w / scale.window_w;
    const std::int64_t py = std::int64_t{y} * scale.output_h / scale.window_h;
    const Rect r = picture_rect();
    if (px < r.x || py < r.y || px >= r.x + r.w || py >= r.y + r.h) return reading;
    reading.in_window = true;
    reading.x = static_cast<int>((px - r.x) * kWindowWidth / r.w);
    reading.y = static_cast<int>((py - r.y) * kWindowHeight / r.h);
    return reading;
}

void SdlPlatform::set_mouse_position(int x, int y) {
    if (!window_) return;
    x = std::clamp(x, 0, kWindowWidth - 1);
    y = std::clamp(y, 0, kWindowHeight - 1);
    PointerScale scale;
    if (!pointer_scale(scale)) return;
    const Rect r = picture_rect();
    // The middle of the frame pixel, so that reading the position back gives the same pixel.
    const std::int64_t px = r.x + (std::int64_t{2} * x + 1) * r.w / (2 * kWindowWidth);
    const std::int64_t py = r.y + (std::int64_t{2} * y + 1) * r.h / (2 * kWindowHeight);
    SDL_WarpMouseInWindow(window_, static_cast<int>(px * scale.window_w / scale.output_w),
                          static_cast<int>(py * scale.window_h / scale.output_h));
}

void SdlPlatform::show_mouse_pointer(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

double SdlPlatform::now_seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter() - clock_start_) / clock_frequency_;
}

void SdlPlatform::sleep_ms(int ms) {
    // Long waits go in short steps with the events pumped in between, so the window still
    // redraws and the close button still works during a fade or a pause.
    constexpr double kStepMs = 16.0;
    // The tick's own wait comes in 5 ms sleeps: pumping at each would wake the window system
    // three times as often as a step needs.
    const double until = now_seconds() + std::max(ms, 0) / 1000.0;
    for (;;) {
        if ((now_seconds() - last_pump_seconds_) * 1000.0 >= kStepMs) {
            pump_events();
            last_pump_seconds_ = now_seconds();
        }
        const double left_ms = (until - now_seconds()) * 1000.0;
        if (left_ms <= 0.0) return;
        SDL_Delay(static_cast<Uint32>(std::ceil(std::min(left_ms, kStepMs))));
    }
}

void SdlPlatform::sleep_steps_until(double until_seconds, int step_ms) {
    // Each wake-up of a short sleep costs tens of microseconds, which eleven of them a tick
    // make a fair part of what the window costs standing still.
    const double left_ms = (until_seconds - now_seconds()) * 1000.0;
    if (left_ms <= 0.0 || step_ms <= 0) return;
    sleep_ms(static_cast<int>(std::ceil(left_ms / step_ms)) * step_ms);
}

CalendarTime SdlPlatform::calendar_time() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    CalendarTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
    return t;
}

}  // namespace vellum::platform
