// The media-playback service: takes command texts such as
//   OPEN "path" Type MPEGVIDEO ALIAS MP3_1   play MP3_1   status MP3_1 position
// and returns 0 on success or a non-zero error code. Queries write their
// answer as decimal text into `reply` (at most replySize - 1 characters).
// GUI thread only.
#pragma once

#include <memory>
#include <string>

namespace media {

class Service {
 public:
  virtual ~Service() = default;
  virtual int send(const std::string& command, char* reply, int replySize) = 0;
};

// The service in use: the libmpv one unless a test installed another.
Service& service();
// Installs a service (tests: a recording double); nullptr restores the real one.
void setService(Service* replacement);
// Creates the libmpv service. `audioOutput` is an mpv audio output name
// ("pulse", "null"); empty for mpv's default choice.
std::unique_ptr<Service> makeMpvService(const std::string& audioOutput = {});

// Exact duration of an audio file in 100-ns units, -1 when the file is
// missing, unreadable or not audio. Safe to call from any thread.
long long probeDuration(const std::string& path);

}  // namespace media
