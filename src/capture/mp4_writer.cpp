#include "capture/mp4_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <array>

namespace capture {

namespace {

constexpr int kTicksPerSecond = 60;
// The most stereo frames of sound converted in one go; a tick brings about
// 800.
constexpr int kChunkFrames = 4096;

std::string AvMessage(int code) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  av_strerror(code, text.data(), text.size());
  return text.data();
}

}  // namespace

// FFmpeg's objects for one file, freed together.
struct Mp4Writer::Codecs {
  Mp4Format Format;
  std::string Path;
  AVFormatContext* Container = nullptr;
  AVCodecContext* Video = nullptr;
  AVCodecContext* Audio = nullptr;
  AVStream* VideoStream = nullptr;
  AVStream* AudioStream = nullptr;
  SwsContext* Scaler = nullptr;
  SwrContext* Converter = nullptr;
  AVAudioFifo* Fifo = nullptr;
  AVFrame* Picture = nullptr;  // yuv420p, enlarged
  AVFrame* Sound = nullptr;    // planar float, one AAC frame
  AVPacket* Packet = nullptr;
  std::array<std::vector<float>, 2> Planes;  // one chunk of converted sound
  int64_t NextPicture = 0;                   // in ticks
  int64_t NextSample = 0;                    // in sample frames
  bool Open = false;                         // the header is written and the trailer is not

  ~Codecs() {
    if (Container != nullptr && Container->pb != nullptr) avio_closep(&Container->pb);
    avformat_free_context(Container);
    avcodec_free_context(&Video);
    avcodec_free_context(&Audio);
    sws_freeContext(Scaler);
    swr_free(&Converter);
    if (Fifo != nullptr) av_audio_fifo_free(Fifo);
    av_frame_free(&Picture);
    av_frame_free(&Sound);
    av_packet_free(&Packet);
  }

  common::Error Fail(const std::string& what, int code) const {
    return common::Error{.Message = "recording " + Path + ": " + what + ": " + AvMessage(code)};
  }
  common::Error Fail(const std::string& what) const {
    return common::Error{.Message = "recording " + Path + ": " + what};
  }

  std::expected<void, common::Error> OpenVideo();
  std::expected<void, common::Error> OpenAudio();
  std::expected<void, common::Error> OpenFile();
  std::expected<void, common::Error> Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame);
  std::expected<void, common::Error> EncodeSound(int frames);
};

std::expected<void, common::Error> Mp4Writer::Codecs::OpenVideo() {
  const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
  if (codec == nullptr) codec = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (codec == nullptr) return std::unexpected(Fail("no H.264 encoder in this FFmpeg"));
  Video = avcodec_alloc_context3(codec);
  Video->width = Format.Width * Format.Scale;
  Video->height = Format.Height * Format.Scale;
  Video->pix_fmt = AV_PIX_FMT_YUV420P;
  Video->time_base = AVRational{1, kTicksPerSecond};
  Video->framerate = AVRational{kTicksPerSecond, 1};
  // A key frame, and so a fragment of the file, every second; no frames
  // ahead of their time, so that the pictures start at 0 like the sound.
  Video->gop_size = kTicksPerSecond;
  Video->max_b_frames = 0;
  if (Container->oformat->flags & AVFMT_GLOBALHEADER) Video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Fast enough to keep up with the game several times over; the quality
  // keeps the hard pixel edges of the picture clean.
  av_opt_set(Video->priv_data, "preset", "veryfast", 0);
  av_opt_set(Video->priv_data, "crf", "16", 0);
  if (const int err = avcodec_open2(Video, codec, nullptr); err < 0) return std::unexpected(Fail("H.264", err));
  VideoStream = avformat_new_stream(Container, nullptr);
  VideoStream->time_base = Video->time_base;
  VideoStream->avg_frame_rate = Video->framerate;
  avcodec_parameters_from_context(VideoStream->codecpar, Video);

  Picture = av_frame_alloc();
  Picture->format = Video->pix_fmt;
  Picture->width = Video->width;
  Picture->height = Video->height;
  if (const int err = av_frame_get_buffer(Picture, 0); err < 0) return std::unexpected(Fail("picture", err));
  // Nearest neighbour: each pixel of the machine becomes a sharp square.
  Scaler = sws_getContext(Format.Width, Format.Height, AV_PIX_FMT_RGBA, Video->width, Video->height, AV_PIX_FMT_YUV420P,
                          SWS_POINT, nullptr, nullptr, nullptr);
  if (Scaler == nullptr) return std::unexpected(Fail("no scaler for this size"));
  return {};
}

std::expected<void, common::Error> Mp4Writer::Codecs::OpenAudio() {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (codec == nullptr) return std::unexpected(Fail("no AAC encoder in this FFmpeg"));
  Audio = avcodec_alloc_context3(codec);
  Audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
  Audio->sample_rate = Format.SampleRate;
  Audio->bit_rate = 192000;
  av_channel_layout_default(&Audio->ch_layout, 2);
  Audio->time_base = AVRational{1, Format.SampleRate};
  if (Container->oformat->flags & AVFMT_GLOBALHEADER) Audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (const int err = avcodec_open2(Audio, codec, nullptr); err < 0) return std::unexpected(Fail("AAC", err));
  AudioStream = avformat_new_stream(Container, nullptr);
  AudioStream->time_base = Audio->time_base;
  avcodec_parameters_from_context(AudioStream->codecpar, Audio);

  // The machine's 16-bit interleaved samples become the encoder's planar
  // floats at the same rate: a change of format, not of the sound.
  AVChannelLayout stereo{};
  av_channel_layout_default(&stereo, 2);
  if (const int err = swr_alloc_set_opts2(&Converter, &stereo, AV_SAMPLE_FMT_FLTP, Format.SampleRate, &stereo,
                                          AV_SAMPLE_FMT_S16, Format.SampleRate, 0, nullptr);
      err < 0 || swr_init(Converter) < 0) {
    return std::unexpected(Fail("sound converter", err));
  }
  Fifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 4 * kChunkFrames);
  for (auto& plane : Planes) plane.resize(kChunkFrames);
  Sound = av_frame_alloc();
  Sound->format = Audio->sample_fmt;
  Sound->sample_rate = Audio->sample_rate;
  av_channel_layout_copy(&Sound->ch_layout, &Audio->ch_layout);
  Sound->nb_samples = Audio->frame_size;
  if (const int err = av_frame_get_buffer(Sound, 0); err < 0) return std::unexpected(Fail("sound frame", err));
  return {};
}

std::expected<void, common::Error> Mp4Writer::Codecs::OpenFile() {
  if (const int err = avio_open(&Container->pb, Path.c_str(), AVIO_FLAG_WRITE); err < 0) {
    return std::unexpected(Fail("open", err));
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  const int err = avformat_write_header(Container, &options);
  av_dict_free(&options);
  if (err < 0) return std::unexpected(Fail("header", err));
  Open = true;
  return {};
}

std::expected<void, common::Error> Mp4Writer::Codecs::Encode(AVCodecContext* codec, AVStream* stream,
                                                             const AVFrame* frame) {
  if (const int err = avcodec_send_frame(codec, frame); err < 0) return std::unexpected(Fail("encode", err));
  for (;;) {
    const int got = avcodec_receive_packet(codec, Packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return {};
    if (got < 0) return std::unexpected(Fail("encode", got));
    // AAC's first frame is the encoder's priming, stamped before time 0; a
    // fragmented file has no edit list to hide it, and the muxer would move
    // every stream later to make room. Its sound starts at 0 instead, so the
    // pictures keep their exact times and the sound plays 1024 samples (21 ms)
    // after them.
    if (codec == Audio) {
      Packet->pts += codec->initial_padding;
      Packet->dts += codec->initial_padding;
    }
    av_packet_rescale_ts(Packet, codec->time_base, stream->time_base);
    Packet->stream_index = stream->index;
    if (const int err = av_interleaved_write_frame(Container, Packet); err < 0) {
      return std::unexpected(Fail("write", err));
    }
  }
}

// Encodes `frames` sample frames from the queue of converted sound.
std::expected<void, common::Error> Mp4Writer::Codecs::EncodeSound(int frames) {
  if (const int err = av_frame_make_writable(Sound); err < 0) return std::unexpected(Fail("sound frame", err));
  Sound->nb_samples = frames;
  av_audio_fifo_read(Fifo, reinterpret_cast<void**>(Sound->data), frames);
  Sound->pts = NextSample;
  NextSample += frames;
  return Encode(Audio, AudioStream, Sound);
}

Mp4Writer::Mp4Writer(std::unique_ptr<Codecs> codecs) : codecs_(std::move(codecs)) {}

Mp4Writer::~Mp4Writer() { (void)Close(); }

std::expected<std::unique_ptr<Mp4Writer>, common::Error> Mp4Writer::Create(const std::string& path,
                                                                           const Mp4Format& format) {
  // The libraries' own chatter stays off the program's log; the errors come
  // back through the results.
  av_log_set_level(AV_LOG_QUIET);
  auto codecs = std::make_unique<Codecs>();
  codecs->Format = format;
  codecs->Path = path;
  if (format.Width <= 0 || format.Height <= 0 || format.Scale <= 0) {
    return std::unexpected(codecs->Fail("no picture size"));
  }
  if (const int err = avformat_alloc_output_context2(&codecs->Container, nullptr, "mp4", path.c_str()); err < 0) {
    return std::unexpected(codecs->Fail("container", err));
  }
  codecs->Packet = av_packet_alloc();
  if (auto video = codecs->OpenVideo(); !video) return std::unexpected(video.error());
  if (auto audio = codecs->OpenAudio(); !audio) return std::unexpected(audio.error());
  if (auto file = codecs->OpenFile(); !file) return std::unexpected(file.error());
  return std::unique_ptr<Mp4Writer>(new Mp4Writer(std::move(codecs)));
}

std::expected<void, common::Error> Mp4Writer::Write(const video::Image& picture, std::span<const int16_t> samples) {
  Codecs& c = *codecs_;
  if (!c.Open) return std::unexpected(c.Fail("already closed"));
  if (picture.W != c.Format.Width || picture.H != c.Format.Height) {
    return std::unexpected(c.Fail("a picture of another size"));
  }
  if (const int err = av_frame_make_writable(c.Picture); err < 0) return std::unexpected(c.Fail("picture", err));
  const uint8_t* source[1] = {picture.Pix.data()};
  const int sourceStride[1] = {picture.Stride};
  sws_scale(c.Scaler, source, sourceStride, 0, picture.H, c.Picture->data, c.Picture->linesize);
  c.Picture->pts = c.NextPicture++;
  if (auto done = c.Encode(c.Video, c.VideoStream, c.Picture); !done) return done;

  while (samples.size() >= 2) {
    const int frames = static_cast<int>(std::min<size_t>(samples.size() / 2, kChunkFrames));
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(samples.data())};
    uint8_t* out[2] = {reinterpret_cast<uint8_t*>(c.Planes[0].data()), reinterpret_cast<uint8_t*>(c.Planes[1].data())};
    const int converted = swr_convert(c.Converter, out, kChunkFrames, in, frames);
    if (converted < 0) return std::unexpected(c.Fail("sound converter", converted));
    av_audio_fifo_write(c.Fifo, reinterpret_cast<void**>(out), converted);
    samples = samples.subspan(static_cast<size_t>(frames) * 2);
  }
  while (av_audio_fifo_size(c.Fifo) >= c.Audio->frame_size) {
    if (auto done = c.EncodeSound(c.Audio->frame_size); !done) return done;
  }
  return {};
}

std::expected<void, common::Error> Mp4Writer::Close() {
  Codecs& c = *codecs_;
  if (!c.Open) return {};
  c.Open = false;
  // The last, shorter frame of sound, then what both encoders still hold.
  std::expected<void, common::Error> result;
  if (const int rest = av_audio_fifo_size(c.Fifo); rest > 0) result = c.EncodeSound(rest);
  if (result) result = c.Encode(c.Video, c.VideoStream, nullptr);
  if (result) result = c.Encode(c.Audio, c.AudioStream, nullptr);
  const int trailer = av_write_trailer(c.Container);
  if (result && trailer < 0) result = std::unexpected(c.Fail("trailer", trailer));
  const int closed = avio_closep(&c.Container->pb);
  if (result && closed < 0) result = std::unexpected(c.Fail("close", closed));
  return result;
}

}  // namespace capture
