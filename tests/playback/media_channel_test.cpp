// MediaChannel: the command texts it sends and how it reads the replies.

#include "playback/media_channel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/media.h"
#include "tests/support/recording_media.h"

namespace {

// The service is installed by address and the recorder is a member of the fixture, so TearDown
// must take it out before the recorder is destroyed with the test.
class MediaChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { media::setService(&media); }
  void TearDown() override { media::setService(nullptr); }
  RecordingMedia media;
};

// Texts are compared exactly, including the mixed case of the command words. A path goes between
// the quotes as it is: quotes inside it are not escaped, and an empty path still yields a command.
TEST_F(MediaChannelTest, EveryOperationSendsItsCommandText) {
  media.addSong("C:/Μουσική/a b.mp3");
  struct Case {
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {[] { MediaChannel::open(songAlias, "C:/Μουσική/a b.mp3"); },
       "OPEN \"C:/Μουσική/a b.mp3\" Type MPEGVIDEO ALIAS MP3_1"},
      {[] { MediaChannel::open(jingleAlias, "/x/say \"hi\".mp3"); },
       "OPEN \"/x/say \"hi\".mp3\" Type MPEGVIDEO ALIAS MP3_3"},
      {[] { MediaChannel::open(songAlias, ""); }, "OPEN \"\" Type MPEGVIDEO ALIAS MP3_1"},
      {[] { MediaChannel::play(songAlias); }, "play MP3_1"},
      {[] { MediaChannel::pause(songAlias); }, "pause MP3_1"},
      {[] { MediaChannel::resume(songAlias); }, "resume MP3_1"},
      {[] { MediaChannel::stop(jingleAlias); }, "stop MP3_3"},
      {[] { MediaChannel::close(jingleAlias); }, "close MP3_3"},
      {[] { MediaChannel::seek(songAlias, 500); }, "Seek MP3_1 to 500"},
      {[] { MediaChannel::seek(songAlias, 0); }, "Seek MP3_1 to 0"},
      {[] { MediaChannel::setVolume(songAlias, 500); }, "SetAudio MP3_1 volume to 500"},
      {[] { MediaChannel::queryLength(songAlias); }, "status MP3_1 length"},
      {[] { MediaChannel::queryPosition(jingleAlias); }, "status MP3_3 position"},
  };
  for (const Case& c : cases) {
    // Clearing first makes the size check count the commands of this call alone. A refused open
    // still counts, because what is compared is the text sent and not its outcome.
    media.clearCommands();
    c.call();
    ASSERT_EQ(media.commands.size(), 1u) << c.text;
    EXPECT_EQ(media.commands[0], c.text);
  }
  // The builders give the same texts.
  EXPECT_EQ(MediaChannel::openCommand(3, "p"), "OPEN \"p\" Type MPEGVIDEO ALIAS MP3_3");
  // The builders take the alias as a plain number and append it to MP3_, so 1 gives the same text
  // as songAlias and 3 the same as jingleAlias.
  EXPECT_EQ(MediaChannel::playCommand(1), "play MP3_1");
  EXPECT_EQ(MediaChannel::pauseCommand(1), "pause MP3_1");
  EXPECT_EQ(MediaChannel::resumeCommand(1), "resume MP3_1");
  EXPECT_EQ(MediaChannel::stopCommand(3), "stop MP3_3");
  EXPECT_EQ(MediaChannel::closeCommand(3), "close MP3_3");
  EXPECT_EQ(MediaChannel::seekCommand(1, 123456), "Seek MP3_1 to 123456");
  EXPECT_EQ(MediaChannel::setVolumeCommand(1, 500), "SetAudio MP3_1 volume to 500");
  EXPECT_EQ(MediaChannel::lengthQuery(1), "status MP3_1 length");
  EXPECT_EQ(MediaChannel::positionQuery(3), "status MP3_3 position");
}

TEST_F(MediaChannelTest, OpenIsOneOnlyWhenTheServiceOpenedTheFile) {
  media.addSong("/m/a.mp3", 245000);
  EXPECT_EQ(MediaChannel::open(songAlias, "/m/missing.mp3"), 0);
  EXPECT_FALSE(media.isOpen(songAlias));
  EXPECT_EQ(MediaChannel::open(songAlias, "/m/a.mp3"), 1);
  // Opening on an occupied alias is refused and leaves the first song in place, which is why the
  // length below still reads 245000.
  EXPECT_EQ(MediaChannel::open(songAlias, "/m/a.mp3"), 0) << "alias already open";
  EXPECT_EQ(MediaChannel::queryLength(songAlias), 245000);
  EXPECT_EQ(MediaChannel::queryPosition(songAlias), 0);
  media.setPosition(songAlias, 83500);
  EXPECT_EQ(MediaChannel::queryPosition(songAlias), 83500);
}

// A query has no separate error value: a refused one reads as 0, just like a real position at the
// start. Callers therefore see a closed song as length 0 and position 0.
TEST_F(MediaChannelTest, QueriesOnAnAliasWithNothingOpenGiveZero) {
  EXPECT_EQ(MediaChannel::queryLength(songAlias), 0);
  EXPECT_EQ(MediaChannel::queryPosition(songAlias), 0);
  media.addSong("/m/a.mp3");
  ASSERT_EQ(MediaChannel::open(songAlias, "/m/a.mp3"), 1);
  MediaChannel::close(songAlias);
  EXPECT_EQ(MediaChannel::queryLength(songAlias), 0);
  EXPECT_EQ(MediaChannel::queryPosition(songAlias), 0);
  // Refused commands come back as the service's code and change nothing.
  EXPECT_NE(MediaChannel::close(songAlias), 0);
  // Unlike open and the queries, close and play hand back the service's own code, where 0 means
  // success.
  EXPECT_NE(MediaChannel::play(songAlias), 0);
  EXPECT_FALSE(media.isOpen(songAlias));
}

// The seek must not start playback again, so the song ends up both stopped and at position 0.
TEST_F(MediaChannelTest, StopThenSeekToZeroLeavesTheSongStoppedAtTheStart) {
  media.addSong("/m/a.mp3");
  ASSERT_EQ(MediaChannel::open(songAlias, "/m/a.mp3"), 1);
  MediaChannel::play(songAlias);
  media.setPosition(songAlias, 40000);
  MediaChannel::stop(songAlias);
  MediaChannel::seek(songAlias, 0);
  EXPECT_FALSE(media.isPlaying(songAlias));
  EXPECT_EQ(MediaChannel::queryPosition(songAlias), 0);
}

// Answers every query with a fixed reply and result code, and records the
// buffer it was handed.
class FixedReply : public media::Service {
 public:
  std::string reply;          // written over the start of the buffer, no NUL added
  int result = 0;
  int sizeSeen = -1;
  std::string bufferSeen;     // the buffer's contents as it arrived
  int send(const std::string&, char* buffer, int size) override {
    sizeSeen = size;
    // Commands that expect no reply come with a null buffer; they get the result code and nothing
    // is copied.
    if (buffer == nullptr) return result;
    // Taken before the reply is written, so that it shows how the caller prepared the buffer.
    bufferSeen.assign(buffer, static_cast<std::size_t>(size));
    // The copy is bounded by the buffer size, and a shorter reply leaves the caller's blanks
    // behind it, with no terminator in between.
    std::memcpy(buffer, reply.data(), std::min<std::size_t>(reply.size(), static_cast<std::size_t>(size)));
    return result;
  }
};

TEST(MediaChannelReply, QueriesHandOverTwoHundredSixtyBlanks) {
  FixedReply service;
  media::setService(&service);
  service.reply = "1234";
  EXPECT_EQ(MediaChannel::queryLength(songAlias), 1234);
  EXPECT_EQ(service.sizeSeen, 260);
  EXPECT_EQ(service.bufferSeen, std::string(260, ' '));
  // The other commands carry no buffer.
  MediaChannel::play(songAlias);
  EXPECT_EQ(service.sizeSeen, 0);
  // A buffer the service left untouched reads as 0, as does a failed query
  // whatever it wrote.
  service.reply = "";
  EXPECT_EQ(MediaChannel::queryPosition(songAlias), 0);
  service.reply = "777";
  // With a nonzero result the digits 777 must be ignored, so the reply alone does not decide the
  // value.
  service.result = 263;
  EXPECT_EQ(MediaChannel::queryPosition(songAlias), 0);
  // open turns the service's code round: nonzero becomes 0 for failure, and 0 becomes 1 for
  // success.
  EXPECT_EQ(MediaChannel::open(songAlias, "/m/a.mp3"), 0);
  service.result = 0;
  EXPECT_EQ(MediaChannel::open(songAlias, "/m/a.mp3"), 1);
  // The service lives on this function's stack, so it has to be taken out before the test returns.
  media::setService(nullptr);
}

// Leading blanks and tabs are skipped, then one sign may follow, then digits up to the first other
// character. A newline is not skipped, so "\n5" gives 0, and "- 17" gives 0 because no digit
// follows the sign directly. Large values wrap instead of clamping: 4294967297 is 2^32 + 1 and
// gives 1, and the twenty nines, too large even for 64 bits, keep their low 32 bits, 0x630FFFFF.
TEST(MediaChannelReply, ReplyTextsAreReadAsDecimalNumbers) {
  struct Case {
    std::string reply;
    int value;
  } cases[] = {
      {"245000", 245000},
      {"0", 0},
      {"  \t 42", 42},
      {"42 ms", 42},
      {std::string("42\0" "99", 5), 42},
      {"+17", 17},
      {"-17", -17},
      {"- 17", 0},
      {"+-17", 0},
      {"abc", 0},
      {"", 0},
      {"\n5", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      // Beyond 32 bits only the low 32 bits are kept.
      {"2147483648", -2147483647 - 1},
      {"4294967296", 0},
      {"4294967297", 1},
      {"-4294967297", -1},
      {"99999999999999999999", static_cast<int>(0x630FFFFFu)},
  };
  for (const Case& c : cases) {
    char buffer[260];
    // Filled with blanks like the buffer of a real query, so "42" is ended by a blank and not by a
    // NUL.
    std::memset(buffer, ' ', sizeof buffer);
    std::memcpy(buffer, c.reply.data(), c.reply.size());
    EXPECT_EQ(MediaChannel::parseStatusReply(buffer, 260), c.value) << c.reply;
  }
  // The size bounds the reading: digits past it do not count, and a buffer
  // of blanks with no terminator is read to its end and no further.
  const char digits[] = "123456";
  // The text has six digits, but a size of 3 stops the reading after 123.
  EXPECT_EQ(MediaChannel::parseStatusReply(digits, 3), 123);
  const std::string blanks(260, ' ');
  EXPECT_EQ(MediaChannel::parseStatusReply(blanks.data(), 260), 0);
  EXPECT_EQ(MediaChannel::parseStatusReply(nullptr, 260), 0);
  EXPECT_EQ(MediaChannel::parseStatusReply(digits, 0), 0);
}

}  // namespace
