// Duration of audio files. The container is recognised by libavformat, read
// only through our own I/O callbacks on an already opened descriptor, so a
// path is never taken for a URL and the demuxer can open nothing else. MP3
// durations come from the frame headers (see mpegAudioDuration): libavformat's
// figure for a VBR file without a Xing/VBRI header is a bitrate estimate.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/mem.h>
}

#include "platform/duration_p.h"
#include "platform/media.h"

namespace media::detail {

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.release();
  }
  return *this;
}

FileDescriptor openRegularFile(const std::string& path) {
  if (path.empty() || path.find('\0') != std::string::npos) return {};
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd.valid()) return {};
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return {};
  return fd;
}

namespace {

constexpr long long kUnitsPerSecond = 10'000'000;  // 100-ns units

// --- Reading a file through pread -------------------------------------------

// Buffered random access to a file; bytes past the end read as absent.
class FileBytes {
 public:
  FileBytes(int fd, long long size) : fd_(fd), size_(size), buffer_(new unsigned char[kBlock]) {}
  long long size() const { return size_; }
  // Makes [pos, pos + n) available and returns it, or nullptr when that range
  // is not wholly inside the file (or cannot be read). n <= kBlock.
  const unsigned char* at(long long pos, int n) {
    if (pos < 0 || n < 0 || pos + n > size_) return nullptr;
    if (pos < start_ || pos + n > start_ + length_) {
      if (!fill(pos)) return nullptr;
      if (pos + n > start_ + length_) return nullptr;
    }
    return buffer_.get() + (pos - start_);
  }

  static constexpr int kBlock = 64 * 1024;

 private:
  bool fill(long long pos) {
    length_ = 0;
    start_ = pos;
    // Most probes need only the first few KiB; a header walk reads on.
    const long long want = std::min<long long>(fills_++ == 0 ? 8 * 1024 : kBlock, size_ - pos);
    while (length_ < want) {
      const ssize_t got = ::pread(fd_, buffer_.get() + length_, static_cast<size_t>(want - length_),
                                  static_cast<off_t>(pos + length_));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      length_ += got;
    }
    return length_ > 0;
  }

  int fd_;
  long long size_;
  std::unique_ptr<unsigned char[]> buffer_;  // not cleared: only read bytes are used
  long long start_ = 0;
  long long length_ = 0;
  int fills_ = 0;
};

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::uint32_t littleEndian32(const unsigned char* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
         std::uint32_t{p[0]};
}

// --- MPEG audio frames ------------------------------------------------------

struct FrameHeader {
  int version = 0;  // 1 = MPEG-1, 2 = MPEG-2, 3 = MPEG-2.5
  int layer = 0;    // 1..3
  int sampleRate = 0;
  int samples = 0;  // per frame
  int length = 0;   // bytes, header included
  bool mono = false;
  // What must stay the same from frame to frame of one stream.
  std::uint32_t streamKey = 0;
};

bool parseFrameHeader(std::uint32_t h, FrameHeader& out) {
  if ((h & 0xFFE00000u) != 0xFFE00000u) return false;
  const unsigned versionBits = (h >> 19) & 3;
  const unsigned layerBits = (h >> 17) & 3;
  const unsigned bitrateIndex = (h >> 12) & 15;
  const unsigned rateIndex = (h >> 10) & 3;
  const unsigned padding = (h >> 9) & 1;
  if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 ||
      rateIndex == 3)
    return false;
  static constexpr int kBitrates[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static constexpr int kRates[3] = {44100, 48000, 32000};
  out.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 3;
  out.layer = 4 - static_cast<int>(layerBits);
  out.sampleRate = kRates[rateIndex] >> (out.version - 1);
  const int kbps = kBitrates[out.version == 1 ? 0 : 1][out.layer - 1][bitrateIndex];
  const int bitrate = kbps * 1000;
  if (out.layer == 1) {
    out.samples = 384;
    out.length = (12 * bitrate / out.sampleRate + static_cast<int>(padding)) * 4;
  } else if (out.layer == 2 || out.version == 1) {
    out.samples = 1152;
    out.length = 144 * bitrate / out.sampleRate + static_cast<int>(padding);
  } else {
    out.samples = 576;
    out.length = 72 * bitrate / out.sampleRate + static_cast<int>(padding);
  }
  out.mono = ((h >> 6) & 3) == 3;
  out.streamKey = h & 0xFFFE0C00u;  // sync, version, layer, sample rate
  return out.length >= 4;
}

// The header at pos, if it is one and of the given stream (key 0: any).
bool headerAt(FileBytes& bytes, long long pos, long long end, std::uint32_t key,
              FrameHeader& out) {
  if (pos + 4 > end) return false;
  const unsigned char* p = bytes.at(pos, 4);
  if (p == nullptr || !parseFrameHeader(bigEndian32(p), out)) return false;
  if (key != 0 && out.streamKey != key) return false;
  return pos + out.length <= end;
}

// A frame at pos that is followed by `confirm` more frames of the same stream
// (or by the end of the audio data) is taken as real; a lone sync pattern in
// other data is not.
bool confirmedFrameAt(FileBytes& bytes, long long pos, long long end, std::uint32_t key,
                      int confirm, FrameHeader& out) {
  if (!headerAt(bytes, pos, end, key, out)) return false;
  long long next = pos + out.length;
  FrameHeader following;
  for (int i = 0; i < confirm && next < end; ++i) {
    if (!headerAt(bytes, next, end, out.streamKey, following)) return false;
    next += following.length;
  }
  return true;
}

// Searches [from, limit) for a confirmed frame. Returns its offset or -1.
long long findFrame(FileBytes& bytes, long long from, long long limit, long long end,
                    std::uint32_t key, int confirm, FrameHeader& out) {
  for (long long pos = from; pos < limit && pos + 4 <= end; ++pos) {
    const unsigned char* p = bytes.at(pos, 1);
    if (p == nullptr) return -1;
    if (*p != 0xFF) continue;
    if (confirmedFrameAt(bytes, pos, end, key, confirm, out)) return pos;
  }
  return -1;
}

// Length of the ID3v2 tag at pos, or 0.
long long id3v2Length(FileBytes& bytes, long long pos) {
  const unsigned char* p = bytes.at(pos, 10);
  if (p == nullptr || std::memcmp(p, "ID3", 3) != 0 || p[3] == 0xFF || p[4] == 0xFF) return 0;
  if ((p[6] | p[7] | p[8] | p[9]) & 0x80) return 0;
  const long long size = (static_cast<long long>(p[6]) << 21) | (p[7] << 14) | (p[8] << 7) | p[9];
  return 10 + size + ((p[5] & 0x10) != 0 ? 10 : 0);
}

// End of the audio data: the file less a trailing ID3v1 and APE tag.
long long audioEnd(FileBytes& bytes, long long begin) {
  long long end = bytes.size();
  if (end - begin >= 128) {
    const unsigned char* p = bytes.at(end - 128, 3);
    if (p != nullptr && std::memcmp(p, "TAG", 3) == 0) end -= 128;
  }
  if (end - begin >= 32) {
    const unsigned char* p = bytes.at(end - 32, 32);
    if (p != nullptr && std::memcmp(p, "APETAGEX", 8) == 0) {
      long long tag = littleEndian32(p + 12);
      if ((littleEndian32(p + 20) & 0x80000000u) != 0) tag += 32;  // has a header too
      if (tag >= 32 && tag <= end - begin) end -= tag;
    }
  }
  return end;
}

struct InfoFrame {
  bool present = false;  // the first frame is an info frame, not audio
  long long frames = 0;  // audio frames it counts; 0 when not given
  long long trim = 0;    // encoder delay + padding in samples
};

// Reads a Xing/Info or VBRI header from the first frame.
InfoFrame readInfoFrame(FileBytes& bytes, long long pos, const FrameHeader& f) {
  InfoFrame info;
  if (f.layer != 3) return info;
  const int sideInfo = f.version == 1 ? (f.mono ? 17 : 32) : (f.mono ? 9 : 17);
  const long long xing = pos + 4 + sideInfo;
  const long long frameEnd = pos + f.length;
  const unsigned char* p = xing + 8 <= frameEnd ? bytes.at(xing, 8) : nullptr;
  if (p != nullptr && (std::memcmp(p, "Xing", 4) == 0 || std::memcmp(p, "Info", 4) == 0)) {
    info.present = true;
    const std::uint32_t flags = bigEndian32(p + 4);
    long long at = xing + 8;
    if ((flags & 1) != 0) {
      const unsigned char* n = at + 4 <= frameEnd ? bytes.at(at, 4) : nullptr;
      if (n != nullptr) info.frames = bigEndian32(n);
      at += 4;
    }
    if ((flags & 2) != 0) at += 4;
    if ((flags & 4) != 0) at += 100;
    if ((flags & 8) != 0) at += 4;
    // The encoder's extension: 9 bytes of version text, then 12 bytes, then
    // the delay and padding as two 12-bit numbers.
    const unsigned char* lame = at + 24 <= frameEnd ? bytes.at(at, 24) : nullptr;
    if (lame != nullptr && (std::memcmp(lame, "LAME", 4) == 0 || std::memcmp(lame, "Lavf", 4) == 0 ||
                            std::memcmp(lame, "Lavc", 4) == 0)) {
      const std::uint32_t v = (std::uint32_t{lame[21]} << 16) | (std::uint32_t{lame[22]} << 8) | lame[23];
      info.trim = (v >> 12) + (v & 0xFFF);
    }
    return info;
  }
  const long long vbri = pos + 4 + 32;
  p = vbri + 18 <= frameEnd ? bytes.at(vbri, 18) : nullptr;
  if (p != nullptr && std::memcmp(p, "VBRI", 4) == 0) {
    info.present = true;
    info.frames = bigEndian32(p + 14);
  }
  return info;
}

long long skipId3v2Tags(FileBytes& bytes) {
  long long begin = 0;
  for (int tags = 0; tags < 16; ++tags) {
    const long long tag = id3v2Length(bytes, begin);
    if (tag == 0) break;
    begin += tag;
  }
  return begin;
}

struct MpegStream {
  long long firstPos = -1;  // -1: none found
  long long end = 0;        // end of the audio data
  FrameHeader first;
};

// The first run of MPEG audio frames near the start of the file (after any
// ID3v2 tags and a little junk).
MpegStream findMpegStream(FileBytes& bytes) {
  MpegStream m;
  const long long begin = skipId3v2Tags(bytes);
  m.end = audioEnd(bytes, begin);
  if (begin >= m.end) return m;
  constexpr long long kFirstFrameWindow = 256 * 1024;
  m.firstPos = findFrame(bytes, begin, std::min(m.end, begin + kFirstFrameWindow), m.end, 0, 3, m.first);
  return m;
}

// A count of samples at `rate` per second in 100-ns units, without the
// overflow of multiplying first: a damaged header may claim billions of frames.
long long samplesToUnits(long long samples, int rate) {
  return samples / rate * kUnitsPerSecond + samples % rate * kUnitsPerSecond / rate;
}

// Duration of an MPEG audio stream in 100-ns units, -1 when none is found.
// From the frame count of a Xing/Info/VBRI header when the file has one
// (less the encoder's delay and padding when it tells them), else by walking
// the frame headers from one to the next: no decoding, one sequential read.
long long mpegAudioDuration(FileBytes& bytes) {
  const MpegStream m = findMpegStream(bytes);
  if (m.firstPos < 0) return -1;
  const FrameHeader& first = m.first;
  const InfoFrame info = readInfoFrame(bytes, m.firstPos, first);
  if (info.frames > 0) {
    long long samples = info.frames * first.samples;
    if (info.trim < samples) samples -= info.trim;
    return samplesToUnits(samples, first.sampleRate);
  }

  long long samples = 0;
  long long pos = m.firstPos;
  if (info.present) pos += first.length;
  FrameHeader f;
  while (pos < m.end) {
    if (headerAt(bytes, pos, m.end, first.streamKey, f)) {
      samples += f.samples;
      pos += f.length;
      continue;
    }
    // Damaged data or a tag in the middle: go on at the next confirmed frame.
    pos = findFrame(bytes, pos + 1, m.end, m.end, first.streamKey, 1, f);
    if (pos < 0) break;
  }
  if (samples == 0) return -1;
  return samplesToUnits(samples, first.sampleRate);
}

// The container, told from its first bytes: one of the formats songs may
// have, or nullptr. libavformat is then given that one demuxer, instead of
// running the probes of every format it knows (most of a probe's time).
const char* sniffFormat(FileBytes& bytes) {
  static constexpr unsigned char kAsfGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11,
                                                 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C};
  if (const unsigned char* p = bytes.at(0, 16)) {
    if (std::memcmp(p, kAsfGuid, 16) == 0) return "asf";
    if (std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "WAVE", 4) == 0) return "wav";
    if (std::memcmp(p, "OggS", 4) == 0) return "ogg";
  }
  const long long begin = skipId3v2Tags(bytes);
  if (const unsigned char* p = bytes.at(begin, 4); p != nullptr && std::memcmp(p, "fLaC", 4) == 0) return "flac";
  if (findMpegStream(bytes).firstPos >= 0) return "mp3";
  return nullptr;
}

// --- libavformat ------------------------------------------------------------

void quietLibav() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

struct ReadState {
  int fd = -1;
  long long size = 0;
  long long pos = 0;
};

int readPacket(ReadState& s, std::uint8_t* buf, int n) {
  if (n <= 0) return 0;
  for (;;) {
    const ssize_t got = ::pread(s.fd, buf, static_cast<size_t>(n), static_cast<off_t>(s.pos));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return AVERROR(EIO);
    if (got == 0) return AVERROR_EOF;
    s.pos += got;
    return static_cast<int>(got);
  }
}

std::int64_t seekTo(ReadState& s, std::int64_t offset, int whence) {
  switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE: return s.size;
    case SEEK_SET: break;
    case SEEK_CUR: offset += s.pos; break;
    case SEEK_END: offset += s.size; break;
    default: return AVERROR(EINVAL);
  }
  if (offset < 0) return AVERROR(EINVAL);
  s.pos = offset;
  return offset;
}

int readTrampoline(void* opaque, std::uint8_t* buf, int n) {
  return readPacket(*static_cast<ReadState*>(opaque), buf, n);
}

std::int64_t seekTrampoline(void* opaque, std::int64_t offset, int whence) {
  return seekTo(*static_cast<ReadState*>(opaque), offset, whence);
}

// Demuxers that reference other files or URLs (playlists, segments) get
// nothing: a probe reads the one file it was given.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

struct IoContextFree {
  void operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
using IoContext = std::unique_ptr<AVIOContext, IoContextFree>;

struct FormatClose {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using FormatInput = std::unique_ptr<AVFormatContext, FormatClose>;

struct FormatFree {
  void operator()(AVFormatContext* f) const { avformat_free_context(f); }
};

struct DictionaryFree {
  void operator()(AVDictionary* d) const { av_dict_free(&d); }
};

// Containers accepted as songs (see sniffFormat).
constexpr const char* kAudioFormats = "mp3,asf,wav,flac,ogg";

const AVStream* firstAudioStream(const AVFormatContext& f) {
  for (unsigned i = 0; i < f.nb_streams; ++i) {
    const AVStream* s = f.streams[i];
    if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO &&
        avcodec_find_decoder(s->codecpar->codec_id) != nullptr)
      return s;
  }
  return nullptr;
}

long long containerDuration(const AVFormatContext& f, const AVStream& s) {
  if (s.duration > 0 && s.time_base.num > 0 && s.time_base.den > 0)
    return av_rescale_q(s.duration, s.time_base, AVRational{1, static_cast<int>(kUnitsPerSecond)});
  if (f.duration > 0 && f.duration != AV_NOPTS_VALUE)
    return av_rescale_q(f.duration, AVRational{1, AV_TIME_BASE},
                        AVRational{1, static_cast<int>(kUnitsPerSecond)});
  return -1;
}

// Sums the packet durations of the stream: the last resort.
long long packetDuration(AVFormatContext& f, const AVStream& s) {
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) {
    av_packet_free(&p);
  });
  if (!packet) return -1;
  long long total = 0;
  constexpr long long kMaxPackets = 50'000'000;
  for (long long n = 0; n < kMaxPackets && av_read_frame(&f, packet.get()) >= 0; ++n) {
    if (packet->stream_index == s.index && packet->duration > 0) total += packet->duration;
    av_packet_unref(packet.get());
  }
  if (total <= 0) return -1;
  return av_rescale_q(total, s.time_base, AVRational{1, static_cast<int>(kUnitsPerSecond)});
}

}  // namespace

AudioFile probeAudio(int fd) {
  quietLibav();
  AudioFile result;
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return result;

  const long long size = static_cast<long long>(st.st_size);
  FileBytes bytes(fd, size);
  const char* format = sniffFormat(bytes);
  const AVInputFormat* demuxer = format != nullptr ? av_find_input_format(format) : nullptr;
  if (demuxer == nullptr) return result;

  ReadState state{fd, size, 0};
  constexpr int kIoBuffer = 4 * 1024;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBuffer));
  if (buffer == nullptr) return result;
  IoContext io(avio_alloc_context(buffer, kIoBuffer, 0, &state, readTrampoline, nullptr, seekTrampoline));
  if (!io) {
    av_free(buffer);
    return result;
  }
  std::unique_ptr<AVFormatContext, FormatFree> fresh(avformat_alloc_context());
  if (!fresh) return result;
  fresh->pb = io.get();
  fresh->io_open = refuseNestedOpen;
  AVDictionary* raw = nullptr;
  av_dict_set(&raw, "format_whitelist", kAudioFormats, 0);
  std::unique_ptr<AVDictionary, DictionaryFree> options(raw);

  AVFormatContext* ctx = fresh.release();
  raw = options.release();
  const int rc = avformat_open_input(&ctx, "", demuxer, &raw);  // frees ctx on failure
  options.reset(raw);
  if (rc < 0) return result;
  FormatInput input(ctx);

  const AVStream* audio = firstAudioStream(*input);
  if (audio == nullptr) return result;

  long long duration = -1;
  if (std::strcmp(format, "mp3") == 0) duration = mpegAudioDuration(bytes);
  if (duration < 0) duration = containerDuration(*input, *audio);
  if (duration < 0 && avformat_find_stream_info(input.get(), nullptr) >= 0)
    duration = containerDuration(*input, *audio);
  if (duration < 0) duration = packetDuration(*input, *audio);
  if (duration < 0) return result;
  result.duration = duration;
  result.format = format;
  return result;
}

}  // namespace media::detail

namespace media {

long long probeDuration(const std::string& path) {
  const detail::FileDescriptor fd = detail::openRegularFile(path);
  if (!fd.valid()) return -1;
  return detail::probeAudio(fd.get()).duration;
}

}  // namespace media
