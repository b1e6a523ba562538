// The main window with a table of made-up songs that the recording media
// service opens (or refuses), and the media commands read back as short
// tokens: "open 3" (the song in slot 3; "open ?" for a path not in the
// table), "close", "stop", "play", "pause", "resume", "seek 0", "vol 500",
// "length", "position".
#pragma once

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/player_state.h"
#include "platform/gui.h"
#include "playback/media_channel.h"
#include "playback/monitor.h"
#include "tests/support/app_fixture.h"

class PlaybackFixture : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    resetPlaybackMonitor();
  }

  static std::string songPath(int i) { return "/music/song" + std::to_string(i) + ".mp3"; }

  // Songs 0..n-1; those in `bad` do not open.
  void makeSongs(int n, const std::set<int>& bad = {}, int lengthMs = 180000) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) {
      paths.push_back(songPath(i));
      if (bad.count(i) == 0) media.addSong(songPath(i), lengthMs);
    }
    addSongs(paths);
  }

  // Song `index` open and playing as if a start path had started it.
  void playing(int index) {
    MediaChannel::close(songAlias);
    MediaChannel::open(songAlias, songPath(index));
    MediaChannel::play(songAlias);
    player.songStarted = true;
    player.songLength = MediaChannel::queryLength(songAlias);
    player.currentIndex = index;
    media.clearCommands();
  }

  // Fills the filter list with the songs of `songs`, as a rebuild would.
  void filterRows(const std::vector<int>& songs) {
    gui::listClear(ctl::kFilterList);
    player.filterCount = 0;
    for (int s : songs) {
      gui::listAppend(ctl::kFilterList, "song" + std::to_string(s));
      player.filterMap[player.filterCount++] = s;
    }
  }

  // Passes until `count` events of `control` (of event type `type`, or of
  // any type for -1) were dispatched; events of other controls are
  // dispatched on the way (a double click on a row first gives its click).
  void dispatchUntil(int control, int type = -1, int count = 1) {
    int seen = 0;
    for (int i = 0; i < 200 && seen < count; ++i) {
      if (runPass() == gui::kPollControl && gui::eventControl() == control &&
          (type < 0 || gui::eventType() == type)) {
        ++seen;
      }
    }
    EXPECT_EQ(seen, count) << "events of control " << control;
  }

  int tableIndex(const std::string& path) const {
    for (int i = 0; i < player.songCount; ++i) {
      if (player.songTable[i] == path) return i;
    }
    return -1;
  }

  std::string token(const std::string& command) const {
    std::string low = command;
    std::transform(low.begin(), low.end(), low.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (low.rfind("open \"", 0) == 0) {
      const std::string path = command.substr(6, command.find('"', 6) - 6);
      const int i = tableIndex(path);
      return i < 0 ? "open ?" : "open " + std::to_string(i);
    }
    if (low.rfind("status ", 0) == 0) return low.substr(low.rfind(' ') + 1);
    if (low.rfind("seek ", 0) == 0) return "seek " + low.substr(low.rfind(' ') + 1);
    if (low.rfind("setaudio ", 0) == 0) return "vol " + low.substr(low.rfind(' ') + 1);
    return low.substr(0, low.find(' '));
  }

  std::vector<std::string> tokens() const {
    std::vector<std::string> out;
    for (const std::string& c : media.commands) out.push_back(token(c));
    return out;
  }

  // Indexes of every song an OPEN named, -1 for paths outside the table.
  std::vector<int> opened() const {
    std::vector<int> out;
    for (const std::string& c : media.commands) {
      const std::string t = token(c);
      if (t.rfind("open ", 0) == 0) out.push_back(t == "open ?" ? -1 : std::stoi(t.substr(5)));
    }
    return out;
  }

  std::string nowPlaying() const { return gui::controlText(ctl::kNowPlayingLabel); }
  int selectedSongRow() const { return gui::listSelectedRow(ctl::kSongList); }
};
