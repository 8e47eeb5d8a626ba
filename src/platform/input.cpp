#include "platform/input.h"

namespace platform {

namespace {

constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "Digit1", "Digit2", "Digit5",      "Digit6",  "ArrowLeft", "ArrowRight", "ArrowUp",   "ArrowDown",  "Z",
    "X",      "Space",  "ControlLeft", "AltLeft", "Enter",     "Tab",        "Escape",    "F3",         "F11",
    "L",      "P",      "F1",          "F2",      "F4",        "F5",         "F6",        "F7",         "F8",
    "F9",     "F10",    "F12",         "K",       "Backquote", "Backspace",  "ShiftLeft", "ShiftRight",
};

}  // namespace

std::string_view KeyName(Key k) {
  int i = static_cast<int>(k);
  return i >= 0 && i < kKeyCount ? kKeyNames[i] : std::string_view{};
}

std::optional<Key> KeyByName(std::string_view name) {
  // The letter keys also by their KeyboardEvent.code names ("KeyZ").
  if (name.size() == 4 && name.starts_with("Key") && name[3] >= 'A' && name[3] <= 'Z') name.remove_prefix(3);
  for (int i = 0; i < kKeyCount; i++) {
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  }
  return std::nullopt;
}

}  // namespace platform
