#include "support/golden.h"

#include "video/png.h"

namespace testsupport {

::testing::AssertionResult MatchesGolden(const video::Image& img, const std::string& reference,
                                         const std::string& actual) {
  const auto want = video::ReadPNG(reference);
  if (want && want->W == img.W && want->H == img.H && want->Pix == img.Pix) return ::testing::AssertionSuccess();
  const auto written = video::WritePNG(actual, img);
  return ::testing::AssertionFailure() << (want ? "picture differs from " : want.error().Message + ": ") << reference
                                       << "; this run's picture is "
                                       << (written ? actual : "not written: " + written.error().Message);
}

}  // namespace testsupport
