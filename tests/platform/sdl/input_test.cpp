#include "platform/sdl/input.h"

#include <gtest/gtest.h>

namespace platform::sdl {
namespace {

SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event Down(SDL_Scancode sc, bool repeat = false) { return KeyEvent(SDL_KEYDOWN, sc, repeat); }
SDL_Event Up(SDL_Scancode sc) { return KeyEvent(SDL_KEYUP, sc); }

SDL_Event Mouse(Uint32 type, double x, double y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = int(x), e.motion.y = int(y), e.motion.which = which;
  } else {
    e.button.x = int(x), e.button.y = int(y), e.button.button = button, e.button.which = which;
  }
  return e;
}

const SurfaceFit kFit = SurfaceFit::Make(1152, 648, 1152, 648, {1152, 648});

TEST(ButtonLatch, DurationsFromEventsBetweenTicks) {
  // Each step is the events before one tick ('d' down, 'u' up, 'r' a
  // repeated down from the key's auto-repeat), then the duration seen.
  struct Case {
    const char* Name;
    std::vector<std::string> Steps;
    std::vector<int> Want;
  };
  const Case cases[] = {
      {"held", {"d", "", "", "u", ""}, {1, 2, 3, 0, 0}},
      {"tap between two ticks", {"du", ""}, {1, 0}},
      {"auto-repeat is no new press", {"d", "r", "rr", "u"}, {1, 2, 3, 0}},
      {"let go and pressed again between ticks", {"d", "", "ud", ""}, {1, 2, 1, 2}},
      {"release and tap", {"d", "udu", ""}, {1, 1, 0}},
      {"a stray up", {"u", ""}, {0, 0}},
  };
  for (const auto& c : cases) {
    Input in;
    std::vector<int> got;
    for (const auto& step : c.Steps) {
      for (char ev : step) {
        if (ev == 'd') in.Handle(Down(SDL_SCANCODE_Z));
        if (ev == 'r') in.Handle(Down(SDL_SCANCODE_Z, true));
        if (ev == 'u') in.Handle(Up(SDL_SCANCODE_Z));
      }
      in.BeginTick(kFit);
      got.push_back(in.KeyDuration(Key::kZ));
    }
    EXPECT_EQ(got, c.Want) << c.Name;
  }
}

// Every key of ours is at exactly one place on the keyboard; the places
// where a layout's name and the position part ways, or where two keys look
// alike, are where it is easy to slip.
TEST(Input, KeysByPositionAndOnlyOurs) {
  std::array<int, kKeyCount> places{};
  for (int sc = 0; sc < SDL_NUM_SCANCODES; sc++) {
    if (auto k = KeyAt(static_cast<SDL_Scancode>(sc))) places[static_cast<int>(*k)]++;
  }
  for (int i = 0; i < kKeyCount; i++) EXPECT_EQ(places[i], 1) << KeyName(Key(i));

  const std::pair<SDL_Scancode, Key> keys[] = {
      {SDL_SCANCODE_Z, Key::kZ},
      {SDL_SCANCODE_0, Key::kDigit0},
      {SDL_SCANCODE_5, Key::kDigit5},
      {SDL_SCANCODE_GRAVE, Key::kBackquote},
      {SDL_SCANCODE_APOSTROPHE, Key::kQuote},
      {SDL_SCANCODE_RETURN, Key::kEnter},
      {SDL_SCANCODE_KP_ENTER, Key::kNumpadEnter},
      {SDL_SCANCODE_KP_PERIOD, Key::kNumpadDecimal},
      {SDL_SCANCODE_KP_0, Key::kNumpad0},
      {SDL_SCANCODE_LEFT, Key::kArrowLeft},
      {SDL_SCANCODE_LCTRL, Key::kControlLeft},
      {SDL_SCANCODE_RCTRL, Key::kControlRight},
      {SDL_SCANCODE_LALT, Key::kAltLeft},
      {SDL_SCANCODE_LGUI, Key::kMetaLeft},
      {SDL_SCANCODE_BACKSPACE, Key::kBackspace},
      {SDL_SCANCODE_DELETE, Key::kDelete},
      {SDL_SCANCODE_F12, Key::kF12},
      {SDL_SCANCODE_PAUSE, Key::kPause},
  };
  for (auto [sc, k] : keys) {
    Input in;
    in.Handle(Down(sc));
    in.BeginTick(kFit);
    for (int i = 0; i < kKeyCount; i++) {
      EXPECT_EQ(in.KeyDuration(Key(i)), Key(i) == k ? 1 : 0) << SDL_GetScancodeName(sc) << " / " << KeyName(Key(i));
    }
  }
  // Keys a player has little reason to bind are not read.
  for (SDL_Scancode sc : {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_NUMLOCKCLEAR,
                          SDL_SCANCODE_F13, SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_APPLICATION}) {
    EXPECT_FALSE(KeyAt(sc).has_value()) << SDL_GetScancodeName(sc);
  }
}

TEST(Input, MouseButtonAndCursorOnTheSurface) {
  Input in;
  auto hidpi = SurfaceFit::Make(1152, 648, 2304, 1296, {2304, 1296});
  in.Handle(Mouse(SDL_MOUSEMOTION, 100, 50));
  in.BeginTick(hidpi);
  EXPECT_DOUBLE_EQ(in.Cursor().X, 200);
  EXPECT_DOUBLE_EQ(in.Cursor().Y, 100);
  EXPECT_EQ(in.MouseLeftDuration(), 0);

  // Right button: not read. Left: a press with its position.
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT));
  in.BeginTick(hidpi);
  EXPECT_EQ(in.MouseLeftDuration(), 0);
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 300, 200));
  in.BeginTick(hidpi);
  EXPECT_EQ(in.MouseLeftDuration(), 1);
  EXPECT_DOUBLE_EQ(in.Cursor().X, 600);
  in.BeginTick(hidpi);
  EXPECT_EQ(in.MouseLeftDuration(), 2);
  in.Handle(Mouse(SDL_MOUSEBUTTONUP, 300, 200));
  in.BeginTick(hidpi);
  EXPECT_EQ(in.MouseLeftDuration(), 0);

  // A click that SDL makes up from a touch is not a mouse click.
  in.Handle(Mouse(SDL_MOUSEMOTION, 1, 1, 0, SDL_TOUCH_MOUSEID));
  in.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  in.BeginTick(hidpi);
  EXPECT_EQ(in.MouseLeftDuration(), 0);
  EXPECT_DOUBLE_EQ(in.Cursor().X, 600);
}

// Wheel steps toward the user count up, away from them down, summed over the
// events between two ticks; a flipped wheel is turned back; for one tick only.
TEST(Input, WheelStepsOfATick) {
  Input in;
  auto fit = SurfaceFit::Make(960, 720, 960, 720, {320, 240});
  auto wheel = [&](int y, uint32_t direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = direction;
    in.Handle(e);
  };
  wheel(-1, SDL_MOUSEWHEEL_NORMAL);
  wheel(-2, SDL_MOUSEWHEEL_NORMAL);
  in.BeginTick(fit);
  EXPECT_EQ(in.WheelSteps(), 3);
  wheel(1, SDL_MOUSEWHEEL_NORMAL);
  wheel(1, SDL_MOUSEWHEEL_FLIPPED);
  in.BeginTick(fit);
  EXPECT_EQ(in.WheelSteps(), 0);
  wheel(1, SDL_MOUSEWHEEL_NORMAL);
  in.BeginTick(fit);
  EXPECT_EQ(in.WheelSteps(), -1);
  in.BeginTick(fit);
  EXPECT_EQ(in.WheelSteps(), 0);
}

TEST(Input, TouchesBegunShowForOneTick) {
  Input in;
  // The error screen's layout: a 320 by 240 surface three times enlarged.
  auto fit = SurfaceFit::Make(960, 720, 960, 720, {320, 240});
  for (auto [x, y] : {std::pair{0.5f, 0.25f}, {0.0f, 1.0f}}) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = x, e.tfinger.y = y;
    in.Handle(e);
  }
  SDL_Event moved{};
  moved.type = SDL_FINGERMOTION;  // only beginnings count
  in.Handle(moved);
  in.BeginTick(fit);
  ASSERT_EQ(in.TouchesBegun().size(), 2u);
  EXPECT_DOUBLE_EQ(in.TouchesBegun()[0].X, 160);
  EXPECT_DOUBLE_EQ(in.TouchesBegun()[0].Y, 60);
  EXPECT_DOUBLE_EQ(in.TouchesBegun()[1].X, 0);
  EXPECT_DOUBLE_EQ(in.TouchesBegun()[1].Y, 240);
  in.BeginTick(fit);
  EXPECT_TRUE(in.TouchesBegun().empty());
}

}  // namespace
}  // namespace platform::sdl
