#pragma once

// A small running machine the state and recording fuzz targets play what
// they read on: a session over ROMs whose two programs idle in place, and
// the checks every tick must pass.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "assets/roms.h"
#include "board/gfx.h"
#include "board/render.h"
#include "session/recording.h"
#include "session/session.h"
#include "video/image.h"

namespace fuzz {

// The ROM set identity the fuzzed files are made for.
inline constexpr uint64_t kRomSet = 0x5EED5EED5EED5EEDu;

// The ROM images: both programs a jump to itself.
inline const assets::Roms& IdleRoms() {
  static const std::unique_ptr<assets::Roms> roms = [] {
    auto images = std::make_unique<assets::Roms>();
    images->Main[0] = images->Sound[0] = 0x18;  // jr $
    images->Main[1] = images->Sound[1] = 0xFE;
    return images;
  }();
  return *roms;
}

// The session's host: every toast, said live or played back, must be one a
// recording can hold.
struct QuietHost final : session::Host {
  void Show(std::string_view text) override {
    if (text.size() > session::kMaxRecordedText) std::abort();
  }
  void Replaced() override {}
};

struct Machine {
  QuietHost Host;
  std::unique_ptr<session::Session> Session;
  std::unique_ptr<board::Gfx> Gfx = std::make_unique<board::Gfx>(IdleRoms());
  video::Image Raw{board::kScreenWidth, board::kScreenHeight};

  // A session with these options over the idle ROMs, for the fuzzed files'
  // ROM set; Session is empty when Create refused them, which must say why.
  explicit Machine(session::SessionOptions options = {}) {
    options.RomSet = kRomSet;
    auto created = session::Session::Create(IdleRoms(), std::move(options), Host);
    if (created) {
      Session = std::move(*created);
    } else if (created.error().Message.empty()) {
      std::abort();
    }
  }

  // The end of a tick: its sound must stay within full scale and its
  // picture must draw.
  void EndTick() {
    if (Session->RanFrames()) {
      for (float v : Session->Sound()) {
        if (!(v >= -1.0f && v <= 1.0f)) std::abort();
      }
    }
    board::Render(Session->Board(), *Gfx, Raw);
    Session->EndTick();
    (void)Session->EndRecordedTick();
  }

  // One tick of one frame with these inputs.
  void Frame(uint8_t in0, uint8_t in1, uint8_t in2) {
    Session->RunFrames(1, {in0, in1, in2});
    EndTick();
  }
};

}  // namespace fuzz
