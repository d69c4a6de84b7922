#pragma once
// A menu item's shortcut key as a plain record, which each window system maps to its own key
// codes.

#include <cstdint>

namespace win {

// Held together with the key; combine with |.
enum class Modifiers : std::uint8_t {
  None = 0,
  Shift = 1 << 0,
  Ctrl = 1 << 1,
  Alt = 1 << 2,
};

constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return static_cast<Modifiers>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}

constexpr bool Has(Modifiers set, Modifiers one) {
  return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(one)) != 0;
}

// The keys a shortcut may name. Letters and function keys each run without gaps, so a window
// system can map them by their distance from A and F1.
enum class Key : std::uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

struct Shortcut {
  Modifiers modifiers = Modifiers::None;
  Key key = Key::None;  // None: the item has no shortcut
  friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

}  // namespace win
