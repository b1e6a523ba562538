// A media service double: records every command text and answers from a small
// model of open aliases, so playback logic can be tested without audio.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/media.h"

class RecordingMedia : public media::Service {
 public:
  struct Song {
    int lengthMs = 180000;
  };
  // Files that open, with their lengths; any other path fails to open.
  void addSong(const std::string& path, int lengthMs = 180000) { songs_[path] = Song{lengthMs}; }
  // Sets the position the next status query of `alias` reports.
  void setPosition(int alias, int ms) { aliases_[aliasName(alias)].position = ms; }
  bool isOpen(int alias) const { return aliases_.count(aliasName(alias)) != 0; }
  std::string openPath(int alias) const {
    auto it = aliases_.find(aliasName(alias));
    return it == aliases_.end() ? std::string() : it->second.path;
  }
  bool isPlaying(int alias) const {
    auto it = aliases_.find(aliasName(alias));
    return it != aliases_.end() && it->second.playing;
  }

  std::vector<std::string> commands;
  void clearCommands() { commands.clear(); }

  int send(const std::string& command, char* reply, int replySize) override;

  static std::string aliasName(int alias) { return "MP3_" + std::to_string(alias); }

 private:
  struct Open {
    std::string path;
    int length = 0;
    int position = 0;
    bool playing = false;
    bool paused = false;
  };
  std::map<std::string, Song> songs_;
  std::map<std::string, Open> aliases_;
};
