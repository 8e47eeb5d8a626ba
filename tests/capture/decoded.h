#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "video/image.h"

namespace capture::testing {

// What a video file holds, as a player finds it: decoded with FFmpeg.
struct Decoded {
  std::string Error;  // empty when the file opened and decoded to its end
  int Width = 0, Height = 0;
  double FrameRate = 0;              // the video stream's frame rate
  std::vector<video::Image> Frames;  // every decoded picture, as RGBA
  std::vector<double> Times;         // when each is shown, in seconds
  int SampleRate = 0, Channels = 0;
  int64_t SampleFrames = 0;  // decoded sound, per channel
  std::string VideoCodec, AudioCodec, PixelFormat;
};

// Decodes path; keeps the pictures whose index keep() returns true for (all
// of them without it), so that long files stay small in memory; the others
// are left empty.
Decoded Decode(const std::string& path, const std::function<bool(int)>& keep = nullptr);

// The peak signal-to-noise ratio, in dB, between picture and the decoded
// frame shrunk back by scale (the centre pixel of each scale by scale block),
// over the red, green and blue components.
double Psnr(const video::Image& picture, const video::Image& frame, int scale);

}  // namespace capture::testing
