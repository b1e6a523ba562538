// Inside the platform layer: the grammar of the media service's command
// texts, kept apart from libmpv so it can be checked on its own.
//
//   OPEN "<path>" Type MPEGVIDEO ALIAS <alias>
//   play|pause|resume|stop|close <alias>
//   seek <alias> to <ms>
//   setaudio <alias> volume to <volume>
//   status <alias> length|position
//
// Keywords and aliases are matched without regard to letter case; words are
// separated by blanks. An OPEN path is everything between the first double
// quote and the last `" Type ` marker, so it may itself hold quotes and
// blanks. Anything else, including extra words, is not a command.
#pragma once

#include <string>
#include <string_view>

namespace media::detail {

enum class Verb { open, play, pause, resume, stop, close, seek, setVolume, statusLength, statusPosition };

struct Command {
  Verb verb = Verb::play;
  std::string alias;  // lower case
  std::string path;   // open only
  int number = 0;     // seek: milliseconds; setVolume: volume
};

// True and `out` filled when `text` is one whole command. Numbers are plain
// decimal digits no larger than 2^31 - 1; an alias is 1 to 64 letters, digits
// or underscores.
bool parseCommand(std::string_view text, Command& out);

// Result codes of the service; 0 is success.
enum ServiceError : int {
  kNoError = 0,
  kBadCommand = 1,     // not a command of the grammar above
  kNotOpen = 2,        // no device under that alias
  kAlreadyOpen = 3,    // open on an alias in use
  kCannotOpen = 4,     // missing, unreadable or not a regular file
  kNotAudio = 5,       // no playable audio in the file
  kPlayerFailed = 6,   // the player could not load or control the file
  kRefused = 7,        // not possible in the device's state, or out of range
  kReplyTooSmall = 8,  // a query without room for its answer
};

}  // namespace media::detail
