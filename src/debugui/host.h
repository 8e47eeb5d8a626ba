#pragma once

#include <expected>
#include <string>
#include <utility>

#include "cabinet/cabinet.h"
#include "common/error.h"
#include "debug/console.h"

namespace debugui {

// The console's host in a program whose loop runs the ticks itself: Run
// returns at once (the machine runs in the next ticks, and the engine tells
// each stop as it comes), states go through the cabinet, and a state asked
// for while the machine stands within a frame waits until the program saves
// it at the frame's end (TakeFrameEndSave).
class TickHost final : public debug::ConsoleHost {
 public:
  // The cabinet outlives the host.
  explicit TickHost(cabinet::Cabinet& cabinet) : cabinet_(cabinet) {}

  session::Session& Session() override { return cabinet_.Session(); }
  bool Run() override { return true; }
  std::expected<void, common::Error> SaveState(const std::string& path) override { return cabinet_.SaveState(path); }
  std::expected<void, common::Error> LoadState(const std::string& path) override { return cabinet_.LoadState(path); }
  std::expected<void, common::Error> SaveAtFrameEnd(const std::string& path) override {
    frameEndSave_ = path;
    return {};
  }

  // The state to save once the frame has ended, handed over once; empty:
  // none, or the frame has not ended yet.
  std::string TakeFrameEndSave() {
    if (frameEndSave_.empty() || !cabinet_.Session().BetweenFrames()) return {};
    return std::exchange(frameEndSave_, {});
  }

 private:
  cabinet::Cabinet& cabinet_;
  std::string frameEndSave_;
};

}  // namespace debugui
