#pragma once

#include "platform/pacing.h"

namespace platform::fake {

// Pacing that only remembers what it was told and reports what a test sets.
class Pacing : public platform::Pacing {
 public:
  pacing::PacerOptions Options;  // the last configured
  int Configured = 0;            // calls of Configure
  PacingStatus Reported;         // what Status answers

  void Configure(const pacing::PacerOptions& options) override {
    Options = options;
    Configured++;
  }
  PacingStatus Status() const override { return Reported; }
};

}  // namespace platform::fake
