/*
 * Translates between keys and their names through one table indexed by the enum's value. KeyName
 * reads it directly, and KeyByName searches it and then falls back to bare letters.
 */
#include "platform/input.h"

#include "common/ascii.h"

namespace platform {

namespace {

// The order must match Key entry for entry. Too few names would still compile, leaving empty views
// at the end, and a swapped pair would silently give two keys each other's name.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "KeyA",
    "KeyB",
    "KeyC",
    "KeyD",
    "KeyE",
    "KeyF",
    "KeyG",
    "KeyH",
    "KeyI",
    "KeyJ",
    "KeyK",
    "KeyL",
    "KeyM",
    "KeyN",
    "KeyO",
    "KeyP",
    "KeyQ",
    "KeyR",
    "KeyS",
    "KeyT",
    "KeyU",
    "KeyV",
    "KeyW",
    "KeyX",
    "KeyY",
    "KeyZ",
    "Digit0",
    "Digit1",
    "Digit2",
    "Digit3",
    "Digit4",
    "Digit5",
    "Digit6",
    "Digit7",
    "Digit8",
    "Digit9",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "ArrowLeft",
    "ArrowRight",
    "ArrowUp",
    "ArrowDown",
    "Enter",
    "Escape",
    "Backspace",
    "Tab",
    "Space",
    "Minus",
    "Equal",
    "BracketLeft",
    "BracketRight",
    "Backslash",
    "Semicolon",
    "Quote",
    "Backquote",
    "Comma",
    "Period",
    "Slash",
    "CapsLock",
    "ShiftLeft",
    "ShiftRight",
    "ControlLeft",
    "ControlRight",
    "AltLeft",
    "AltRight",
    "MetaLeft",
    "MetaRight",
    "Insert",
    "Delete",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Numpad0",
    "Numpad1",
    "Numpad2",
    "Numpad3",
    "Numpad4",
    "Numpad5",
    "Numpad6",
    "Numpad7",
    "Numpad8",
    "Numpad9",
    "NumpadAdd",
    "NumpadSubtract",
    "NumpadMultiply",
    "NumpadDivide",
    "NumpadDecimal",
    "NumpadEnter",
    "Pause",
};

}  // namespace

std::string_view KeyName(Key k) {
  int i = static_cast<int>(k);
  // A value outside the enum gives an empty name instead of a read past the table.
  return i >= 0 && i < kKeyCount ? kKeyNames[i] : std::string_view{};
}

std::optional<Key> KeyByName(std::string_view name) {
  for (int i = 0; i < kKeyCount; i++) {
    if (common::SameIgnoringCase(kKeyNames[i], name)) return static_cast<Key>(i);
  }
  // A bare letter: "Z" (or "z") is "KeyZ".
  const char letter = name.size() == 1 ? common::FoldCase(name[0]) : '\0';
  // Relies on kA to kZ being consecutive: "K" folds to 'k', 10 past 'a', and gives kK. A bare
  // digit such as "5" matches nothing and falls through to nullopt.
  if (letter >= 'a' && letter <= 'z') return static_cast<Key>(static_cast<int>(Key::kA) + (letter - 'a'));
  return std::nullopt;
}

}  // namespace platform
