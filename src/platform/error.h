#pragma once

#include <string>

namespace platform {

// A failure of the platform (an audio device that cannot be opened, a window
// that cannot be made), or the reason a game loop ended abnormally. The text
// is meant for the user.
struct Error {
  std::string Text;
};

}  // namespace platform
