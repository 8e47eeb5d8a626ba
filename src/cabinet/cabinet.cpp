#include "cabinet/cabinet.h"

#include <chrono>

#include "cabinet/romsearch.h"
#include "cabinet/settings.h"
#include "dipui/table.h"

namespace cabinet {

namespace {

// One board frame stands for 0.0165 s of machine time but runs once per 1/60 s
// tick; at this rate the mixer makes one tick's worth of samples per frame.
constexpr double kBoardFramesPerSecond = 60.60606060606061;

}  // namespace

std::expected<std::unique_ptr<Cabinet>, platform::Error> New(std::vector<std::string> zipPaths, bool classic, bool plus,
                                                             Devices dev) {
  auto loaded = zipPaths.empty() ? LoadFound(FindROMs()) : LoadNamed(zipPaths);
  if (!loaded) return std::unexpected(platform::Error{loaded.error()});

  auto c = std::make_unique<Cabinet>();
  c->in = &dev.input;
  c->win = &dev.window;

  auto ctx = dev.audio.NewContext(kOutputRate);
  if (!ctx) return std::unexpected(ctx.error());
  c->audioCtx = std::move(*ctx);
  const int rate = c->audioCtx->SampleRate();

  c->b = std::make_unique<board::Board>(*loaded);
  c->b->SetRate(static_cast<int>(kBoardFramesPerSecond * rate / 60));

  const settings s = loadSettings();
  if (classic) {
    c->view = 1;
    c->plus = false;
  } else if (plus) {
    c->view = 0;
    c->plus = true;
  } else {
    c->view = s.View;
    c->plus = s.Plus;
  }
  if (s.DSW1) c->b->Dsw1 = static_cast<uint8_t>(*s.DSW1);
  if (s.DSW2) c->b->Dsw2 = static_cast<uint8_t>(*s.DSW2);

  c->gfx = std::make_unique<board::Gfx>(*loaded);
  c->tr = std::make_unique<stats::Tracker>();
  c->ring = std::make_unique<cabinet::ring>(static_cast<size_t>(rate / 2));
  // A frame's sound is about 800 stereo frames; room for a few keeps the
  // hand-off from ever growing the buffer.
  c->samples.reserve(8192);

  c->dip.emplace(dipui::GameSwitchTable(), c.get());

  if (const std::string path = configFile("stats.json"); !path.empty()) c->tr->Load(path);
  c->tr->Attach(*c->b);

  auto player = c->audioCtx->NewPlayer(*c->ring);
  if (!player) return std::unexpected(player.error());
  c->player = std::move(*player);
  c->player->SetBufferSize(std::chrono::milliseconds(kAudioBufferMs));
  c->player->Play();
  return c;
}

Cabinet::~Cabinet() {
  // The player's thread reads the ring; it must be stopped before the ring goes.
  if (player) player->Close();
}

platform::UpdateResult Cabinet::Update() {
  using platform::Key;
  const padInput p = pad.poll(in->Gamepads());
  if (p.quit) return platform::Step::Terminate;

  if (in->KeyPressed(Key::F11)) win->SetFullscreen(!win->IsFullscreen());
  if (in->KeyPressed(Key::F3) || p.resetTap) dip->Reset();
  trackMouse();

  std::array<uint8_t, 3> bytes{0xFF, 0xFF, 0xFF};
  if (dip->IsOpen()) {
    // The board runs on behind the screen, seeing no controls.
    updateDips(p);
  } else {
    if (in->KeyPressed(Key::Escape)) return platform::Step::Terminate;
    if (in->KeyPressed(Key::Tab) || p.dipToggle) {
      openDips(p.dipToggle ? 0 : -1);
      prevNav = {p.padLeft, p.padRight, p.padUp, p.padDown, p.accept};
    }
    testDipButton();
    if (in->KeyPressed(Key::L) || p.viewToggle) toggleView();
    if (in->KeyPressed(Key::P) || p.plusToggle) togglePlus();
    bytes = inputBytes(p);
  }

  b->In0 = bytes[0];
  b->In1 = bytes[1];
  b->In2 = bytes[2];
  b->RunFrame();
  samples.clear();
  b->DrainSamples(samples);
  ring->write(samples);
  tr->Frame();

  frames++;
  if (toastT > 0) toastT--;
  if (frames % kStatsSavePeriod == 0) saveStats();
  return platform::Step::Continue;
}

void Cabinet::Close() {
  if (player) {
    player->Pause();
    player->Close();
    player.reset();
  }
  saveStats();
  saveSettings();
}

void Cabinet::Say(std::string_view text) {
  toast.assign(text);
  toastT = kToastTicks;
}

uint8_t Cabinet::ReadBank(int bank) { return bank == 0 ? b->Dsw1 : b->Dsw2; }

void Cabinet::WriteBank(int bank, uint8_t value) { (bank == 0 ? b->Dsw1 : b->Dsw2) = value; }

void Cabinet::ResetMachine() { b->Reset(); }

void Cabinet::SwitchesChanged() { saveSettings(); }

void Cabinet::saveSettings() {
  cabinet::saveSettings(settings{.View = view, .Plus = plus, .DSW1 = b->Dsw1, .DSW2 = b->Dsw2});
}

void Cabinet::saveStats() { cabinet::saveStats(*tr); }

}  // namespace cabinet
