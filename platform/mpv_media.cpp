// The media service on libmpv. Each open alias is one mpv player of its own,
// so a song and a jingle can sound at once. The player never sees the path
// of a song: the file is opened and checked here (a regular, readable file
// whose content libavformat takes for audio) and handed over as an open
// descriptor, with the demuxer fixed to the format found, and with every mpv
// feature that could run code, read other files or reach the network off.

#include <mpv/client.h>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/duration_p.h"
#include "platform/media.h"
#include "platform/mpv_command_p.h"

namespace media {

namespace {

using detail::Command;
using detail::FileDescriptor;
using detail::Verb;

struct MpvDestroy {
  void operator()(mpv_handle* h) const { mpv_terminate_destroy(h); }
};
using MpvHandle = std::unique_ptr<mpv_handle, MpvDestroy>;

enum class Mode { stopped, playing, paused };

constexpr double kOpenTimeoutSeconds = 5.0;
constexpr double kSeekTimeoutSeconds = 2.0;

struct Device {
  // Declared before the player, so the player (which reads from it) goes first.
  FileDescriptor file;
  MpvHandle player;
  int lengthMs = 0;
  Mode mode = Mode::stopped;
  int positionMs = 0;
  bool atEnd = false;
};

struct Option {
  const char* name;
  const char* value;
};

// Set on every player before it starts. Each must be accepted, or the open
// fails.
constexpr Option kOptions[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"osc", "no"},
    {"ytdl", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"terminal", "no"},
    {"load-unsafe-playlists", "no"},
    {"access-references", "no"},
    {"resume-playback", "no"},
    {"save-position-on-quit", "no"},
    {"vid", "no"},
    {"sid", "no"},
    {"audio-display", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"demuxer", "lavf"},
    {"demuxer-max-bytes", "1MiB"},
    {"demuxer-max-back-bytes", "256KiB"},
    {"cache", "no"},
    {"keep-open", "yes"},
    // With gapless audio the file counts as ended (and keep-open pauses the
    // output) as soon as its last samples are queued, cutting off what is
    // still in the output's buffer.
    {"gapless-audio", "no"},
    {"idle", "yes"},
    {"pause", "yes"},
    {"hr-seek", "yes"},
    {"volume-max", "200"},
    {"audio-client-name", "Orvel"},
};

bool writeNumber(char* reply, int size, long long value) {
  const std::string text = std::to_string(value);
  if (reply == nullptr || size <= 0 || text.size() + 1 > static_cast<std::size_t>(size)) return false;
  std::memcpy(reply, text.data(), text.size());
  reply[text.size()] = '\0';
  return true;
}

int clampMs(double seconds, int lengthMs) {
  if (!(seconds > 0)) return 0;
  const double ms = seconds * 1000.0;
  return ms >= lengthMs ? lengthMs : static_cast<int>(ms);
}

std::chrono::steady_clock::time_point deadlineIn(double seconds) {
  return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                std::chrono::duration<double>(seconds));
}

bool hasAudioOutput(mpv_handle* h) {
  char* ao = mpv_get_property_string(h, "current-ao");
  const bool open = ao != nullptr && ao[0] != '\0';
  mpv_free(ao);
  return open;
}

double secondsLeft(std::chrono::steady_clock::time_point deadline) {
  return std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
}

class MpvService final : public Service {
 public:
  explicit MpvService(std::string audioOutput) : audioOutput_(std::move(audioOutput)) {}

  int send(const std::string& command, char* reply, int replySize) override {
    Command c;
    if (!detail::parseCommand(command, c)) return detail::kBadCommand;
    if (c.verb == Verb::open) return open(c);
    auto it = devices_.find(c.alias);
    if (it == devices_.end()) return detail::kNotOpen;
    Device& d = *it->second;
    switch (c.verb) {
      case Verb::play: return play(d);
      case Verb::pause: return pause(d);
      case Verb::resume: return resume(d);
      case Verb::stop: return stop(d);
      case Verb::close: devices_.erase(it); return detail::kNoError;
      case Verb::seek: return seek(d, c.number);
      case Verb::setVolume: return setVolume(d, c.number);
      case Verb::statusLength:
        return writeNumber(reply, replySize, d.lengthMs) ? detail::kNoError : detail::kReplyTooSmall;
      case Verb::statusPosition:
        refreshPosition(d);
        return writeNumber(reply, replySize, d.atEnd ? d.lengthMs : d.positionMs)
                   ? detail::kNoError
                   : detail::kReplyTooSmall;
      case Verb::open: break;
    }
    return detail::kBadCommand;
  }

 private:
  int open(const Command& c) {
    if (devices_.count(c.alias) != 0) return detail::kAlreadyOpen;
    auto d = std::make_unique<Device>();
    d->file = detail::openRegularFile(c.path);
    if (!d->file.valid()) return detail::kCannotOpen;
    const detail::AudioFile audio = detail::probeAudio(d->file.get());
    if (audio.duration < 0) return detail::kNotAudio;
    const long long ms = audio.duration / 10'000;
    d->lengthMs = ms > 2147483647LL ? 2147483647 : static_cast<int>(ms);

    d->player = createPlayer(audio.format);
    if (!d->player) return detail::kPlayerFailed;
    mpv_handle* h = d->player.get();
    const std::string url = "fd://" + std::to_string(d->file.get());
    const char* load[] = {"loadfile", url.c_str(), "replace", nullptr};
    if (mpv_command(h, load) < 0) return detail::kPlayerFailed;
    // Loaded, then ready to play: by then the audio output is open, or it
    // failed and the file will not sound.
    const auto deadline = deadlineIn(kOpenTimeoutSeconds);
    if (waitFor(*d, MPV_EVENT_FILE_LOADED, deadline) != Wait::arrived ||
        waitFor(*d, MPV_EVENT_PLAYBACK_RESTART, deadline) != Wait::arrived || !hasAudioOutput(h))
      return detail::kPlayerFailed;
    d->mode = Mode::stopped;
    d->positionMs = 0;
    d->atEnd = false;
    devices_.emplace(c.alias, std::move(d));
    return detail::kNoError;
  }

  MpvHandle createPlayer(const std::string& format) {
    // libmpv refuses to start unless numbers are formatted the C way. Start-up
    // normally sees to that before any thread runs; this is the fallback.
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (numeric == nullptr || std::strcmp(numeric, "C") != 0) std::setlocale(LC_NUMERIC, "C");
    MpvHandle h(mpv_create());
    if (!h) return {};
    for (const Option& o : kOptions)
      if (mpv_set_option_string(h.get(), o.name, o.value) < 0) return {};
    if (mpv_set_option_string(h.get(), "demuxer-lavf-format", format.c_str()) < 0) return {};
    if (!audioOutput_.empty() && mpv_set_option_string(h.get(), "ao", audioOutput_.c_str()) < 0) return {};
    if (mpv_initialize(h.get()) < 0) return {};
    return h;
  }

  int setPause(Device& d, bool paused) {
    int flag = paused ? 1 : 0;
    return mpv_set_property(d.player.get(), "pause", MPV_FORMAT_FLAG, &flag) < 0 ? detail::kPlayerFailed
                                                                                : detail::kNoError;
  }

  int play(Device& d) {
    drain(d);
    if (d.atEnd || d.mode == Mode::playing) return detail::kNoError;
    const int rc = setPause(d, false);
    if (rc == detail::kNoError) d.mode = Mode::playing;
    return rc;
  }

  int pause(Device& d) {
    drain(d);
    refreshPosition(d);
    if (d.mode == Mode::paused) return detail::kNoError;
    if (d.mode != Mode::playing) return detail::kRefused;
    const int rc = setPause(d, true);
    if (rc == detail::kNoError) d.mode = Mode::paused;
    return rc;
  }

  int resume(Device& d) {
    drain(d);
    if (d.mode != Mode::paused) return detail::kRefused;
    const int rc = setPause(d, false);
    if (rc == detail::kNoError) d.mode = Mode::playing;
    return rc;
  }

  int stop(Device& d) {
    drain(d);
    refreshPosition(d);
    const int rc = setPause(d, true);
    if (rc == detail::kNoError) d.mode = Mode::stopped;
    return rc;
  }

  int seek(Device& d, int ms) {
    drain(d);
    if (ms > d.lengthMs) return detail::kRefused;
    const int rc = setPause(d, true);
    if (rc != detail::kNoError) return rc;
    d.mode = Mode::stopped;
    if (ms == d.lengthMs) {
      d.atEnd = true;
      d.positionMs = ms;
      return detail::kNoError;
    }
    char target[32];
    std::snprintf(target, sizeof target, "%d.%03d", ms / 1000, ms % 1000);
    const char* cmd[] = {"seek", target, "absolute+exact", nullptr};
    if (mpv_command(d.player.get(), cmd) < 0) return detail::kPlayerFailed;
    if (waitFor(d, MPV_EVENT_PLAYBACK_RESTART, deadlineIn(kSeekTimeoutSeconds)) == Wait::failed)
      return detail::kPlayerFailed;  // the file is gone: the device stays at its end
    d.atEnd = false;
    d.positionMs = ms;
    return detail::kNoError;
  }

  int setVolume(Device& d, int volume) {
    if (volume > 1000) return detail::kRefused;
    double percent = volume / 5.0;
    return mpv_set_property(d.player.get(), "volume", MPV_FORMAT_DOUBLE, &percent) < 0
               ? detail::kPlayerFailed
               : detail::kNoError;
  }

  enum class Wait { arrived, failed, timedOut };

  // Handles events until `wanted` arrives, the file fails or the time is up.
  Wait waitFor(Device& d, mpv_event_id wanted, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      const double left = secondsLeft(deadline);
      if (left <= 0) return Wait::timedOut;
      const mpv_event* e = mpv_wait_event(d.player.get(), left);
      if (e->event_id == MPV_EVENT_NONE) continue;
      if (e->event_id == wanted) return Wait::arrived;
      handle(d, *e);
      if (e->event_id == MPV_EVENT_END_FILE || e->event_id == MPV_EVENT_SHUTDOWN) return Wait::failed;
    }
  }

  // Takes in what the player reported since the last look; never blocks.
  // Costs some tens of microseconds even with nothing queued (the empty
  // wait), so the status queries do not come here.
  void drain(Device& d) {
    for (;;) {
      const mpv_event* e = mpv_wait_event(d.player.get(), 0);
      if (e->event_id == MPV_EVENT_NONE) return;
      handle(d, *e);
    }
  }

  void handle(Device& d, const mpv_event& e) {
    if (e.event_id == MPV_EVENT_END_FILE || e.event_id == MPV_EVENT_SHUTDOWN) {
      // The file can no longer be played (read error, audio output lost,
      // player gone): the song is over where it stands.
      d.atEnd = true;
      d.mode = Mode::stopped;
    }
  }

  // Reads the playing position from the player: two in-process property
  // reads of about a microsecond, no event traffic. While the device stands
  // still its position is the one it stopped at or was sent to (mpv's
  // time-pos wobbles after a seek: it briefly reports a point before the
  // target), and while it plays the position never goes back.
  void refreshPosition(Device& d) {
    if (d.mode != Mode::playing) return;
    mpv_handle* h = d.player.get();
    int eof = 0;
    if (mpv_get_property(h, "eof-reached", MPV_FORMAT_FLAG, &eof) < 0 || eof != 0) {
      // Unavailable only once the file was unloaded by a failure.
      d.atEnd = true;
      d.mode = Mode::stopped;
      return;
    }
    double seconds = 0;
    if (mpv_get_property(h, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0) return;
    const int ms = clampMs(seconds, d.lengthMs);
    if (ms > d.positionMs) d.positionMs = ms;
  }

  std::string audioOutput_;
  std::map<std::string, std::unique_ptr<Device>> devices_;
};

Service* installed = nullptr;

std::unique_ptr<Service>& realService() {
  static std::unique_ptr<Service> real;
  return real;
}

}  // namespace

Service& service() {
  if (installed != nullptr) return *installed;
  std::unique_ptr<Service>& real = realService();
  if (!real) real = makeMpvService();
  return *real;
}

void setService(Service* replacement) { installed = replacement; }

std::unique_ptr<Service> makeMpvService(const std::string& audioOutput) {
  return std::make_unique<MpvService>(audioOutput);
}

}  // namespace media
