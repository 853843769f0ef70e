/*
 * Turns up to two SDL input devices into the game's 0 to 800 stick position and two buttons. A
 * probe starts SDL's subsystems if needed and fills a slot, preferring the game-controller mapping
 * and falling back to the raw joystick. A read never opens anything: it fails until a probe has
 * filled the slot, then picks its reader by whether the slot holds a controller handle. Closing
 * releases the devices before the subsystems stop, and a later probe can start them again.
 */
#include "platform/sdl/sdl_joystick.h"

#include <SDL.h>

#include <algorithm>

namespace vellum::platform {
namespace {

constexpr Uint32 kSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

// SDL's -32768 (up or left) to 32767 becomes 0 to kJoystickRange, to the nearest step; 0 lands
// on the centre.
int stick_position(int value) {
    const int from_top = std::clamp(value, -32768, 32767) + 32768;
    // Adding half the divisor rounds to nearest: 0 gives (32768 * 800 + 32767) / 65535 = 400, and
    // 32767 gives exactly 800. The largest product, 52428000, fits in an int.
    return (from_top * kJoystickRange + 65535 / 2) / 65535;
}

JoystickReading read_controller(SDL_GameController* controller) {
    JoystickReading r;
    r.x = stick_position(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX));
    r.y = stick_position(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    const auto pressed = [&](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) != 0;
    };
    // A pressed d-pad means the stick is pushed all the way.
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) {
        r.x = 0;
    } else if (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) {
        r.x = kJoystickRange;
    }
    if (pressed(SDL_CONTROLLER_BUTTON_DPAD_UP)) {
        r.y = 0;
    } else if (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) {
        r.y = kJoystickRange;
    }
    r.button[0] = pressed(SDL_CONTROLLER_BUTTON_A);
    r.button[1] = pressed(SDL_CONTROLLER_BUTTON_B);
    return r;
}

JoystickReading read_plain_joystick(SDL_Joystick* joystick) {
    JoystickReading r;
    const int axes = SDL_JoystickNumAxes(joystick);
    // A missing axis keeps the reading's default, the centre, so it never looks like a push.
    if (axes > 0) r.x = stick_position(SDL_JoystickGetAxis(joystick, 0));
    if (axes > 1) r.y = stick_position(SDL_JoystickGetAxis(joystick, 1));
    if (SDL_JoystickNumHats(joystick) > 0) {
        const Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        // The hat is a bit mask and a diagonal sets two bits, so each direction is tested by
        // itself.
        if (hat & SDL_HAT_LEFT) r.x = 0;
        if (hat & SDL_HAT_RIGHT) r.x = kJoystickRange;
        if (hat & SDL_HAT_UP) r.y = 0;
        if (hat & SDL_HAT_DOWN) r.y = kJoystickRange;
    }
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < 2 && b < buttons; ++b) {
        r.button[b] = SDL_JoystickGetButton(joystick, b) != 0;
    }
    return r;
}

}  // namespace

SdlJoysticks::~SdlJoysticks() {
    close();
}

bool SdlJoysticks::start() {
    // SDL counts subsystem starts, so one success is remembered and matched by one quit in close;
    // a failure is tried again at the next probe.
    if (!started_) started_ = SDL_InitSubSystem(kSubsystems) == 0;
    return started_;
}

void SdlJoysticks::release(Device& device) {
    if (device.controller) {
        SDL_GameControllerClose(device.controller);  // closes its joystick too
    } else if (device.joystick) {
        SDL_JoystickClose(device.joystick);
    }
    // With both pointers null, releasing the slot again does nothing and read reports no device.
    device = Device{};
}

bool SdlJoysticks::probe(int n) {
    if (n < 0 || n >= kSlots || !start()) return false;
    // Takes in the devices plugged in or pulled out since SDL last looked.
    SDL_JoystickUpdate();
    Device& device = devices_[static_cast<std::size_t>(n)];
    if (device.joystick && SDL_JoystickGetAttached(device.joystick)) return true;
    // A pulled-out device still has its handle here, which must be closed before the slot is
    // reused.
    release(device);
    if (n >= SDL_NumJoysticks()) return false;
    if (SDL_IsGameController(n)) {
        device.controller = SDL_GameControllerOpen(n);
        if (device.controller) device.joystick = SDL_GameControllerGetJoystick(device.controller);
    }
    // A controller whose mapping will not open still works by its raw axes and buttons.
    if (!device.joystick) {
        // read chooses by the controller pointer, so it must be null before a plain joystick takes
        // the slot.
        if (device.controller) release(device);
        device.joystick = SDL_JoystickOpen(n);
    }
    return device.joystick != nullptr;
}

bool SdlJoysticks::read(int n, JoystickReading& reading) {
    if (n < 0 || n >= kSlots) return false;
    const Device& device = devices_[static_cast<std::size_t>(n)];
    if (!device.joystick) return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(device.joystick)) return false;
    reading = device.controller ? read_controller(device.controller)
                                : read_plain_joystick(device.joystick);
    return true;
}

void SdlJoysticks::close() {
    for (auto& device : devices_) release(device);
    if (started_) SDL_QuitSubSystem(kSubsystems);
    started_ = false;
}

}  // namespace vellum::platform
