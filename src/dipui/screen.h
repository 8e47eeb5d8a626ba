#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dipui/model.h"
#include "video/image.h"
#include "video/rect.h"

namespace dipui {

// What the DIP screen needs of its owner: the switch bytes themselves, and a
// word when it changed them, restarted the machine or has something to say.
// The last three are optional and do nothing unless overridden.
class ScreenHost {
 public:
  virtual ~ScreenHost() = default;
  virtual uint8_t ReadBank(int bank) = 0;
  virtual void WriteBank(int bank, uint8_t value) = 0;
  // Restarts the emulated machine.
  virtual void ResetMachine() {}
  // After the switches were changed on the screen.
  virtual void SwitchesChanged() {}
  // A short message for the user.
  virtual void Say(std::string_view) {}
};

// The DIP-switch screen: focus, the bank bytes at the last machine start, the
// clickable regions and what input does to them. The switch values are never
// held here: they are read and written through the host, so a change lands in
// the board's switch bytes at once. The game reads its switches only when it
// starts, hence the boot snapshot and the "reset to apply" hint.
//
// Everything runs on the frame-loop thread. Drawing allocates nothing.
class Screen {
 public:
  static constexpr int kNoFocus = -1;

  // A closed screen for table with nothing focused, its boot snapshot read
  // through host. The table and the host outlive the screen. Without a host
  // every bank reads 0xFF and writes are dropped.
  Screen(const SwitchTable& table, ScreenHost* host);

  const SwitchTable& Table() const { return *table_; }

  bool IsOpen() const { return open_; }
  // Opens the screen with the focus on hit number focus (kNoFocus for none).
  void Open(int focus = kNoFocus);
  void Close() { open_ = false; }
  // The index into Hits() of the focused hit, kNoFocus for none.
  int Focus() const { return focus_; }
  // The owner's frame counter, stored before each draw; drives blinking.
  void SetFrames(int64_t frames) { frames_ = frames; }
  int64_t Frames() const { return frames_; }
  // The bank bytes at the last machine start.
  const std::vector<uint8_t>& BootBanks() const { return boot_; }
  // The byte of a bank, read through the host; 0xFF without one.
  uint8_t BankValue(int bank) const;

  // Layout metrics in pixels of the 384 by 216 image.
  int BankY(int bank) const;  // top of a bank's area
  int BankBodyH() const;      // height of a bank's switch box
  int ResetY() const;         // top of the RESET button
  int RowH() const;           // pitch of the field rows

  // Every bank holds its factory value.
  bool AtDefaults() const;
  // Some bank differs from the boot snapshot: changes the game has not read yet.
  bool Pending() const;

  // The clickable regions in focus order: the wired switches bank by bank,
  // the field rows, then RESET, DEFAULTS and CLOSE. Built anew on each call.
  std::vector<Hit> Hits() const;
  // The index of the first hit containing (x, y), or -1.
  int At(int x, int y) const;

  // Performs the action of hit.
  void Click(const Hit& hit);
  // Focuses and clicks the hit under (x, y); false when there is none.
  bool ClickAt(int x, int y);
  // Clicks the focused hit, when there is one.
  void Activate();
  // Moves the focus by steps places, wrapping; from no focus it goes to the first hit.
  void Move(int steps);
  // Focuses the hit under (x, y); empty space keeps the focus.
  void Hover(int x, int y);
  // Restarts the machine and takes a new boot snapshot.
  void Reset();
  // The boot snapshot := the current byte of every bank, without a restart:
  // for an owner that replaced the whole machine (a save state), whose
  // switches are then the ones its game started with.
  void Snapshot();

  // The label naming the physical switches of field, e.g. "SW IN1-1,2": the
  // bank's name, then the lowest and highest switch of the field's bits
  // ("-5", "-3,4" or "-1..4"). A field none of whose bits has a switch is
  // labelled with the bank's name alone.
  std::string SwitchRange(const Field& field) const;
  // The part of that label after the bank's name, written into buffer.
  using SuffixBuffer = std::array<char, 24>;
  std::string_view SwitchSuffix(const Field& field, SuffixBuffer& buffer) const;

  // Draws the whole screen into a 384 by 216 image.
  void Draw(video::Image& image) const;
  // Draws the screen's entry button at area: "DIP SWITCHES", with " *" when
  // some bank is off its factory value; dimmed while active (a game is
  // running), else outlined in the focus colour on hover.
  void DrawButton(video::Image& image, video::Rect area, bool hover, bool active) const;

  // Geometry of the hits, shared by Hits, At and Draw.
  int SwitchCount() const;                               // wired switch positions over all banks
  video::Rect SwitchRect(int bank, int position) const;  // switch position 1 to 8 of a bank
  video::Rect FieldRect(int field) const;
  video::Rect ButtonRect(HitKind kind) const;  // kReset, kDefaults or kClose

 private:
  // Writes a bank through the host and then tells it the switches changed.
  void ChangeBank(int bank, uint8_t value);

  const SwitchTable* table_;
  ScreenHost* host_;
  bool open_ = false;
  int focus_ = kNoFocus;
  std::vector<uint8_t> boot_;
  int64_t frames_ = 0;
};

}  // namespace dipui
