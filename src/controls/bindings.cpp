/*
 * Turns key and joystick bindings into settings JSON and back, edits them, and tests whether a
 * bound device input is pressed. Names tie the two forms together: actions go through one table
 * indexed by the enum, and device inputs go through Format and ParseJoyInput, which accept and
 * produce the same spellings. Decoding writes over a Bindings the caller already holds, so what
 * the JSON does not mention keeps its earlier value. Entries that make no sense are skipped one by
 * one rather than failing the whole read. Nothing here locks, so callers sharing a Bindings
 * between threads must do so themselves.
 */
#include "controls/bindings.h"

#include <algorithm>
#include <charconv>

#include "common/ascii.h"

namespace controls {

namespace {

using platform::Key;

// Indexed by the value of Action, so the order must follow the enum exactly. A name too few would
// still compile and leave an empty string at the end. The names are also the keys in the JSON:
// after a rename, entries saved under the old name are skipped on reading.
constexpr std::array<std::string_view, kActionCount> kActionNames = {
    "Left",     "Right",        "Up",        "Down",      "Fire",      "Bomb",   "Coin",       "Start1",
    "Start2",   "Service",      "View",      "Plus",      "DipScreen", "Reset",  "Fullscreen", "Options",
    "Pause",    "FrameAdvance", "SaveState", "LoadState", "SlotDown",  "SlotUp", "Rewind",     "FastForward",
    "RunAhead", "Screenshot",   "Recording", "Pacing",    "Debugger",
};

struct HatName {
  int Bit;
  std::string_view Name;
};
// Read both ways: Format looks up the name of a bit, ParseJoyInput the bit of a name.
constexpr HatName kHatNames[] = {
    {platform::kHatUp, "Up"},
    {platform::kHatRight, "Right"},
    {platform::kHatDown, "Down"},
    {platform::kHatLeft, "Left"},
};

// An index as Format writes it: decimal digits without a leading zero (but
// "0"), at most 255. Returns the index and the rest of the text.
std::optional<std::pair<int, std::string_view>> Index(std::string_view text) {
  // Stopping at four digits keeps the value far inside an int, so from_chars cannot overflow and
  // its result needs no check. "1234567" is read as 1234 and refused below for being over 255,
  // while "12+" gives 12 and leaves "+".
  size_t n = 0;
  while (n < text.size() && n < 4 && text[n] >= '0' && text[n] <= '9') n++;
  // "0" passes but "00" and "03" do not, so an index has a single spelling.
  if (n == 0 || (n > 1 && text[0] == '0')) return std::nullopt;
  int value = 0;
  std::from_chars(text.data(), text.data() + n, value);
  if (value > 255) return std::nullopt;
  return std::pair{value, text.substr(n)};
}

bool HexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string_view ActionName(Action a) {
  const int i = static_cast<int>(a);
  // A value outside the enum gives an empty name instead of reading past the table.
  return i >= 0 && i < kActionCount ? kActionNames[i] : std::string_view{};
}

std::optional<Action> ActionByName(std::string_view name) {
  for (int i = 0; i < kActionCount; i++) {
    if (common::SameIgnoringCase(kActionNames[i], name)) return static_cast<Action>(i);
  }
  return std::nullopt;
}

bool JoyInput::On(const platform::Joystick& j) const {
  if (Index < 0) return false;
  const auto i = static_cast<size_t>(Index);
  switch (Kind) {
    case JoyKind::kButton:
      return i < j.Buttons.size() && j.Buttons[i];
    case JoyKind::kAxis:
      // An axis resting at exactly the threshold is not pressed, in either direction.
      return i < j.Axes.size() && (Direction > 0 ? j.Axes[i] > kAxisThreshold : j.Axes[i] < -kAxisThreshold);
    case JoyKind::kHat:
      // A bit test, not equality: with the up and right bits both set, an input bound to either
      // one is on.
      return i < j.Hats.size() && (j.Hats[i] & Direction) != 0;
  }
  return false;
}

std::string_view Format(const JoyInput& in, InputText& buffer) {
  static constexpr std::string_view kKinds[] = {"Button", "Axis", "Hat"};
  std::string_view tail;
  if (in.Kind == JoyKind::kAxis) tail = in.Direction > 0 ? "+" : "-";
  if (in.Kind == JoyKind::kHat) {
    // The direction has to equal a single table entry. Two bits combined match none, and the text
    // is empty.
    const auto* h = std::ranges::find(kHatNames, in.Direction, &HatName::Bit);
    if (h == std::end(kHatNames)) return {};
    tail = h->Name;
  }
  const std::string_view kind = kKinds[static_cast<int>(in.Kind)];
  char* const end = buffer.data() + buffer.size();
  char* out = std::ranges::copy(kind, buffer.data()).out;
  // Room for the tail is held back from the number. Even the longest case, "Hat", an 11-character
  // negative int and "Right", takes 19 of the 24 characters, so to_chars does not run out of
  // space.
  out = std::to_chars(out, end - tail.size(), in.Index).ptr;
  out = std::ranges::copy(tail, out).out;
  return {buffer.data(), static_cast<size_t>(out - buffer.data())};
}

std::string Format(const JoyInput& in) {
  InputText buffer;
  // The string copies the text out before the local buffer the view points into is gone.
  return std::string(Format(in, buffer));
}

std::optional<JoyInput> ParseJoyInput(std::string_view text) {
  // Gives the index after the prefix and whatever follows it, for each kind to judge: a button
  // allows nothing more, an axis needs exactly one sign, a hat needs a direction name. Letter case
  // counts here, unlike in action names.
  auto after = [&text](std::string_view prefix) -> std::optional<std::pair<int, std::string_view>> {
    if (!text.starts_with(prefix)) return std::nullopt;
    return Index(text.substr(prefix.size()));
  };
  if (auto b = after("Button"); b && b->second.empty()) return JoyInput{JoyKind::kButton, b->first, 0};
  if (auto a = after("Axis"); a && (a->second == "+" || a->second == "-")) {
    return JoyInput{JoyKind::kAxis, a->first, a->second == "+" ? 1 : -1};
  }
  if (auto h = after("Hat")) {
    for (const HatName& name : kHatNames) {
      if (h->second == name.Name) return JoyInput{JoyKind::kHat, h->first, name.Bit};
    }
  }
  return std::nullopt;
}

bool Bindable(Action a, Key k) { return k != kQuitKey && (k != kOptionsKey || a == Action::kOptions); }

bool DeviceBindings::Empty() const {
  return std::ranges::none_of(Inputs, [](const std::optional<JoyInput>& in) { return in.has_value(); });
}

bool KeyList::Has(Key k) const { return std::find(Keys.begin(), Keys.begin() + Count, k) != Keys.begin() + Count; }

bool KeyList::Add(Key k) {
  if (Count >= kMaxKeys || Has(k)) return false;
  Keys[Count++] = k;
  return true;
}

// Compares only the first Count keys of each, in order, so Z then Space differs from Space then Z.
bool operator==(const KeyList& a, const KeyList& b) { return std::ranges::equal(a.Span(), b.Span()); }

void Bindings::SetKey(Action a, int slot, std::optional<Key> k) {
  if (slot < 0 || slot > 1 || (k && !Bindable(a, *k))) return;
  const KeyList old = KeysOf(a);
  std::array<std::optional<Key>, 2> slots{};
  // A third key is dropped by any accepted edit: Fire's Z, Space, Left Control with slot 0 set to
  // X becomes X, Space.
  for (int i = 0; i < 2 && i < old.Count; i++) slots[i] = old.Keys[i];
  // With Z and Space held, putting Space in slot 0 empties slot 1, which leaves Space alone.
  if (k && slots[1 - slot] == k) slots[1 - slot].reset();
  slots[slot] = k;
  // Rebuilding through Add closes gaps: clearing slot 0 moves the second key into it, and a key
  // set in slot 1 of an unbound action ends up in slot 0.
  KeyList now;
  for (const auto& s : slots) {
    if (s) now.Add(*s);
  }
  KeysOf(a) = now;
}

// The pointer leads into the Joysticks vector, so adding or removing a device can leave it
// dangling.
const DeviceBindings* Bindings::Device(std::string_view guid) const {
  for (const DeviceBindings& d : Joysticks) {
    if (common::SameIgnoringCase(d.Guid, guid)) return &d;
  }
  return nullptr;
}

// As with Device, the reference holds only until the vector next changes.
DeviceBindings& Bindings::DeviceOrAdd(std::string_view guid) {
  for (DeviceBindings& d : Joysticks) {
    if (common::SameIgnoringCase(d.Guid, guid)) return d;
  }
  return Joysticks.emplace_back(DeviceBindings{.Guid = common::FoldCase(guid)});
}

void Bindings::RemoveDevice(std::string_view guid) {
  std::erase_if(Joysticks, [guid](const DeviceBindings& d) { return common::SameIgnoringCase(d.Guid, guid); });
}

bool Bindings::ClearInput(std::string_view guid, Action a) {
  const auto found = std::ranges::find_if(
      Joysticks, [guid](const DeviceBindings& d) { return common::SameIgnoringCase(d.Guid, guid); });
  if (found == Joysticks.end() || !found->Inputs[static_cast<int>(a)]) return false;
  found->Inputs[static_cast<int>(a)].reset();
  // Keeps the rule that a listed device has at least one input. The erase invalidates found, so it
  // comes last.
  if (found->Empty()) Joysticks.erase(found);
  return true;
}

std::array<KeyList, kActionCount> DefaultKeys() {
  struct Default {
    Action A;
    std::initializer_list<Key> Keys;
  };
  const Default defaults[] = {
      {Action::kLeft, {Key::kArrowLeft}},
      {Action::kRight, {Key::kArrowRight}},
      {Action::kUp, {Key::kArrowUp}},
      {Action::kDown, {Key::kArrowDown}},
      {Action::kFire, {Key::kZ, Key::kSpace, Key::kControlLeft}},
      {Action::kBomb, {Key::kX, Key::kAltLeft}},
      {Action::kCoin, {Key::kDigit5}},
      {Action::kStart1, {Key::kDigit1}},
      {Action::kStart2, {Key::kDigit2}},
      {Action::kService, {Key::kDigit6}},
      {Action::kView, {Key::kL}},
      {Action::kPlus, {Key::kP}},
      {Action::kDipScreen, {Key::kTab}},
      {Action::kReset, {Key::kF3}},
      {Action::kFullscreen, {Key::kF11}},
      {Action::kOptions, {Key::kF1}},
      {Action::kPause, {Key::kF10}},
      {Action::kFrameAdvance, {Key::kK}},
      {Action::kSaveState, {Key::kF2}},
      {Action::kLoadState, {Key::kF4}},
      {Action::kSlotDown, {Key::kF6}},
      {Action::kSlotUp, {Key::kF7}},
      {Action::kRewind, {Key::kBackspace}},
      {Action::kFastForward, {Key::kBackquote}},
      {Action::kRunAhead, {Key::kF8}},
      {Action::kScreenshot, {Key::kF12}},
      {Action::kRecording, {Key::kF9}},
      {Action::kPacing, {Key::kF5}},
      {Action::kDebugger, {Key::kPause}},
  };
  std::array<KeyList, kActionCount> keys{};
  for (const Default& d : defaults) {
    // The result of Add is ignored, so a fourth key for an action would vanish silently; Fire
    // already has three. Bindable is not asked either, so the table itself must respect the fixed
    // keys.
    for (Key k : d.Keys) keys[static_cast<int>(d.A)].Add(k);
  }
  return keys;
}

Bindings DefaultBindings() { return Bindings{}; }

bool IsGuid(std::string_view text) { return text.size() == 32 && std::ranges::all_of(text, HexDigit); }

files::Json EncodeKeys(const Bindings& b) {
  const std::array<KeyList, kActionCount> defaults = DefaultKeys();
  files::Json doc = files::Json::object();
  for (int i = 0; i < kActionCount; i++) {
    // Only differences are written. An unbound action differs from its default, which has at least
    // one key, and so is saved as an empty list.
    if (b.Keys[i] == defaults[i]) continue;
    files::Json list = files::Json::array();
    for (Key k : b.Keys[i].Span()) list.push_back(platform::KeyName(k));
    doc[std::string(kActionNames[i])] = std::move(list);
  }
  return doc;
}

void DecodeKeys(const files::Json& value, Bindings& b) {
  if (!value.is_object()) return;
  for (const auto& [name, list] : value.items()) {
    const std::optional<Action> a = ActionByName(name);
    if (!a || !list.is_array()) continue;
    // Collected apart from b, so that a list refused below leaves the action's present keys
    // untouched.
    KeyList keys;
    for (const files::Json& item : list) {
      if (!item.is_string()) continue;
      const std::optional<Key> k = platform::KeyByName(item.get_ref<const std::string&>());
      if (k && Bindable(*a, *k)) keys.Add(*k);
    }
    // A list of nothing known is a mistake, not a wish to unbind.
    if (keys.Count == 0 && !list.empty()) continue;
    // An empty list arrives here with no keys and unbinds the action.
    b.KeysOf(*a) = keys;
  }
}

files::Json EncodeJoysticks(const Bindings& b) {
  files::Json doc = files::Json::object();
  for (const DeviceBindings& d : b.Joysticks) {
    files::Json inputs = files::Json::object();
    for (int i = 0; i < kActionCount; i++) {
      if (d.Inputs[i]) inputs[std::string(kActionNames[i])] = Format(*d.Inputs[i]);
    }
    doc[d.Guid] = std::move(inputs);
  }
  return doc;
}

void DecodeJoysticks(const files::Json& value, Bindings& b) {
  if (!value.is_object()) return;
  for (const auto& [guid, inputs] : value.items()) {
    if (!IsGuid(guid) || !inputs.is_object()) continue;
    DeviceBindings read;
    for (const auto& [name, text] : inputs.items()) {
      const std::optional<Action> a = ActionByName(name);
      if (!a || !text.is_string()) continue;
      // Two names differing only in case, such as "fire" and "Fire", reach the same action, and
      // the one read later wins.
      if (auto in = ParseJoyInput(text.get_ref<const std::string&>())) read.Inputs[static_cast<int>(*a)] = *in;
    }
    // An entry of nothing would leave the device dead, a standard pad too:
    // the device is read as if it were not listed.
    if (read.Empty()) {
      b.RemoveDevice(guid);
    } else {
      // Only the inputs are copied, since read has no GUID of its own. Inputs the device had
      // before and the entry does not name are lost.
      b.DeviceOrAdd(guid).Inputs = read.Inputs;
    }
  }
}

}  // namespace controls
