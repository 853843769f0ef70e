/*
 * Checks how SdlJoysticks finds devices and turns their state into a JoystickReading, using
 * virtual SDL devices in place of hardware. A test attaches a VirtualDevice, sets its axes,
 * buttons and pad, then calls probe and read on the fixture's joysticks_. Readings run from 0 to
 * 800 on both axes with 400 as the centre. A device must be probed before it can be read, and
 * devices are expected at index 0 upwards, so the fixture skips when SDL already lists one.
 */
#include "platform/sdl/sdl_joystick.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace vellum::platform {
namespace {

// SetUp and TearDown pass the same mask because SDL counts the users of each subsystem, so every
// start needs its matching quit.
constexpr Uint32 kSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

// SDL's virtual devices stand in for hardware: a plain joystick with two axes, two buttons and
// a hat, or a gamepad that SDL maps as a game controller (left stick on axes 0 and 1, A and B
// on buttons 0 and 1, the d-pad on buttons 11 to 14).
enum class Kind { joystick, controller };

// Owns both the attachment and the open handle. Tests check ok() first, since the other methods
// need a handle. Copying is deleted because a second destructor would detach and close the same
// device again.
class VirtualDevice {
  public:
    explicit VirtualDevice(Kind kind) : kind_(kind) {
        // The counts are axes, buttons and hats. The controller has no hat, which is why pad()
        // treats the two kinds differently.
        const int index =
            kind == Kind::controller
                ? SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0)
                : SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2, 1);
        if (index >= 0) handle_ = SDL_JoystickOpen(index);
    }
    ~VirtualDevice() {
        // Detaching comes before closing because detach() asks the handle for its instance id. A
        // device the test has already pulled out is only closed.
        if (handle_ && attached_) detach();
        if (handle_) SDL_JoystickClose(handle_);
    }
    VirtualDevice(const VirtualDevice&) = delete;
    VirtualDevice& operator=(const VirtualDevice&) = delete;

    bool ok() const { return handle_ != nullptr; }
    // The values must fit a Sint16. SDL applies them at its next joystick update, which this class
    // leaves to the reader.
    void stick(int x, int y) {
        SDL_JoystickSetVirtualAxis(handle_, 0, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(handle_, 1, static_cast<Sint16>(y));
    }
    void button(int b, bool down) { SDL_JoystickSetVirtualButton(handle_, b, down ? 1 : 0); }
    void pad(Uint8 hat) {
        if (kind_ == Kind::joystick) {
            SDL_JoystickSetVirtualHat(handle_, 0, hat);
            return;
        }
        // All four buttons are written each time, so a direction that is no longer held gets
        // released. SDL_HAT_LEFTUP presses 11 and 13 and lets go of 12 and 14.
        button(11, hat & SDL_HAT_UP);
        button(12, hat & SDL_HAT_DOWN);
        button(13, hat & SDL_HAT_LEFT);
        button(14, hat & SDL_HAT_RIGHT);
    }
    void detach() {
        // Device indexes shift as devices come and go; the instance stays.
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        }
        attached_ = false;
    }

  private:
    Kind kind_;
    SDL_Joystick* handle_ = nullptr;
    bool attached_ = true;  // by the test's word
};

class SdlJoysticksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(kSubsystems), 0) << SDL_GetError();
        // A skip here leaves out the test body, but TearDown still runs and balances the
        // SDL_InitSubSystem above.
        if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a real joystick is plugged in";
    }
    void TearDown() override {
        // Closing comes first so that joysticks_ lets go of its devices while SDL is still
        // running.
        joysticks_.close();
        SDL_QuitSubSystem(kSubsystems);
    }

    SdlJoysticks joysticks_;
};

TEST_F(SdlJoysticksTest, ProbeReportsTheDevicesPluggedIn) {
    EXPECT_FALSE(joysticks_.probe(0));
    EXPECT_FALSE(joysticks_.probe(1));
    VirtualDevice first(Kind::joystick);
    ASSERT_TRUE(first.ok()) << SDL_GetError();
    EXPECT_TRUE(joysticks_.probe(0));
    EXPECT_FALSE(joysticks_.probe(1));
    VirtualDevice second(Kind::controller);
    ASSERT_TRUE(second.ok()) << SDL_GetError();
    EXPECT_TRUE(joysticks_.probe(0));
    EXPECT_TRUE(joysticks_.probe(1));
    // Two devices occupy indexes 0 and 1, so 2 lies just past the end and -1 just before the
    // start.
    EXPECT_FALSE(joysticks_.probe(2));
    EXPECT_FALSE(joysticks_.probe(-1));
}

TEST_F(SdlJoysticksTest, StickPadAndButtonsMapToTheReading) {
    struct Case {
        const char* what;
        int stick_x, stick_y;
        Uint8 pad;
        bool button0, button1;
        int x, y;
    };
    // The scale is linear: -16384 is half of full left and reads 200, half way between 0 and 400,
    // while 16384 reads 600. The pad overrides the stick for each axis separately, so with "pad up
    // alone" y drops from 600 to 0 and x keeps the stick's 200.
    const Case cases[] = {
        {"centred", 0, 0, SDL_HAT_CENTERED, false, false, 400, 400},
        {"up and left", -32768, -32768, SDL_HAT_CENTERED, false, false, 0, 0},
        {"down and right", 32767, 32767, SDL_HAT_CENTERED, false, false, 800, 800},
        {"half way", -16384, 16384, SDL_HAT_CENTERED, false, false, 200, 600},
        {"first button", 0, 0, SDL_HAT_CENTERED, true, false, 400, 400},
        {"second button", 0, 0, SDL_HAT_CENTERED, false, true, 400, 400},
        {"pad up-left beats the stick", 32767, 32767, SDL_HAT_LEFTUP, false, false, 0, 0},
        {"pad down-right beats the stick", -32768, -32768, SDL_HAT_RIGHTDOWN, true, true, 800, 800},
        {"pad up alone", -16384, 16384, SDL_HAT_UP, false, false, 200, 0},
    };
    for (const Kind kind : {Kind::joystick, Kind::controller}) {
        const std::string name = kind == Kind::joystick ? "joystick" : "controller";
        // Made inside the loop so that its destructor frees index 0 before the next kind is
        // attached.
        VirtualDevice device(kind);
        ASSERT_TRUE(device.ok()) << SDL_GetError();
        ASSERT_TRUE(joysticks_.probe(0)) << name;
        for (const Case& c : cases) {
            // Every input is set for each case, so nothing carries over from the case before.
            device.stick(c.stick_x, c.stick_y);
            device.pad(c.pad);
            device.button(0, c.button0);
            device.button(1, c.button1);
            JoystickReading r;
            ASSERT_TRUE(joysticks_.read(0, r)) << name << ", " << c.what;
            EXPECT_EQ(r.x, c.x) << name << ", " << c.what;
            EXPECT_EQ(r.y, c.y) << name << ", " << c.what;
            EXPECT_EQ(r.button[0], c.button0) << name << ", " << c.what;
            EXPECT_EQ(r.button[1], c.button1) << name << ", " << c.what;
        }
        device.detach();
        EXPECT_FALSE(joysticks_.probe(0)) << name;
    }
}

TEST_F(SdlJoysticksTest, ADeviceThatIsPulledOutReadsAsGoneUntilAnotherIsPluggedIn) {
    JoystickReading r;
    EXPECT_FALSE(joysticks_.read(0, r));  // never probed
    {
        VirtualDevice device(Kind::controller);
        ASSERT_TRUE(device.ok()) << SDL_GetError();
        ASSERT_TRUE(joysticks_.probe(0));
        device.stick(32767, 0);
        ASSERT_TRUE(joysticks_.read(0, r));
        EXPECT_EQ(r.x, 800);
        device.detach();
        // Values a successful read would replace: the stick would give 800 and the unpressed
        // button false. Finding them unchanged shows that a failed read leaves the reading alone.
        r.x = 123;
        r.button[1] = true;
        EXPECT_FALSE(joysticks_.read(0, r));
        EXPECT_EQ(r.x, 123);  // left as it was
        EXPECT_TRUE(r.button[1]);
        EXPECT_FALSE(joysticks_.probe(0));
        EXPECT_FALSE(joysticks_.read(0, r));
    }
    // The first device was closed at the end of its block, so this one takes index 0. It is a
    // different device, and a new probe picks it up before it is read.
    VirtualDevice again(Kind::joystick);
    ASSERT_TRUE(again.ok()) << SDL_GetError();
    EXPECT_TRUE(joysticks_.probe(0));
    again.stick(-32768, 32767);
    ASSERT_TRUE(joysticks_.read(0, r));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 800);
}

}  // namespace
}  // namespace vellum::platform
