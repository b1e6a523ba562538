// The grammar of the media service's command texts.

#include "platform/mpv_command_p.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using media::detail::Command;
using media::detail::parseCommand;
using media::detail::Verb;

// Each row gives a text and the fields it must yield. Keywords match in either letter case and the
// alias comes back in lower case, so MP3_1 and mp3_1 name the same device, while the path is kept
// letter for letter. Verbs that take no path or number expect an empty path and 0.
TEST(MpvCommand, CommandsThatParse) {
  struct Case {
    std::string text;
    Verb verb;
    std::string alias;
    std::string path;
    int number;
  } cases[] = {
      {"OPEN \"/m/a.mp3\" Type MPEGVIDEO ALIAS MP3_1", Verb::open, "mp3_1", "/m/a.mp3", 0},
      {"open \"/m/a.mp3\" type mpegvideo alias mp3_3", Verb::open, "mp3_3", "/m/a.mp3", 0},
      {"OPEN \"/m/Τραγούδι με κενά.mp3\" Type MPEGVIDEO ALIAS MP3_1", Verb::open, "mp3_1",
       "/m/Τραγούδι με κενά.mp3", 0},
      // The path runs to the last `" Type ` marker: quotes and the marker
      // itself may appear inside it.
      {"OPEN \"/m/say \"hi\".mp3\" Type MPEGVIDEO ALIAS MP3_1", Verb::open, "mp3_1", "/m/say \"hi\".mp3", 0},
      {"OPEN \"/m/x\" Type MPEGVIDEO ALIAS MP3_9\" Type MPEGVIDEO ALIAS MP3_1", Verb::open, "mp3_1",
       "/m/x\" Type MPEGVIDEO ALIAS MP3_9", 0},
      {"OPEN \"-v --flag.mp3\" Type MPEGVIDEO ALIAS MP3_1", Verb::open, "mp3_1", "-v --flag.mp3", 0},
      {"play MP3_1", Verb::play, "mp3_1", "", 0},
      {"PLAY mp3_1", Verb::play, "mp3_1", "", 0},
      {"pause MP3_1", Verb::pause, "mp3_1", "", 0},
      {"resume MP3_1", Verb::resume, "mp3_1", "", 0},
      {"stop MP3_3", Verb::stop, "mp3_3", "", 0},
      {"close MP3_3", Verb::close, "mp3_3", "", 0},
      {"  close\tMP3_3  ", Verb::close, "mp3_3", "", 0},
      {"Seek MP3_1 to 500", Verb::seek, "mp3_1", "", 500},
      {"seek MP3_1 TO 0", Verb::seek, "mp3_1", "", 0},
      {"Seek MP3_1 to 2147483647", Verb::seek, "mp3_1", "", 2147483647},
      {"SetAudio MP3_1 volume to 500", Verb::setVolume, "mp3_1", "", 500},
      {"status MP3_1 length", Verb::statusLength, "mp3_1", "", 0},
      {"STATUS MP3_1 Position", Verb::statusPosition, "mp3_1", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh Command for each row keeps a path or number left by an earlier row from satisfying
    // this one.
    Command out;
    // A row that does not parse ends the whole test, since its fields would mean nothing.
    ASSERT_TRUE(parseCommand(c.text, out));
    EXPECT_EQ(out.verb, c.verb);
    EXPECT_EQ(out.alias, c.alias);
    EXPECT_EQ(out.path, c.path);
    EXPECT_EQ(out.number, c.number);
  }
}

TEST(MpvCommand, TextsThatAreNotCommands) {
  // The path holds a NUL, so the text is kept as an array and later built into a string by its
  // size less the terminator. Built from the pointer alone, it would end after /m/a and be refused
  // for its missing marker instead.
  static const char kWithNul[] = "OPEN \"/m/a\0b.mp3\" Type MPEGVIDEO ALIAS MP3_1";
  // Blanks count in OPEN, where a doubled one is refused, though the close row above has extra
  // blanks and a tab around its words. 2147483648 is one more than the largest number accepted
  // above, and the long alias has 65 letters.
  const std::string cases[] = {
      "",
      "   ",
      "play",
      "play MP3_1 now",
      "play MP3-1",
      "play " + std::string(65, 'a'),
      "rewind MP3_1",
      "OPEN \"/m/a.mp3\" Type MPEGVIDEO ALIAS MP3_1 extra",
      "OPEN \"/m/a.mp3\" Type MPEGVIDEO ALIAS MP3_1\"",
      "OPEN \"/m/a.mp3\" Type MPEGVIDEO ALIAS ",
      "OPEN \"/m/a.mp3\" Type MPEGVIDEO",
      "OPEN \"/m/a.mp3\" Type WAVEAUDIO ALIAS MP3_1",
      "OPEN \"/m/a.mp3\"  Type MPEGVIDEO ALIAS MP3_1",
      "OPEN \"/m/a.mp3\" Type MPEGVIDEO  ALIAS MP3_1",
      "OPEN /m/a.mp3 Type MPEGVIDEO ALIAS MP3_1",
      "OPEN  \"/m/a.mp3\" Type MPEGVIDEO ALIAS MP3_1",
      "OPEN \"\" Type MPEGVIDEO ALIAS MP3_1",
      std::string(kWithNul, sizeof kWithNul - 1),
      "Seek MP3_1 500",
      "Seek MP3_1 to",
      "Seek MP3_1 to -5",
      "Seek MP3_1 to +5",
      "Seek MP3_1 to 5x",
      "Seek MP3_1 to 2147483648",
      "Seek MP3_1 to 99999999999",
      "Seek MP3_1 from 5",
      "SetAudio MP3_1 volume 500",
      "SetAudio MP3_1 treble to 500",
      "status MP3_1",
      "status MP3_1 mode",
      "status MP3_1 length now",
  };
  for (const std::string& text : cases) {
    Command out;
    EXPECT_FALSE(parseCommand(text, out)) << text;
  }
}

}  // namespace
