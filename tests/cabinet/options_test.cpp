// The options screen in the cabinet: how it opens and closes, what the board
// sees meanwhile, a binding made on it from a key or a device input, and the
// sound and picture choices changed with the mouse, each kept in the settings.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "controls/bindings.h"
#include "harness.h"
#include "options/screen.h"
#include "support/files.h"

namespace cabinet::testing {
namespace {

using controls::Action;
using options::Column;
using platform::Key;

// Device ids, under which the settings list a joystick's bindings. The two differ so that a test
// can have a stick and a pad connected and tell their entries apart.
constexpr char kStick[] = "03000000c82d00000090000011010000";
constexpr char kPad[] = "030000005e0400008e02000014010000";

// The middle of a region of the screen, on the window.
platform::Point Middle(const Rig& rig, video::Rect r) { return rig.At(r.X + r.W / 2, r.Y + r.H / 2); }

// The point is worked out when this is called, so the tests call it once the options screen is up.
// The tick given must still be ahead, as the click is scripted for it.
void ClickAt(Rig& rig, video::Rect r, int at) {
  const platform::Point p = Middle(rig, r);
  rig.Platform.Input.Click(p.X, p.Y, at);
}

// Each case opens the screen in tick 1 and closes it in tick 4. The cases with settings show that
// F1, Escape and the home button work whatever the file binds, and that a key bound to the command
// works beside them.
TEST(CabinetOptions, OpensAndClosesAsTheDipScreenDoes) {
  struct Case {
    const char* Name;
    std::function<void(platform::fake::Input&)> Open, Close;
    std::string Settings{};  // "settings.json" as the user wrote it
  };
  const Case cases[] = {
      {"F1, then Escape", [](auto& in) { in.HoldKey(Key::kF1, 1); }, [](auto& in) { in.HoldKey(Key::kEscape, 4); }},
      {"F1, then F1", [](auto& in) { in.HoldKey(Key::kF1, 1); }, [](auto& in) { in.HoldKey(Key::kF1, 4); }},
      {"the pad's home button, then B", [](auto& in) { in.HoldButton(0, platform::kHome, 1, 1); },
       [](auto& in) { in.HoldButton(0, platform::kButtonB, 4, 4); }},
      {"home, then home", [](auto& in) { in.HoldButton(0, platform::kHome, 1, 1); },
       [](auto& in) { in.HoldButton(0, platform::kHome, 4, 4); }},
      {"F1 and F1 with the options command unbound", [](auto& in) { in.HoldKey(Key::kF1, 1); },
       [](auto& in) { in.HoldKey(Key::kF1, 4); }, R"({"Bindings": {"Options": []}})"},
      {"F1, then a key of the options command's own", [](auto& in) { in.HoldKey(Key::kF1, 1); },
       [](auto& in) { in.HoldKey(Key::kO, 4); }, R"({"Bindings": {"options": ["keyo"]}})"},
      {"Escape bound to the options command: F1 and Escape all the same", [](auto& in) { in.HoldKey(Key::kF1, 1); },
       [](auto& in) { in.HoldKey(Key::kEscape, 4); }, R"({"Bindings": {"Options": ["Escape"], "Pause": ["Escape"]}})"},
      {"home and home on a pad read through bindings of its own",
       [](auto& in) {
         // The raw joystick is tied to the gamepad just added, and the case's settings give it an
         // entry of its own. The home button is then pressed on the gamepad and must still be
         // obeyed.
         in.AddJoystick(kPad, "Pad", 17, 6, 1, in.AddGamepad(true));
         in.HoldButton(0, platform::kHome, 1, 1);
       },
       [](auto& in) { in.HoldButton(0, platform::kHome, 4, 4); },
       std::string(R"({"Joysticks": {")") + kPad + R"(": {"Fire": "Button0"}}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig;
    // Written before Build, so that the cabinet starts with these bindings.
    if (!c.Settings.empty()) testsupport::WriteText(rig.Config + "/settings.json", c.Settings);
    c.Open(rig.Platform.Input);
    c.Close(rig.Platform.Input);
    // Left would clear bit 5 of the first input byte. It is held while the screen is open, so 0xFF
    // in tick 2 proves that the controls are kept from the board.
    rig.Platform.Input.HoldKey(Key::kArrowLeft, 2, 3);
    rig.Build();
    rig.RunThrough(2);
    EXPECT_TRUE(rig.View().OptionsOpen);
    EXPECT_EQ(rig.Board().In0, 0xFF) << "the board sees no controls behind the screen";
    rig.RunThrough(4);
    EXPECT_FALSE(rig.View().OptionsOpen);
    // This matters most where Escape is bound to Pause as well: the press that closes the screen
    // is used up by that and must not pause the game.
    EXPECT_FALSE(rig.View().Paused);
  }
}

bool Silent(const std::vector<uint8_t>& sound) {
  // An empty buffer counts as silent too, since all_of holds for no elements.
  return std::all_of(sound.begin(), sound.end(), [](uint8_t b) { return b == 0; });
}

// Both screens are open from tick 10 to tick 20. The options screen stops the machine for all of
// those ticks, the opening and closing ones included; the DIP screen stops it for none.
TEST(CabinetOptions, TheMachineStandsStillBehindItAndRunsOnBehindTheDipScreen) {
  struct Case {
    const char* Name;
    Key Open;
    bool Still;
  };
  const Case cases[] = {
      {"the options screen", Key::kF1, true},
      {"the DIP screen", Key::kTab, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The program has to make sound all the time, or silence behind the options screen would prove
    // nothing.
    Rig rig(Program::kBusy);  // a steady tone
    rig.Platform.Input.HoldKey(c.Open, 10);
    rig.Platform.Input.HoldKey(Key::kEscape, 20);
    rig.Build();
    rig.RunThrough(9);
    // The state after tick 9, the last one before the screen opens. The later comparison is of the
    // whole state, so one board frame run in between would show.
    const std::vector<uint8_t> before = rig.State();
    const uint64_t frames = rig.Board().Frames;
    rig.RunThrough(20);
    EXPECT_FALSE(rig.View().OptionsOpen || rig.View().DipOpen);
    if (c.Still) {
      EXPECT_EQ(rig.State(), before) << "the machine, its statistics and its coin pulse as they were";
      // The check starts at tick 12 and leaves the first two ticks of the open screen out.
      for (int t = 12; t <= 20; t++) EXPECT_TRUE(Silent(rig.Sound(t))) << "tick " << t;
    } else {
      // Ticks 10 to 20 are 11 ticks, each with its frame.
      EXPECT_EQ(rig.Board().Frames, frames + 11);
      EXPECT_FALSE(Silent(rig.Sound(15)));
    }
    rig.RunThrough(21);
    // Tick 21 is the first after closing: one frame more than before for the options screen, and
    // 11 + 1 for the DIP screen.
    EXPECT_EQ(rig.Board().Frames, frames + (c.Still ? 1 : 12)) << "play goes on from where it stood";
    EXPECT_FALSE(rig.View().Paused);
  }
}

TEST(CabinetOptions, EscapeClosesTheScreenBeforeItQuits) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kF1, 1);
  rig.Platform.Input.HoldKey(Key::kEscape, 2);
  // Tick 3 is left free so that this is a new press and not the first one held on.
  rig.Platform.Input.HoldKey(Key::kEscape, 4);
  rig.Build();
  rig.RunThrough(3);
  EXPECT_FALSE(rig.View().OptionsOpen);
  // This is tick 4. With the screen already closed, the same key now ends the run.
  EXPECT_EQ(rig.Tick().value(), platform::Step::kTerminate);
}

// The file gives Escape to two commands, yet with no screen open the key still quits, and neither
// command is carried out in that tick.
TEST(CabinetOptions, EscapeQuitsWhateverTheFileBinds) {
  Rig rig;
  testsupport::WriteText(rig.Config + "/settings.json",
                         R"({"Bindings": {"Options": ["Escape"], "Pause": ["Escape"]}})");
  rig.Platform.Input.HoldKey(Key::kEscape, 1);
  rig.Build();
  rig.RunThrough(0);
  EXPECT_EQ(rig.Tick().value(), platform::Step::kTerminate);
  EXPECT_FALSE(rig.View().OptionsOpen);
  EXPECT_FALSE(rig.View().Paused);
}

// A binding cell clicked in tick 3 waits; what happens in tick 5 decides.
TEST(CabinetOptions, ABindingCellTakesTheNextInput) {
  struct Case {
    const char* Name;
    options::Column Column;
    std::function<void(platform::fake::Input&, int stick)> Input;  // in tick 5
    std::vector<Key> FireKeys;                                     // afterwards
    // No value means that the stick ends up with no input for this action.
    std::optional<controls::JoyInput> FireJoy{};
    bool Waiting = false;                                       // still waiting after tick 5
    std::function<void(controls::Bindings&)> Before = nullptr;  // the bindings the run starts with
  };
  // Fire has three keys by default but the screen has only two key columns. Setting or clearing
  // one of them leaves a list of at most two, so the left Control key is lost; a cancelled cell
  // keeps all three.
  const std::vector<Key> kDefault = {Key::kZ, Key::kSpace, Key::kControlLeft};
  const Case cases[] = {
      {"a key replaces the first key; the third default goes",
       Column::kKey1,
       [](auto& in, int) { in.HoldKey(Key::kQ, 5); },
       {Key::kQ, Key::kSpace}},
      {"a key replaces the second key",
       Column::kKey2,
       [](auto& in, int) { in.HoldKey(Key::kQ, 5); },
       {Key::kZ, Key::kQ}},
      {"a command's key is bound, not obeyed",
       Column::kKey1,
       [](auto& in, int) { in.HoldKey(Key::kL, 5); },
       {Key::kL, Key::kSpace}},
      {"Escape cancels", Column::kKey1, [](auto& in, int) { in.HoldKey(Key::kEscape, 5); }, kDefault},
      {"F1 cancels", Column::kKey2, [](auto& in, int) { in.HoldKey(Key::kF1, 5); }, kDefault},
      {"a pad's home button cancels, though its device sees a button", Column::kJoystick,
       [](auto& in, int) {
         // The same press arrives twice in tick 5, as the gamepad's home button and as button 10
         // of the raw device. Home has to win, or the button meant to cancel would be bound to the
         // action.
         const int raw = in.AddJoystick(kPad, "Pad", 17, 6, 1, in.AddGamepad(true));
         in.HoldButton(0, platform::kHome, 5, 5);
         in.HoldJoyButton(raw, 10, 5, 5);
       },
       kDefault},
      {"Delete clears", Column::kKey2, [](auto& in, int) { in.HoldKey(Key::kDelete, 5); }, {Key::kZ}},
      {"a device's button on the joystick cell", Column::kJoystick,
       [](auto& in, int j) { in.HoldJoyButton(j, 3, 5, 5); }, kDefault,
       controls::JoyInput{controls::JoyKind::kButton, 3, 0}},
      {"a device's button on a key cell is the device's", Column::kKey1,
       [](auto& in, int j) { in.HoldJoyButton(j, 2, 5, 5); }, kDefault,
       controls::JoyInput{controls::JoyKind::kButton, 2, 0}},
      {"a key on the joystick cell waits on", Column::kJoystick, [](auto& in, int) { in.HoldKey(Key::kQ, 5); },
       kDefault, std::nullopt, true},
      {"Delete on an empty joystick cell makes no entry", Column::kJoystick,
       [](auto& in, int) { in.HoldKey(Key::kDelete, 5); }, kDefault},
      {"Delete on a device's last input forgets the device", Column::kJoystick,
       [](auto& in, int) { in.HoldKey(Key::kDelete, 5); }, kDefault, std::nullopt, false,
       [](auto& b) { b.DeviceOrAdd(kStick).Inputs[static_cast<int>(Action::kFire)] = controls::JoyInput{}; }},
      {"Delete on one of a device's inputs keeps the others", Column::kJoystick,
       [](auto& in, int) { in.HoldKey(Key::kDelete, 5); }, kDefault, std::nullopt, false,
       [](auto& b) {
         // A JoyInput{} is a binding that is present, not an empty one; an unbound action has no
         // value at all. With two of them, clearing the fire action leaves the bomb action, and
         // the device stays listed.
         b.DeviceOrAdd(kStick).Inputs[static_cast<int>(Action::kFire)] = controls::JoyInput{};
         b.DeviceOrAdd(kStick).Inputs[static_cast<int>(Action::kBomb)] = controls::JoyInput{};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rig rig;
    controls::Bindings before;
    // Without starting bindings no settings are stored, so the file checked at the end can only
    // come from the cabinet itself.
    if (c.Before) {
      c.Before(before);
      rig.Store(Settings{.Bindings = before});
    }
    // Connected ahead of anything a case adds, so this is the joystick the screen shows and whose
    // column is clicked.
    const int stick = rig.Platform.Input.AddJoystick(kStick, "Arcade Stick", 8, 2, 1);
    rig.Platform.Input.HoldKey(Key::kF1, 1);
    // Scripted before the run, though it takes place in tick 5.
    c.Input(rig.Platform.Input, stick);
    rig.Build();
    rig.RunThrough(2);
    ClickAt(rig, options::Screen::CellRect(static_cast<int>(Action::kFire), c.Column), 3);
    rig.RunThrough(4);
    // An assertion that stops the case: if the click did not land, the input of tick 5 would be an
    // ordinary one and the checks below would mislead.
    ASSERT_TRUE(rig.Cabinet->OptionsScreen().Waiting());
    rig.RunThrough(5);
    EXPECT_EQ(rig.Cabinet->OptionsScreen().Waiting().has_value(), c.Waiting);
    EXPECT_TRUE(rig.View().OptionsOpen);
    // For the case of the L key this shows that its command was not carried out along with the
    // binding.
    EXPECT_EQ(rig.View().View, Orientation::kLandscape);

    const controls::KeyList& keys = rig.Cabinet->Bindings().KeysOf(Action::kFire);
    // The order counts, since the first key belongs to the first column and the second to the
    // other.
    EXPECT_EQ(std::vector<Key>(keys.Span().begin(), keys.Span().end()), c.FireKeys);
    const controls::DeviceBindings* device = rig.Cabinet->Bindings().Device(kStick);
    // A device without an entry and an entry without this input both compare as no value; the
    // count below tells the two apart.
    EXPECT_EQ(device ? device->Inputs[static_cast<int>(Action::kFire)] : std::nullopt, c.FireJoy);
    // A device is listed only while it has an input; the other rows as they were.
    const bool bomb = before.Device(kStick) && before.Device(kStick)->Inputs[static_cast<int>(Action::kBomb)];
    // One entry if the stick has its fire input or kept its bomb input, otherwise none. In the
    // home button case this also proves that the pad got no entry.
    EXPECT_EQ(rig.Cabinet->Bindings().Joysticks.size(), c.FireJoy || bomb ? 1u : 0u);
    // Saved at once; nothing to save when nothing changed.
    const std::optional<Settings> stored = rig.Stored();
    // No file means that nothing was saved, which is right only if the bindings are still the
    // defaults.
    EXPECT_EQ(stored ? stored->Bindings : controls::Bindings{}, rig.Cabinet->Bindings());
  }
}

// Q is bound in tick 5 and the screen closed in tick 6. Q in tick 8 must then reach the board, and
// Z in tick 9 must not, as it was the key in the cell that was changed.
TEST(CabinetOptions, ABoundKeyPlaysOnceTheScreenCloses) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kF1, 1);
  rig.Platform.Input.HoldKey(Key::kQ, 5);
  rig.Platform.Input.HoldKey(Key::kEscape, 6);
  rig.Platform.Input.HoldKey(Key::kQ, 8);
  rig.Platform.Input.HoldKey(Key::kZ, 9);
  rig.Build();
  rig.RunThrough(2);
  ClickAt(rig, options::Screen::CellRect(static_cast<int>(Action::kFire), Column::kKey1), 3);
  rig.RunThrough(8);
  EXPECT_FALSE(rig.View().OptionsOpen);
  // Bit 3 of the first byte is the fire button, low while held.
  EXPECT_EQ(rig.Board().In0 & 0x08, 0) << "Q fires";
  rig.RunThrough(9);
  EXPECT_EQ(rig.Board().In0 & 0x08, 0x08) << "Z no longer does";
}

// Each choice is changed by a click on its step button, where false steps down and true steps up.
// The result is checked in the loop's pacing, in the cabinet's view and in the settings file, as a
// change could reach one and miss another.
TEST(CabinetOptions, SoundAndPictureChoicesFromTheMouse) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kF1, 1);
  rig.Build();
  rig.RunThrough(2);
  // A click each other tick: the button is let go in between.
  ClickAt(rig, options::Screen::TabRect(options::Page::kSound), 3);
  ClickAt(rig, options::Screen::StepRect(options::Value::kVolume, false), 5);
  ClickAt(rig, options::Screen::StepRect(options::Value::kLatency, false), 7);
  ClickAt(rig, options::Screen::TabRect(options::Page::kPicture), 9);
  ClickAt(rig, options::Screen::StepRect(options::Value::kScaling, true), 11);
  ClickAt(rig, options::Screen::StepRect(options::Value::kScanlines, true), 13);
  rig.RunThrough(13);
  // Six clicks on sound, picture and tabs have gone by, and none of them may set up the pacing
  // again.
  EXPECT_EQ(rig.Platform.Pacing.Configured, 1) << "once at the start, with the defaults";
  EXPECT_EQ(rig.Platform.Pacing.Options.Mode, pacing::SyncMode::kAuto);
  EXPECT_EQ(rig.Platform.Pacing.Options.FrameDelay, std::nullopt);
  ClickAt(rig, options::Screen::StepRect(options::Value::kSync, true), 15);
  ClickAt(rig, options::Screen::StepRect(options::Value::kFrameDelay, true), 17);
  // Two steps up from automatic give a delay of 1 ms.
  ClickAt(rig, options::Screen::StepRect(options::Value::kFrameDelay, true), 19);
  rig.RunThrough(19);
  const CabinetView v = rig.View();
  // One at the start, one for the sync mode and two for the frame delay make 4. The delay's steps
  // are not gathered into one.
  EXPECT_EQ(rig.Platform.Pacing.Configured, 4) << "once more for each change";
  EXPECT_EQ(rig.Platform.Pacing.Options.Mode, pacing::SyncMode::kDisplay);
  EXPECT_EQ(rig.Platform.Pacing.Options.FrameDelay, std::chrono::milliseconds(1));
  EXPECT_EQ(v.Sync, pacing::SyncMode::kDisplay);
  EXPECT_EQ(v.FrameDelayMs, 1);
  EXPECT_EQ(v.Volume, 90);
  EXPECT_EQ(v.AudioLatencyMs, 50);
  EXPECT_EQ(v.Scaling, Scaling::kFit);
  EXPECT_EQ(v.Scanlines, Scanlines::kLight);
  const std::optional<Settings> stored = rig.Stored();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Volume, 90);
  EXPECT_EQ(stored->AudioLatencyMs, 50);
  EXPECT_EQ(stored->Scaling, Scaling::kFit);
  EXPECT_EQ(stored->Scanlines, Scanlines::kLight);
  EXPECT_EQ(stored->Sync, pacing::SyncMode::kDisplay);
  EXPECT_EQ(stored->FrameDelayMs, 1);
}

// The stored pacing reaches the loop before the first tick.
TEST(CabinetOptions, TheStoredPacingIsConfiguredAtTheStart) {
  Rig rig;
  testsupport::WriteText(rig.Config + "/settings.json", R"({"Sync": "clock", "FrameDelay": 9})");
  // No tick is run here: the values must have reached the loop by the time Build returns.
  rig.Build();
  EXPECT_EQ(rig.Platform.Pacing.Configured, 1);
  EXPECT_EQ(rig.Platform.Pacing.Options.Mode, pacing::SyncMode::kClock);
  EXPECT_EQ(rig.Platform.Pacing.Options.FrameDelay, std::chrono::milliseconds(9));
}

// A positive turn moves the list down by that many rows: 5 in tick 2, then back 2 to row 3 in tick
// 3. The screen opens in tick 1, so both turns find it open.
TEST(CabinetOptions, TheWheelScrollsTheList) {
  Rig rig;
  rig.Platform.Input.HoldKey(Key::kF1, 1);
  rig.Platform.Input.TurnWheel(5, 2);
  rig.Platform.Input.TurnWheel(-2, 3);
  rig.Build();
  rig.RunThrough(2);
  EXPECT_EQ(rig.Cabinet->OptionsScreen().FirstRow(), 5);
  rig.RunThrough(3);
  EXPECT_EQ(rig.Cabinet->OptionsScreen().FirstRow(), 3);
}

// In both views the screen is the DIP screen's size, and closing it gives the
// view's own picture back.
TEST(CabinetOptions, TakesTheDipScreensPlaceInBothViews) {
  for (StartView view : {StartView::kPlus, StartView::kClassic}) {
    Rig rig;
    rig.Platform.Input.HoldKey(Key::kF1, 1);
    rig.Platform.Input.HoldKey(Key::kF1, 3);
    rig.Build(view);
    rig.RunThrough(1);
    // The size is right in the very tick that opens the screen, with no frame of the old size in
    // between.
    EXPECT_EQ(rig.Picture().W, video::kLandscapeW);
    EXPECT_EQ(rig.Picture().H, video::kLandscapeH);
    rig.RunThrough(3);
    // The classic picture is as wide as the board's screen is high, so in that view the width
    // shows whether the picture went back when the screen closed.
    EXPECT_EQ(rig.Picture().W, view == StartView::kPlus ? video::kLandscapeW : board::kScreenHeight);
  }
}

}  // namespace
}  // namespace cabinet::testing
