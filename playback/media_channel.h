// The program's only road to audio: each operation builds one command text
// and hands it to the media service (platform/media.h). Two aliases are used,
// the song and the jingle. GUI thread only; nothing here keeps state.
#pragma once

#include <string>

inline constexpr int songAlias = 1;    // "MP3_1"
inline constexpr int jingleAlias = 3;  // "MP3_3"

namespace MediaChannel {

// Command texts, letter for letter as the service receives them.
std::string openCommand(int alias, const std::string& path);
std::string playCommand(int alias);
std::string pauseCommand(int alias);
std::string resumeCommand(int alias);
std::string stopCommand(int alias);
std::string closeCommand(int alias);
std::string seekCommand(int alias, int ms);
std::string setVolumeCommand(int alias, int volume);
std::string lengthQuery(int alias);
std::string positionQuery(int alias);

// Reads a status reply: blanks and tabs skipped, an optional sign, digits up
// to the first other character, truncated to 32 bits; 0 without digits.
int parseStatusReply(const char* reply, int size);

// 1 when the service opened the file, else 0.
int open(int alias, const std::string& path);
// The service's result code; callers do not read it.
int play(int alias);
int pause(int alias);
int resume(int alias);
int stop(int alias);
int close(int alias);
int seek(int alias, int ms);
int setVolume(int alias, int volume);
// Milliseconds; 0 when nothing is open, the query fails or holds no number.
int queryLength(int alias);
int queryPosition(int alias);

}  // namespace MediaChannel
