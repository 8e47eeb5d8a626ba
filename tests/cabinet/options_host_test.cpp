// The options screen's host over a cabinet's choices and the joysticks
// connected, without a cabinet.

#include "cabinet/options_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/screen.h"
#include "platform/fake/input.h"

namespace cabinet {
namespace {

using controls::Action;
using options::Column;

// The choices as plain values, with the toasts said.
class FakeChoices final : public CabinetChoices {
 public:
  // A reference to the live set: it shows what the last SetBindings stored. A test that wants to
  // edit the bindings takes a copy first and hands it back.
  const controls::Bindings& Bindings() const override { return bindings_; }
  void SetBindings(controls::Bindings bindings) override { bindings_ = std::move(bindings); }
  int Volume() const override { return volume_; }
  void SetVolume(int percent) override { volume_ = percent; }
  int AudioLatency() const override { return latencyMs_; }
  void SetAudioLatency(int ms) override { latencyMs_ = ms; }
  cabinet::Scaling Scaling() const override { return scaling_; }
  void SetScaling(cabinet::Scaling scaling) override { scaling_ = scaling; }
  cabinet::Scanlines Scanlines() const override { return scanlines_; }
  void SetScanlines(cabinet::Scanlines scanlines) override { scanlines_ = scanlines; }
  pacing::SyncMode Sync() const override { return sync_; }
  void SetSync(pacing::SyncMode sync) override { sync_ = sync; }
  std::optional<int> FrameDelayMs() const override { return frameDelayMs_; }
  void SetFrameDelayMs(std::optional<int> ms) override { frameDelayMs_ = ms; }
  void Say(std::string_view text) override { Toasts.emplace_back(text); }

  // Kept in the order said, so a test can check both the wording and that nothing was said twice.
  std::vector<std::string> Toasts;

 private:
  controls::Bindings bindings_;
  int volume_ = kMaxVolume;
  int latencyMs_ = kAudioBufferMs;
  cabinet::Scaling scaling_ = cabinet::Scaling::kInteger;
  cabinet::Scanlines scanlines_ = cabinet::Scanlines::kOff;
  pacing::SyncMode sync_ = pacing::SyncMode::kAuto;
  // Empty stands for the automatic delay, which the host reports as options::kAutoFrameDelay.
  std::optional<int> frameDelayMs_;
};

// The host and a device's Inputs take an action as a plain index, hence the cast.
constexpr int kFire = static_cast<int>(Action::kFire);

// The host keeps which joystick is shown as a position among those connected, while bindings are
// kept by device id. The test adds the sticks after the host is made, so the list has to be read
// afresh and not once at the start.
TEST(OptionsHost, ShowsEachJoysticksOwnBindingsAndStepsRoundThem) {
  FakeChoices choices;
  platform::fake::Input input;
  OptionsHost host(choices, input);
  EXPECT_EQ(host.JoystickName(), "");
  host.NextJoystick();  // none connected: nothing to step to
  EXPECT_EQ(host.BindingText(kFire, Column::kJoystick), "");

  input.AddJoystick("aaaa", "STICK A", 4, 2, 1);
  input.AddJoystick("bbbb", "STICK B", 4, 2, 1);
  controls::Bindings bindings = choices.Bindings();
  // Only the second stick gets an entry. The first must then show an empty cell and not borrow its
  // neighbour's button.
  bindings.DeviceOrAdd("bbbb").Inputs[kFire] = controls::JoyInput{.Kind = controls::JoyKind::kButton, .Index = 3};
  choices.SetBindings(bindings);

  EXPECT_EQ(host.JoystickName(), "STICK A");
  EXPECT_EQ(host.BindingText(kFire, Column::kJoystick), "") << "stick A has no bindings of its own";
  host.NextJoystick();
  EXPECT_EQ(host.JoystickName(), "STICK B");
  // The expected text comes from controls::Format, so the test holds to the binding and not to its
  // wording.
  EXPECT_EQ(host.BindingText(kFire, Column::kJoystick), controls::Format(*bindings.Device("bbbb")->Inputs[kFire]));
  host.NextJoystick();
  EXPECT_EQ(host.JoystickName(), "STICK A") << "wraps round";

  // A joystick shown that is gone shows the last one connected.
  host.ShowJoystick(5);
  EXPECT_EQ(host.JoystickName(), "STICK B");
  // This acts on the joystick shown, which is stick B after the step above.
  host.ClearJoystick();
  // The whole entry is gone, not just emptied; that is how the second clear can tell there is
  // nothing to do.
  EXPECT_EQ(choices.Bindings().Device("bbbb"), nullptr);
  EXPECT_EQ(choices.Toasts, std::vector<std::string>{"JOYSTICK CLEARED"});
  host.ClearJoystick();  // nothing of its own left: no second toast
  EXPECT_EQ(choices.Toasts.size(), 1u);
}

// The screen deals in plain numbers and the choices in enums, so the host limits a number before
// turning it into a choice: 7 becomes the last scaling and -1 the first scanlines setting. Values
// within the range come back as they were given.
TEST(OptionsHost, ChoicesOutOfRangeAreHeldToTheirEnds) {
  FakeChoices choices;
  platform::fake::Input input;
  OptionsHost host(choices, input);
  host.SetScaling(7);
  EXPECT_EQ(choices.Scaling(), Scaling::kStretch);
  host.SetScanlines(-1);
  EXPECT_EQ(choices.Scanlines(), Scanlines::kOff);
  host.SetScanlines(1);
  EXPECT_EQ(host.Scanlines(), 1);
  host.SetSync(9);
  EXPECT_EQ(choices.Sync(), pacing::SyncMode::kFree);
  host.SetSync(2);
  EXPECT_EQ(host.Sync(), 2);
  // The longest delay is 14 ms, so 30 is cut to that.
  host.SetFrameDelay(30);
  EXPECT_EQ(choices.FrameDelayMs(), 14);
  // Below zero is not cut to 0 ms: it means automatic, which is stored as no value and read back
  // as kAutoFrameDelay.
  host.SetFrameDelay(-5);
  EXPECT_EQ(choices.FrameDelayMs(), std::nullopt);
  EXPECT_EQ(host.FrameDelay(), options::kAutoFrameDelay);
  // Both ends are tried, one before the first action and one past the last. The answer is an empty
  // text, so an index off the list is never used to look anything up.
  EXPECT_EQ(host.ControlLabel(-1), "");
  EXPECT_EQ(host.ControlLabel(controls::kActionCount), "");
  EXPECT_EQ(host.BindingText(controls::kActionCount, Column::kKey1), "");
}

}  // namespace
}  // namespace cabinet
