#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dipui/model.h"
#include "dipui/rect.h"
#include "video/image.h"

namespace dipui {

// The DIP-switch screen: focus, the bank bytes at the last machine start, the
// clickable regions and what input does to them. The switch values are never
// held here: they are read and written through Get and Set, so a change lands
// in the board's switch bytes at once. The game reads its switches only when
// it starts, hence Boot and the "reset to apply" hint.
//
// Everything runs on the frame-loop thread. Drawing allocates nothing.
struct Screen {
  using GetFn = std::function<uint8_t(int bank)>;
  using SetFn = std::function<void(int bank, uint8_t value)>;

  const dipui::Spec* Spec = nullptr;               // the table shown and edited; outlives the screen
  GetFn Get;                                       // reads a bank byte; when absent every bank reads 0xFF
  SetFn Set;                                       // writes a bank byte; when absent writes are dropped
  std::function<void()> OnReset;                   // optional: restarts the emulated machine
  std::function<void()> Changed;                   // optional: after the values were changed here
  std::function<void(std::string_view text)> Say;  // optional: a short message for the user
  bool Open = false;
  int Focus = -1;             // index into Hits(), -1 for none
  std::vector<uint8_t> Boot;  // the bank bytes at the last machine start
  int64_t Frames = 0;         // stored by the owner before each draw; drives blinking

  // Layout metrics in pixels of the 384 by 216 image.
  int bankY(int i) const;  // top of bank i's area
  int bankBodyH() const;   // height of a bank's switch box
  int resetY() const;      // top of the RESET button
  int rowH() const;        // pitch of the field rows

  // Boot := the current byte of every bank.
  void Snapshot();
  // Every bank holds its factory value.
  bool AtDefaults() const;
  // Some bank differs from Boot: changes the game has not read yet.
  bool Pending() const;

  // The clickable regions in focus order: the wired switches bank by bank,
  // the field rows, then RESET, DEFAULTS and CLOSE. Built anew on each call.
  std::vector<Hit> Hits() const;
  // The index of the first hit containing (x, y), or -1.
  int At(int x, int y) const;

  // Writes a bank through Set and then tells Changed.
  void set(int bank, uint8_t v);
  // Performs the action of h.
  void Click(const Hit& h);
  // Focuses and clicks the hit under (x, y); false when there is none.
  bool ClickAt(int x, int y);
  // Clicks the focused hit, when there is one.
  void Activate();
  // Moves the focus by d places, wrapping; from no focus it goes to the first hit.
  void Move(int d);
  // Focuses the hit under (x, y); empty space keeps the focus.
  void Hover(int x, int y);
  // Restarts the machine and takes a new snapshot.
  void Reset();

  // The label naming the physical switches of field f, e.g. "SW IN1-1,2":
  // the bank's name, then the lowest and highest switch of the field's bits
  // ("-5", "-3,4" or "-1..4"). A field none of whose bits has a switch is
  // labelled with the bank's name alone.
  std::string switchRange(const Field& f) const;
  // The part of that label after the bank's name, written into buf.
  using SuffixBuf = std::array<char, 24>;
  std::string_view switchSuffix(const Field& f, SuffixBuf& buf) const;

  // Draws the whole screen into a 384 by 216 image.
  void Draw(video::Image& img) const;
  // Draws the screen's entry button at r: "DIP SWITCHES", with " *" when some
  // bank is off its factory value; dimmed while active (a game is running),
  // else outlined in the focus colour on hover.
  void DrawButton(video::Image& img, Rect r, bool hover, bool active) const;

  // Geometry of the hits, shared by Hits, At and Draw.
  int switchCount() const;                 // wired switch positions over all banks
  Rect switchRect(int bank, int p) const;  // switch position p (1 to 8) of a bank
  Rect fieldRect(int j) const;
  Rect buttonRect(int kind) const;  // kReset, kDefaults or kClose

  // The byte of a bank, 0xFF when Get is absent.
  uint8_t get(int bank) const { return Get ? Get(bank) : 0xFF; }
};

// A closed screen for table with nothing focused, Boot read through get.
Screen New(const Spec& table, Screen::GetFn get, Screen::SetFn set);

}  // namespace dipui
