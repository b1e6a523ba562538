// Inside the platform layer: opening audio files safely and probing them.
// Shared by the duration probe (platform/duration.cpp) and the libmpv media
// service (platform/mpv_media.cpp). Any thread may call these.
#pragma once

#include <string>

namespace media::detail {

// Owns a file descriptor; -1 when empty.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor();
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// Opens `path` (bytes as given; relative to the working folder when not
// absolute) for reading, close-on-exec. Only a regular file is accepted: a
// folder, a FIFO or a device gives an empty descriptor, and opening never
// blocks. Empty also for a missing or unreadable file.
FileDescriptor openRegularFile(const std::string& path);

struct AudioFile {
  // Exact duration in 100-ns units; -1 when the file holds no playable audio.
  long long duration = -1;
  // The libavformat demuxer that reads the file ("mp3", "asf", ...); empty
  // when duration is -1.
  std::string format;
};

// Probes an open regular file. Reads with pread() only, so the descriptor's
// file offset is left where it was. Never throws; garbage gives duration -1.
AudioFile probeAudio(int fd);

}  // namespace media::detail
