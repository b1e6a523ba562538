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
// ("pulse", "null"); empty for mpv's default choice. What it does:
// - Each alias is its own player, so aliases sound at once. Aliases and
//   keywords ignore letter case; a text that is not exactly one command
//   (extra words included) is refused and changes nothing.
// - open is synchronous, at most about 5 s: 0 once the file is loaded, its
//   audio output open, stopped at position 0. Refused for an alias in use and
//   for anything but a regular, readable file that holds MP3, WMA (or WAV,
//   FLAC, Ogg) audio. The path is never read as an option or a URL.
// - play goes on from the current position; at the end the device stops
//   there, still open, and its position equals its length. stop and seek
//   leave it stopped (seek beyond the length is refused); resume works only
//   on a paused device. setaudio volume: 0..1000, 500 being full volume,
//   the level a song opens with.
// - status length is the exact length of probeDuration, in ms; status
//   position costs a few microseconds (no waiting on the player).
// - The first open sets LC_NUMERIC to "C" if it is not (libmpv needs it).
std::unique_ptr<Service> makeMpvService(const std::string& audioOutput = {});

// Exact duration of an audio file in 100-ns units, -1 when the file is
// missing, unreadable or not audio. Safe to call from any thread.
long long probeDuration(const std::string& path);

}  // namespace media
