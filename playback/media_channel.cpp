/*
 * Builds a command text for each playback operation and passes it to the media service. Operations
 * that change something go through send, which offers no reply buffer and hands back the service's
 * result code; the two status questions go through query, which turns the reply text into an int.
 * Opening gives a file its alias, and the later commands name the file by that alias.
 */
#include "playback/media_channel.h"

#include <cstdint>
#include <cstring>

#include "platform/media.h"

namespace MediaChannel {

namespace {

constexpr int kReplySize = 260;

std::string aliasText(int alias) { return "MP3_" + std::to_string(alias); }

int send(const std::string& command) { return media::service().send(command, nullptr, 0); }

int query(const std::string& command) {
  char reply[kReplySize];
  // With the buffer full of blanks, a reply that was never written parses to 0, because
  // parseStatusReply skips blanks and then finds no digit.
  std::memset(reply, ' ', sizeof reply);
  if (media::service().send(command, reply, kReplySize) != 0) return 0;
  return parseStatusReply(reply, kReplySize);
}

}  // namespace

std::string openCommand(int alias, const std::string& path) {
  return "OPEN \"" + path + "\" Type MPEGVIDEO ALIAS " + aliasText(alias);
}
std::string playCommand(int alias) { return "play " + aliasText(alias); }
std::string pauseCommand(int alias) { return "pause " + aliasText(alias); }
std::string resumeCommand(int alias) { return "resume " + aliasText(alias); }
std::string stopCommand(int alias) { return "stop " + aliasText(alias); }
std::string closeCommand(int alias) { return "close " + aliasText(alias); }
std::string seekCommand(int alias, int ms) {
  return "Seek " + aliasText(alias) + " to " + std::to_string(ms);
}
std::string setVolumeCommand(int alias, int volume) {
  return "SetAudio " + aliasText(alias) + " volume to " + std::to_string(volume);
}
std::string lengthQuery(int alias) { return "status " + aliasText(alias) + " length"; }
std::string positionQuery(int alias) { return "status " + aliasText(alias) + " position"; }

int parseStatusReply(const char* reply, int size) {
  if (reply == nullptr || size <= 0) return 0;
  int i = 0;
  while (i < size && (reply[i] == ' ' || reply[i] == '\t')) ++i;
  bool negative = false;
  if (i < size && (reply[i] == '+' || reply[i] == '-')) {
    negative = reply[i] == '-';
    ++i;
  }
  // Unsigned arithmetic wraps, which keeps the low 32 bits of any length of
  // digits without overflow.
  std::uint32_t value = 0;
  // The size bound ends the scan when the digits run up to the end of the buffer. Wrapping turns
  // "4294967295" into -1.
  for (; i < size && reply[i] >= '0' && reply[i] <= '9'; ++i)
    value = value * 10u + static_cast<std::uint32_t>(reply[i] - '0');
  // Negated while still unsigned, so "-2147483648" comes out right without signed overflow.
  if (negative) value = 0u - value;
  return static_cast<int>(static_cast<std::int32_t>(value));
}

// The service reports success as 0, but callers test for 1, so the result is turned round here.
int open(int alias, const std::string& path) { return send(openCommand(alias, path)) == 0 ? 1 : 0; }
int play(int alias) { return send(playCommand(alias)); }
int pause(int alias) { return send(pauseCommand(alias)); }
int resume(int alias) { return send(resumeCommand(alias)); }
int stop(int alias) { return send(stopCommand(alias)); }
int close(int alias) { return send(closeCommand(alias)); }
int seek(int alias, int ms) { return send(seekCommand(alias, ms)); }
int setVolume(int alias, int volume) { return send(setVolumeCommand(alias, volume)); }
int queryLength(int alias) { return query(lengthQuery(alias)); }
int queryPosition(int alias) { return query(positionQuery(alias)); }

}  // namespace MediaChannel
