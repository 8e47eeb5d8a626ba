/*
 * Decodes a media file with FFmpeg into RGBA pictures, their show times and a count of sound
 * frames, and measures how close a decoded picture is to its source. Decode opens the container,
 * picks one video and one audio stream, then sends packets to their decoders and calls Drain after
 * each one taken, and once more per decoder after the last packet. The FFmpeg handles sit in one
 * Streams object that both share. A failure to open, or an error from Drain, ends the run early
 * with Error set and the results so far kept.
 */
#include "decoded.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>

namespace capture::testing {

namespace {

std::string AvMessage(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct Streams {
  AVFormatContext* Container = nullptr;
  AVCodecContext* Video = nullptr;
  AVCodecContext* Audio = nullptr;
  int VideoIndex = -1, AudioIndex = -1;
  SwsContext* ToRgba = nullptr;
  AVFrame* Frame = av_frame_alloc();
  AVPacket* Packet = av_packet_alloc();
  // Owns every handle, so each return from Decode frees them. The calls accept null, which covers
  // a file that failed to open or has no sound.
  ~Streams() {
    avcodec_free_context(&Video);
    avcodec_free_context(&Audio);
    avformat_close_input(&Container);
    sws_freeContext(ToRgba);
    av_frame_free(&Frame);
    av_packet_free(&Packet);
  }
};

AVCodecContext* OpenDecoder(AVFormatContext* container, int index) {
  const AVCodecParameters* parameters = container->streams[index]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(context, parameters);
  avcodec_open2(context, codec, nullptr);
  return context;
}

// Takes every frame the decoder has ready; false on a decoding error.
bool Drain(Streams& s, AVCodecContext* codec, Decoded& out, const std::function<bool(int)>& keep, int& pictures) {
  for (;;) {
    const int got = avcodec_receive_frame(codec, s.Frame);
    // EAGAIN means the decoder wants another packet first, EOF that it has been flushed empty;
    // both are normal ends of a drain.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) {
      out.Error = "decode: " + AvMessage(got);
      return false;
    }
    if (codec == s.Audio) {
      out.SampleFrames += s.Frame->nb_samples;
      continue;
    }
    // Timestamps count in units of the stream's time base: 256 at 1/15360 is 1/60 s.
    out.Times.push_back(static_cast<double>(s.Frame->best_effort_timestamp) *
                        av_q2d(s.Container->streams[s.VideoIndex]->time_base));
    // An empty image holds the place of a picture not kept, so Frames[i] and Times[i] stay the
    // same picture, and the costly conversion is skipped.
    if (keep && !keep(pictures++)) {
      out.Frames.emplace_back();
      continue;
    }
    video::Image image(s.Frame->width, s.Frame->height);
    // The context is reused while size and pixel format stay the same, and rebuilt when a frame
    // differs. Source and target sizes are equal, so only the format changes.
    s.ToRgba =
        sws_getCachedContext(s.ToRgba, s.Frame->width, s.Frame->height, static_cast<AVPixelFormat>(s.Frame->format),
                             image.W, image.H, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
    uint8_t* planes[1] = {image.Pix.data()};
    const int strides[1] = {image.Stride};
    sws_scale(s.ToRgba, s.Frame->data, s.Frame->linesize, 0, s.Frame->height, planes, strides);
    out.Frames.push_back(std::move(image));
  }
}

}  // namespace

Decoded Decode(const std::string& path, const std::function<bool(int)>& keep) {
  Decoded out;
  Streams s;
  if (const int err = avformat_open_input(&s.Container, path.c_str(), nullptr, nullptr); err < 0) {
    out.Error = "open: " + AvMessage(err);
    return out;
  }
  avformat_find_stream_info(s.Container, nullptr);
  s.VideoIndex = av_find_best_stream(s.Container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  s.AudioIndex = av_find_best_stream(s.Container, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (s.VideoIndex >= 0) {
    const AVStream* stream = s.Container->streams[s.VideoIndex];
    s.Video = OpenDecoder(s.Container, s.VideoIndex);
    out.Width = stream->codecpar->width;
    out.Height = stream->codecpar->height;
    out.FrameRate = av_q2d(stream->r_frame_rate);
    out.VideoCodec = avcodec_get_name(stream->codecpar->codec_id);
    out.PixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format));
  }
  if (s.AudioIndex >= 0) {
    const AVStream* stream = s.Container->streams[s.AudioIndex];
    s.Audio = OpenDecoder(s.Container, s.AudioIndex);
    out.SampleRate = stream->codecpar->sample_rate;
    out.Channels = stream->codecpar->ch_layout.nb_channels;
    out.AudioCodec = avcodec_get_name(stream->codecpar->codec_id);
  }
  int pictures = 0;
  while (av_read_frame(s.Container, s.Packet) >= 0) {
    AVCodecContext* codec = s.Packet->stream_index == s.VideoIndex   ? s.Video
                            : s.Packet->stream_index == s.AudioIndex ? s.Audio
                                                                     : nullptr;
    if (codec != nullptr && avcodec_send_packet(codec, s.Packet) >= 0 && !Drain(s, codec, out, keep, pictures)) {
      av_packet_unref(s.Packet);
      return out;
    }
    av_packet_unref(s.Packet);
  }
  for (AVCodecContext* codec : {s.Video, s.Audio}) {
    if (codec == nullptr) continue;
    // A null packet starts the flush: decoders hold back frames, and without it the last ones
    // would be missing.
    avcodec_send_packet(codec, nullptr);
    if (!Drain(s, codec, out, keep, pictures)) return out;
  }
  return out;
}

double Psnr(const video::Image& picture, const video::Image& frame, int scale) {
  double squares = 0;
  int64_t count = 0;
  for (int y = 0; y < picture.H; y++) {
    for (int x = 0; x < picture.W; x++) {
      const uint8_t* a = picture.At(x, y);
      // With scale 3, x 10 reads column 31, the middle of 30 to 32. The frame must be at least
      // scale times the picture's size.
      const uint8_t* b = frame.At(x * scale + scale / 2, y * scale + scale / 2);
      for (int c = 0; c < 3; c++) {
        const double d = static_cast<double>(a[c]) - b[c];
        squares += d * d;
        count++;
      }
    }
  }
  const double mse = squares / static_cast<double>(count);
  // Equal pictures would divide by zero, so they score 99. A mean squared error of 65.025 gives 10
  // * log10(1000), or 30 dB.
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace capture::testing
