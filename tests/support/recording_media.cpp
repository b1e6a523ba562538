/*
 * Stands in for the media service: send logs a command, applies it to the table of open aliases
 * and returns 0 when it is accepted or 1 when it is refused. A path must be in songs_ before it
 * can be opened, and the other verbs need an alias that is open.
 */
#include "tests/support/recording_media.h"

#include <cstring>
#include <sstream>

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Copies at most size - 1 bytes and ends them with a NUL: size 4 turns "12345" into "123".
void writeReply(char* reply, int size, const std::string& text) {
  if (reply == nullptr || size <= 0) return;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(reply, text.data(), n);
  reply[n] = '\0';
}

}  // namespace

int RecordingMedia::send(const std::string& command, char* reply, int replySize) {
  // Logged before any check, so refused commands appear too, in their original spelling.
  commands.push_back(command);
  const std::string low = lower(command);
  if (low.rfind("open \"", 0) == 0) {
    // The prefix is 6 characters long, so the path starts at index 6. It is cut from command, not
    // low, to keep its case.
    const std::size_t close = command.find('"', 6);
    if (close == std::string::npos) return 1;
    const std::string path = command.substr(6, close - 6);
    // Searching from the closing quote keeps a path that contains " alias " from matching.
    const std::size_t aliasAt = low.find(" alias ", close);
    if (aliasAt == std::string::npos) return 1;
    const std::string alias = command.substr(aliasAt + 7);
    if (aliases_.count(alias)) return 1;
    auto song = songs_.find(path);
    if (song == songs_.end()) return 1;
    aliases_[alias] = Open{path, song->second.lengthMs, 0, false};
    return 0;
  }
  std::istringstream in(command);
  std::string verb, alias, rest;
  in >> verb >> alias;
  verb = lower(verb);
  auto it = aliases_.find(alias);
  if (it == aliases_.end()) return 1;
  Open& o = it->second;
  // As the real service: pause only while playing, resume only while paused.
  if (verb == "play") {
    o.playing = true;
    o.paused = false;
  } else if (verb == "pause") {
    if (!o.playing) return 1;
    o.playing = false;
    o.paused = true;
  } else if (verb == "resume") {
    if (!o.paused) return 1;
    o.playing = true;
    o.paused = false;
  } else if (verb == "stop") {
    o.playing = false;
    o.paused = false;
  } else if (verb == "close") {
    aliases_.erase(it);
  } else if (verb == "seek") {
    std::string to;
    long long ms = 0;
    in >> to >> ms;
    o.position = static_cast<int>(ms);
    // A seek leaves the song neither playing nor paused, so resume is refused until play and pause
    // have run again.
    o.playing = false;
    o.paused = false;
  } else if (verb == "setaudio") {
  } else if (verb == "status") {
    in >> rest;
    rest = lower(rest);
    if (rest == "length") writeReply(reply, replySize, std::to_string(o.length));
    else if (rest == "position") writeReply(reply, replySize, std::to_string(o.position));
    else return 1;
  } else {
    return 1;
  }
  return 0;
}
