// Actions and device inputs by name, the options screen's key slots, and the
// "Bindings" and "Joysticks" values of settings.json read and written.

#include "controls/bindings.h"

#include <gtest/gtest.h>

#include <vector>

namespace controls {
namespace {

using platform::Key;

// Device GUIDs as 32 lowercase hex digits, the form in which Bindings keeps them. Some tests spell
// the same GUIDs in capitals to check that a lookup does not depend on case.
constexpr std::string_view kStick = "03000000c82d00000090000011010000";
constexpr std::string_view kPad = "030000005e0400008e02000014010000";

// Copies the keys out in slot order, so a comparison checks their number and order as well as
// their presence. The copy also outlives the Bindings it came from, which matters where a
// temporary is passed in.
std::vector<Key> KeysOf(const Bindings& b, Action a) {
  auto s = b.KeysOf(a).Span();
  return {s.begin(), s.end()};
}

TEST(Names, ActionsAndKeysGoBothWays) {
  // The cast relies on the actions being numbered from 0 to kActionCount - 1 without gaps. An
  // action added without a name, or with one already taken, fails to come back as itself here.
  for (int i = 0; i < kActionCount; i++) {
    const auto a = static_cast<Action>(i);
    EXPECT_EQ(ActionByName(ActionName(a)), a) << ActionName(a);
  }
  EXPECT_EQ(ActionName(Action::kDipScreen), "DipScreen");
  EXPECT_EQ(ActionName(Action::kDebugger), "Debugger");
  // Names from settings.json may be in any case, while ActionName gives one fixed spelling.
  EXPECT_EQ(ActionByName("fastFORWARD"), Action::kFastForward);
  EXPECT_EQ(ActionByName("Quit"), std::nullopt);
  EXPECT_EQ(ActionByName(""), std::nullopt);

  for (int i = 0; i < platform::kKeyCount; i++) {
    const auto k = static_cast<Key>(i);
    EXPECT_EQ(platform::KeyByName(platform::KeyName(k)), k) << platform::KeyName(k);
  }
  // Besides its full name a letter key may be given as the bare letter, in either case. A digit
  // has no such short form, so "1" is no key while "Digit0" is. A name must match as a whole:
  // "KeyAA" is not read as KeyA with something left over.
  const std::pair<std::string_view, std::optional<Key>> names[] = {
      {"KeyA", Key::kA},
      {"Z", Key::kZ},
      {"K", Key::kK},
      {"Digit0", Key::kDigit0},
      {"ArrowLeft", Key::kArrowLeft},
      {"Numpad7", Key::kNumpad7},
      {"NumpadEnter", Key::kNumpadEnter},
      {"Quote", Key::kQuote},
      {"MetaRight", Key::kMetaRight},
      {"F12", Key::kF12},
      {"Pause", Key::kPause},
      {"z", Key::kZ},
      {"keya", Key::kA},
      {"space", Key::kSpace},
      {"ARROWLEFT", Key::kArrowLeft},
      {"f1", Key::kF1},
      {"numpadenter", Key::kNumpadEnter},
      {"1", std::nullopt},
      {"KeyAA", std::nullopt},
      {"Digit", std::nullopt},
      {"F13", std::nullopt},
      {"", std::nullopt},
  };
  for (auto [name, want] : names) EXPECT_EQ(platform::KeyByName(name), want) << name;
  // The short form is for reading. A key read as "Z" is named "KeyZ" from then on, so what is
  // written back has one spelling.
  EXPECT_EQ(platform::KeyName(Key::kZ), "KeyZ");
}

TEST(JoyInputText, FormatAndParse) {
  // The third member depends on the kind: 0 for a button, the sign of the direction for an axis
  // and one direction bit for a hat. So "Axis3-" is {kAxis, 3, -1}.
  const std::pair<std::string_view, JoyInput> good[] = {
      {"Button0", {JoyKind::kButton, 0, 0}},
      {"Button17", {JoyKind::kButton, 17, 0}},
      {"Axis0+", {JoyKind::kAxis, 0, 1}},
      {"Axis3-", {JoyKind::kAxis, 3, -1}},
      {"Hat0Up", {JoyKind::kHat, 0, platform::kHatUp}},
      {"Hat1Right", {JoyKind::kHat, 1, platform::kHatRight}},
      {"Hat0Down", {JoyKind::kHat, 0, platform::kHatDown}},
      {"Hat2Left", {JoyKind::kHat, 2, platform::kHatLeft}},
      {"Button255", {JoyKind::kButton, 255, 0}},
  };
  // Checked both ways, so that an input has one text and reading then writing a settings file
  // leaves it unchanged.
  for (auto [text, in] : good) {
    EXPECT_EQ(ParseJoyInput(text), in) << text;
    EXPECT_EQ(Format(in), text);
  }
  // Unlike action and key names, these are case-sensitive. Numbers run to 255 without leading
  // zeros, since "Button01" would not be written back as it was read. The last entry is too large
  // for a 32-bit int and must be refused, not wrapped to some valid button. A hat binding is a
  // single direction, so "Hat0UpLeft" is refused too.
  for (std::string_view bad :
       {"", "Button", "button0", "Button-1", "Button01", "Button256", "Button1x", "Axis0", "Axis0*", "Axis+", "Axis0+-",
        "Hat0", "Hat0up", "Hat0UpLeft", "HatUp", "Key0", "Button99999999999"}) {
    EXPECT_EQ(ParseJoyInput(bad), std::nullopt) << bad;
  }
}

TEST(Bindings, TheOptionsScreenEditsTwoSlots) {
  struct Case {
    const char* Name;
    // Qualified because the member has the same name as its type.
    controls::Action Action;
    int Slot;
    std::optional<platform::Key> Key;
    std::vector<platform::Key> Want;
  };
  // Fire starts with Z, Space and left Control, one key more than the screen has slots. Any edit
  // that takes effect cuts the list to two: A in slot 0 gives A and Space. Putting Z in slot 1
  // replaces Space and takes Z out of slot 0, and the gap closes, so Z alone is left. Refused
  // edits leave the list as it was.
  const Case cases[] = {
      {"Fire's first slot: its third key goes", Action::kFire, 0, Key::kA, {Key::kA, Key::kSpace}},
      {"Fire's second slot cleared", Action::kFire, 1, std::nullopt, {Key::kZ}},
      {"a key in the other slot moves", Action::kFire, 1, Key::kZ, {Key::kZ}},
      {"a second key for Coin", Action::kCoin, 1, Key::kC, {Key::kDigit5, Key::kC}},
      {"Coin's only key cleared", Action::kCoin, 0, std::nullopt, {}},
      {"a slot past the second changes nothing", Action::kCoin, 2, Key::kC, {Key::kDigit5}},
      {"Escape is never bound", Action::kCoin, 0, Key::kEscape, {Key::kDigit5}},
      {"nor is it to Options", Action::kOptions, 1, Key::kEscape, {Key::kF1}},
      {"F1 is not bound to another command", Action::kPause, 1, Key::kF1, {Key::kF10}},
      {"a second key for Options", Action::kOptions, 1, Key::kO, {Key::kF1, Key::kO}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the edit starts from the default keys.
    Bindings b;
    b.SetKey(c.Action, c.Slot, c.Key);
    EXPECT_EQ(KeysOf(b, c.Action), c.Want) << c.Name;
  }
}

TEST(Bindings, DefaultsAreTheProgramsKeys) {
  const Bindings b = DefaultBindings();
  // The other tests start from a default-constructed Bindings and count on it holding these
  // defaults.
  EXPECT_EQ(b, Bindings{});
  EXPECT_EQ(KeysOf(b, Action::kFire), (std::vector<Key>{Key::kZ, Key::kSpace, Key::kControlLeft}));
  EXPECT_EQ(KeysOf(b, Action::kBomb), (std::vector<Key>{Key::kX, Key::kAltLeft}));
  EXPECT_EQ(KeysOf(b, Action::kOptions), std::vector<Key>{Key::kF1});
  EXPECT_EQ(KeysOf(b, Action::kScreenshot), std::vector<Key>{Key::kF12});
  EXPECT_EQ(KeysOf(b, Action::kDebugger), std::vector<Key>{Key::kPause});
  EXPECT_TRUE(b.Joysticks.empty());
  // The encoders write differences from the defaults, so untouched bindings give an empty value.
  EXPECT_TRUE(EncodeKeys(b).empty());
  EXPECT_TRUE(EncodeJoysticks(b).empty());
}

TEST(Bindings, KeysFromJson) {
  struct Case {
    const char* Name;
    const char* Json;
    controls::Action Action;
    std::vector<Key> Want;
  };
  // Two outcomes are easily confused. An empty list is a choice and unbinds the action, but a list
  // in which no entry is usable counts as a mistake and keeps the defaults. Unusable entries are
  // dropped before the limit of three is applied, so "Bad" takes no place and KeyC still gets in
  // while KeyD does not.
  const Case cases[] = {
      {"a list replaces the defaults", R"({"Fire": ["KeyA"]})", Action::kFire, {Key::kA}},
      {"an empty list unbinds", R"({"Fire": []})", Action::kFire, {}},
      {"action names ignore case", R"({"fIRE": ["KeyA", "KeyB"]})", Action::kFire, {Key::kA, Key::kB}},
      {"unknown keys and non-strings skipped", R"({"Fire": ["Nope", 3, null, "KeyB"]})", Action::kFire, {Key::kB}},
      {"the first three known keys",
       R"({"Fire": ["KeyA", "Bad", "KeyB", "KeyC", "KeyD"]})",
       Action::kFire,
       {Key::kA, Key::kB, Key::kC}},
      {"repeats count once", R"({"Fire": ["KeyA", "KeyA", "KeyB"]})", Action::kFire, {Key::kA, Key::kB}},
      {"nothing known keeps the defaults", R"({"Coin": ["Nope"]})", Action::kCoin, {Key::kDigit5}},
      {"not a list keeps the defaults", R"({"Coin": "KeyC"})", Action::kCoin, {Key::kDigit5}},
      {"unknown actions do not stop the rest", R"({"Jump": ["KeyJ"], "Coin": ["KeyC"]})", Action::kCoin, {Key::kC}},
      {"the last of two lists", R"({"Coin": ["KeyC"], "coin": ["KeyV"]})", Action::kCoin, {Key::kV}},
      {"the bare letters of old command lines", R"({"Coin": ["C"]})", Action::kCoin, {Key::kC}},
      {"key names ignore case", R"({"Fire": ["keya", "SPACE", "b"]})", Action::kFire, {Key::kA, Key::kSpace, Key::kB}},
      {"Escape is skipped", R"({"Fire": ["Escape", "KeyA"]})", Action::kFire, {Key::kA}},
      {"Escape alone keeps the defaults", R"({"Options": ["escape"]})", Action::kOptions, {Key::kF1}},
      {"F1 is skipped but for Options", R"({"Pause": ["F1", "KeyP"]})", Action::kPause, {Key::kP}},
      {"Options with a key of its own", R"({"Options": ["KeyO", "F1"]})", Action::kOptions, {Key::kO, Key::kF1}},
      {"Options unbound: F1 still opens the screen", R"({"Options": []})", Action::kOptions, {}},
      {"Debugger on another key", R"({"debugger": ["F8"]})", Action::kDebugger, {Key::kF8}},
      {"a file from before Debugger keeps Pause on it", R"({"Pacing": ["F6"]})", Action::kDebugger, {Key::kPause}},
      {"Pause bound to another command", R"({"Pause": ["Pause"]})", Action::kPause, {Key::kPause}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bindings b;
    // Decoding changes a Bindings that already holds the defaults, so actions the JSON does not
    // mention keep their keys.
    DecodeKeys(files::Json::parse(c.Json), b);
    EXPECT_EQ(KeysOf(b, c.Action), c.Want);
    // The others keep their defaults, and what was read reads back the same.
    EXPECT_EQ(KeysOf(b, Action::kStart1), std::vector<Key>{Key::kDigit1});
    // EncodeKeys leaves out what equals the defaults, so its output has to be decoded onto fresh
    // defaults to rebuild the same bindings. This also covers the unbound cases, whose empty lists
    // must be written and not left out.
    Bindings again;
    DecodeKeys(EncodeKeys(b), again);
    EXPECT_EQ(again, b);
  }
  // A value of the wrong type is ignored as a whole, without an exception.
  for (const char* notObject : {"[]", "3", "\"Fire\"", "null"}) {
    Bindings b;
    DecodeKeys(files::Json::parse(notObject), b);
    EXPECT_EQ(b, Bindings{}) << notObject;
  }
}

TEST(Bindings, KeysToJsonOnlyWhereTheyDiffer) {
  Bindings b;
  b.SetKey(Action::kFire, 1, std::nullopt);
  // Emptied directly, as an unbound action. It must come out as "[]", because an omitted Coin
  // would be read back as its default, Digit5.
  b.KeysOf(Action::kCoin) = {};
  b.SetKey(Action::kLeft, 1, Key::kA);
  // The order of the text is not that of the edits: Left was changed last and comes first.
  EXPECT_EQ(EncodeKeys(b).dump(), R"({"Left":["ArrowLeft","KeyA"],"Fire":["KeyZ"],"Coin":[]})");
}

TEST(Bindings, JoysticksFromAndToJson) {
  // Each entry tries one way to be wrong. The stick has three good inputs, one of them under a
  // lowercase action name, beside an unknown action, an input without a number and a value that is
  // not a string. Then come two keys that are no GUIDs, the second for its G, an empty entry, a
  // GUID in capitals and an entry that is not an object.
  const std::string json = R"({")" + std::string(kStick) + R"(": {"Fire": "Button0", "left": "Axis0-", "Up": "Hat0Up",
                                   "Jump": "Button1", "Bomb": "Button", "Coin": 5},
      "not-a-guid": {"Fire": "Button2"},
      "0300000000000000000000000000000G": {"Fire": "Button2"},
      ")" + std::string(kPad) +
                           R"(": {},
      "03000000C82D00000090000011010001": {"Start1": "Button9"},
      "03000000c82d00000090000011010002": "Button1"})";
  Bindings b;
  DecodeJoysticks(files::Json::parse(json), b);
  // The stick and the GUID in capitals remain. An assertion, since Joysticks[1] is read below.
  ASSERT_EQ(b.Joysticks.size(), 2u);
  const DeviceBindings* stick = b.Device(kStick);
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->Inputs[int(Action::kFire)], (JoyInput{JoyKind::kButton, 0, 0}));
  EXPECT_EQ(stick->Inputs[int(Action::kLeft)], (JoyInput{JoyKind::kAxis, 0, -1}));
  EXPECT_EQ(stick->Inputs[int(Action::kUp)], (JoyInput{JoyKind::kHat, 0, platform::kHatUp}));
  EXPECT_EQ(stick->Inputs[int(Action::kBomb)], std::nullopt);
  EXPECT_EQ(stick->Inputs[int(Action::kCoin)], std::nullopt);
  EXPECT_EQ(b.Device(kPad), nullptr) << "an empty entry would leave the pad dead";
  // GUIDs are kept in lowercase and found in any case.
  EXPECT_EQ(b.Joysticks[1].Guid, "03000000c82d00000090000011010001");
  EXPECT_NE(b.Device("03000000C82D00000090000011010001"), nullptr);
  EXPECT_EQ(b.Device("03000000c82d00000090000011010002"), nullptr);
  EXPECT_EQ(KeysOf(b, Action::kFire), KeysOf(Bindings{}, Action::kFire)) << "the keys are another value's";

  EXPECT_EQ(
      EncodeJoysticks(b).dump(),
      R"({")" + std::string(kStick) +
          R"(":{"Left":"Axis0-","Up":"Hat0Up","Fire":"Button0"},"03000000c82d00000090000011010001":{"Start1":"Button9"}})");
  // Holds only because the stick's unreadable inputs were dropped on reading and left no trace in
  // b.
  Bindings again;
  DecodeJoysticks(EncodeJoysticks(b), again);
  EXPECT_EQ(again, b);

  // A later entry for a device replaces its bindings; forgetting a device
  // leaves the others.
  DecodeJoysticks(files::Json::parse(R"({")" + std::string(kStick) + R"(": {"Bomb": "Button3"}})"), b);
  // Fire was Button0 in the first JSON. The new entry does not mention it, so it is gone: entries
  // are replaced, not merged.
  EXPECT_EQ(b.Device(kStick)->Inputs[int(Action::kFire)], std::nullopt);
  EXPECT_EQ(b.Device(kStick)->Inputs[int(Action::kBomb)], (JoyInput{JoyKind::kButton, 3, 0}));
  b.RemoveDevice("03000000C82D00000090000011010000");
  EXPECT_EQ(b.Device(kStick), nullptr);
  EXPECT_EQ(b.Joysticks.size(), 1u);

  // A later entry of nothing readable forgets the device, as an empty one does.
  DecodeJoysticks(files::Json::parse(R"({"03000000c82d00000090000011010001": {"Jump": "Button1"}})"), b);
  EXPECT_TRUE(b.Joysticks.empty());
}

TEST(Bindings, ClearingADevicesLastInputForgetsIt) {
  Bindings b;
  b.DeviceOrAdd(kPad).Inputs[int(Action::kFire)] = JoyInput{JoyKind::kButton, 0, 0};
  // The second DeviceOrAdd finds the entry made by the first, so both inputs belong to one device.
  b.DeviceOrAdd(kPad).Inputs[int(Action::kBomb)] = JoyInput{JoyKind::kButton, 1, 0};
  // Kept to show that the two failing calls below add no entry, not even an empty one for the
  // stick.
  const Bindings before = b;
  EXPECT_FALSE(b.ClearInput(kPad, Action::kCoin)) << "an empty cell";
  EXPECT_FALSE(b.ClearInput(kStick, Action::kFire)) << "a device without bindings";
  EXPECT_EQ(b, before) << "nothing made on the way";
  // True means that an input was removed. Bomb is still bound, so the device stays.
  EXPECT_TRUE(b.ClearInput("030000005E0400008E02000014010000", Action::kFire));
  ASSERT_NE(b.Device(kPad), nullptr);
  EXPECT_EQ(b.Device(kPad)->Inputs[int(Action::kBomb)], (JoyInput{JoyKind::kButton, 1, 0}));
  // This was the last input. The entry goes with it, since a device with an entry but no inputs
  // would do nothing at all.
  EXPECT_TRUE(b.ClearInput(kPad, Action::kBomb));
  EXPECT_TRUE(b.Joysticks.empty()) << "the pad is read the standard way again";
}

}  // namespace
}  // namespace controls
