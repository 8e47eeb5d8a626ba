#pragma once

#include <string_view>

namespace options {

// The three binding cells of a control's row: two keyboard keys and the
// input of the joystick the screen shows.
enum class Column { kKey1, kKey2, kJoystick };

// What the options screen needs of its owner. The screen keeps none of these
// values: it reads them on every draw and writes them through here, so a
// change takes effect at once. Texts are views the host keeps alive until its
// next call; the screen draws them at once and keeps none.
class Host {
 public:
  virtual ~Host() = default;

  // Controls and program commands, one row each, in screen order.
  virtual int ControlCount() = 0;
  // The row's name as shown, e.g. "START 1".
  virtual std::string_view ControlLabel(int row) = 0;
  // The binding in a cell as text, e.g. "ARROWLEFT" or "HAT0RIGHT"; "" when
  // the cell is empty. The joystick column is the shown joystick's.
  virtual std::string_view BindingText(int row, Column column) = 0;
  // The row holds more keys than the two key cells show.
  virtual bool MoreKeys(int row) = 0;
  // The name of the joystick the joystick column shows; "" when none is connected.
  virtual std::string_view JoystickName() = 0;
  // Shows the next connected joystick, wrapping.
  virtual void NextJoystick() = 0;
  // Drops the shown joystick's own bindings.
  virtual void ClearJoystick() = 0;
  // Every binding back to its factory value.
  virtual void RestoreDefaults() = 0;

  // Output volume in percent, 0 to 100.
  virtual int Volume() = 0;
  virtual void SetVolume(int percent) = 0;
  // Output latency (the device buffer) in milliseconds.
  virtual int LatencyMs() = 0;
  virtual void SetLatencyMs(int ms) = 0;

  // Scaling of the picture: an index into kScalingNames.
  virtual int Scaling() = 0;
  virtual void SetScaling(int scaling) = 0;
  // Scanline strength: an index into kScanlineNames.
  virtual int Scanlines() = 0;
  virtual void SetScanlines(int scanlines) = 0;
  // How the game is paced against the display: an index into kSyncNames.
  virtual int Sync() = 0;
  virtual void SetSync(int sync) = 0;
  // The frame delay in milliseconds, 0 to kMaxFrameDelayMs, or
  // kAutoFrameDelay for the pacer's own choice.
  virtual int FrameDelay() = 0;
  virtual void SetFrameDelay(int ms) = 0;
};

}  // namespace options
