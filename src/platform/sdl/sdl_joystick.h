#pragma once
// Joysticks and gamepads through SDL: a device SDL knows as a game controller is read by its
// mapping (left stick, d-pad, south and east buttons), any other by its first two axes, its
// first hat and its first two buttons.

#include <array>

#include "platform/platform.h"

typedef struct _SDL_Joystick SDL_Joystick;
typedef struct _SDL_GameController SDL_GameController;

namespace vellum::platform {

class SdlJoysticks {
  public:
    static constexpr int kSlots = 2;

    SdlJoysticks() = default;
    ~SdlJoysticks();
    SdlJoysticks(const SdlJoysticks&) = delete;
    SdlJoysticks& operator=(const SdlJoysticks&) = delete;

    // Slot n (0 or 1) keeps the device it has while that stays plugged in; otherwise it opens
    // the n-th device plugged in. SDL's joystick subsystems start at the first probe; when they
    // cannot, there are no joysticks.
    bool probe(int n);
    // False when slot n has no device or its device was pulled out; the reading is then left
    // as it was.
    bool read(int n, JoystickReading& reading);
    // Closes the devices and stops the subsystems this started.
    void close();

  private:
    struct Device {
        SDL_GameController* controller = nullptr;  // null for a plain joystick
        SDL_Joystick* joystick = nullptr;          // the controller's own when it is one
    };

    bool start();
    static void release(Device& device);

    bool started_ = false;
    std::array<Device, kSlots> devices_{};
};

}  // namespace vellum::platform
