#pragma once

#include <optional>
#include <string_view>

#include "cabinet/settings.h"
#include "controls/bindings.h"
#include "options/host.h"
#include "platform/input.h"

namespace cabinet {

// What the options screen may see and change of its cabinet: the bindings
// and the choices of sound and picture, each setter applying the change and
// saving the settings at once, and the toast that tells the player.
class CabinetChoices {
 public:
  virtual ~CabinetChoices() = default;

  virtual const controls::Bindings& Bindings() const = 0;
  virtual void SetBindings(controls::Bindings bindings) = 0;
  virtual int Volume() const = 0;
  virtual void SetVolume(int percent) = 0;
  virtual int AudioLatency() const = 0;
  virtual void SetAudioLatency(int ms) = 0;
  virtual cabinet::Scaling Scaling() const = 0;
  virtual void SetScaling(cabinet::Scaling scaling) = 0;
  virtual cabinet::Scanlines Scanlines() const = 0;
  virtual void SetScanlines(cabinet::Scanlines scanlines) = 0;
  virtual pacing::SyncMode Sync() const = 0;
  virtual void SetSync(pacing::SyncMode sync) = 0;
  // Absent: the pacer chooses.
  virtual std::optional<int> FrameDelayMs() const = 0;
  virtual void SetFrameDelayMs(std::optional<int> ms) = 0;
  virtual void Say(std::string_view text) = 0;
};

// The options screen's host over a cabinet's choices and the joysticks
// connected: it names the controls, shows each binding as text and keeps
// which joystick the screen shows.
class OptionsHost final : public options::Host {
 public:
  OptionsHost(CabinetChoices& cabinet, const platform::Input& input) : cabinet_(&cabinet), input_(&input) {}

  // The joystick whose bindings the screen shows; nullptr when none is
  // connected.
  const platform::Joystick* ShownJoystick() const;
  // Shows the joystick connected at index (by connection order) from now on.
  void ShowJoystick(int index) { shownJoystick_ = index; }

  int ControlCount() override;
  std::string_view ControlLabel(int row) override;
  std::string_view BindingText(int row, options::Column column) override;
  bool MoreKeys(int row) override;
  std::string_view JoystickName() override;
  void NextJoystick() override;
  void ClearJoystick() override;
  void RestoreDefaults() override;
  int Volume() override;
  void SetVolume(int percent) override;
  int LatencyMs() override;
  void SetLatencyMs(int ms) override;
  int Scaling() override;
  void SetScaling(int scaling) override;
  int Scanlines() override;
  void SetScanlines(int scanlines) override;
  int Sync() override;
  void SetSync(int sync) override;
  int FrameDelay() override;
  void SetFrameDelay(int ms) override;

 private:
  CabinetChoices* cabinet_;
  const platform::Input* input_;
  int shownJoystick_ = 0;       // the joystick shown, by connection order
  controls::InputText text_{};  // the last binding's text
};

}  // namespace cabinet
