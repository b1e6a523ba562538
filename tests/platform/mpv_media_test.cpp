// The libmpv media service playing real, generated files. Playback runs in
// real time here, so the waits are short bounded polls.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/media.h"
#include "tests/support/temp_dir.h"

namespace {

// The command goes through the shell: `out` is put in single quotes and so must not contain one,
// while `args` is passed as it stands and brings its own quoting. Only an exit status of 0 counts
// as success.
bool ffmpeg(const std::string& args, const std::string& out) {
  const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " '" + out + "'";
  return std::system(cmd.c_str()) == 0;
}

// The path is not escaped. Quotes inside it are legal, because the parser ends the path at the
// last type marker, which is the one appended here.
std::string openText(const std::string& path, const std::string& alias) {
  return "OPEN \"" + path + "\" Type MPEGVIDEO ALIAS " + alias;
}

// Polls `done` every 10 ms for at most `ms` milliseconds.
template <class F>
bool waitUntil(F done, int ms = 5000) {
  // The steady clock keeps the limit right even if the system time is changed during the wait.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    // The condition is tested before the deadline, so it is tried at least once even with a limit
    // of 0.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The generated songs are made once and shared by the tests, which only read them. The service is
// made anew for each test, so an alias left open or playing by one test cannot reach the next.
class MpvMedia : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files_ = new TempDir;
    // The durations chosen here are the lengths the tests expect: 3 s is 3000, 2.5 s is 2500 and
    // 8.5 s is 8500 milliseconds.
    ASSERT_TRUE(ffmpeg("-f lavfi -i sine=d=3 -c:a libmp3lame -b:a 128k", files_->file("three.mp3")));
    ASSERT_TRUE(ffmpeg("-f lavfi -i sine=f=660:d=2.5 -c:a wmav2", files_->file("song.wma")));
    // VBR without a header, quiet first: libmpv's own length estimate for it
    // is about twice the real one.
    ASSERT_TRUE(ffmpeg("-f lavfi -i \"aevalsrc='if(lt(t,4),0,random(0)*2-1)':d=8.5:s=44100\" "
                       "-c:a libmp3lame -q:a 2 -write_xing 0",
                       files_->file("vbr.mp3")));
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
  }

  void SetUp() override { service = media::makeMpvService("null"); }

  // For commands without an answer. The result is 0 when the command was accepted and something
  // else when it was refused.
  int send(const std::string& command) { return service->send(command, nullptr, 0); }
  // The answer of a status query; -1 when the query failed.
  long long status(const std::string& alias, const std::string& what) {
    char reply[260];
    std::memset(reply, ' ', sizeof reply);
    // A real position or length is never negative, so -1 cannot be mistaken for one.
    if (service->send("status " + alias + " " + what, reply, sizeof reply) != 0) return -1;
    return std::atoll(reply);
  }
  long long position(const std::string& alias = "MP3_1") { return status(alias, "position"); }
  long long length(const std::string& alias = "MP3_1") { return status(alias, "length"); }
  std::string file(const char* name) { return files_->file(name); }

  static TempDir* files_;
  std::unique_ptr<media::Service> service;
};

TempDir* MpvMedia::files_ = nullptr;

TEST_F(MpvMedia, OpenedSongIsStoppedAtTheStartWithItsLength) {
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  EXPECT_EQ(length(), 3000);
  EXPECT_EQ(position(), 0);
  // Long enough for a song that started by itself to move visibly away from 0.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(position(), 0) << "an opened song waits for play";
}

// Walks one device through stopped, playing, paused, playing, stopped and playing again, and tries
// resume in the states where it must be refused.
TEST_F(MpvMedia, PlayPauseResumeStop) {
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  EXPECT_NE(send("resume MP3_1"), 0) << "resume of a stopped device is refused";
  EXPECT_EQ(position(), 0);

  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_TRUE(waitUntil([&] { return position() >= 200; }));
  EXPECT_NE(send("resume MP3_1"), 0) << "resume of a playing device is refused";

  ASSERT_EQ(send("pause MP3_1"), 0);
  const long long paused = position();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  // Had the pause not worked, the position would have moved by about 150 in this time. The margin
  // of 30 only allows for a little settling.
  EXPECT_NEAR(position(), paused, 30);

  ASSERT_EQ(send("resume MP3_1"), 0);
  ASSERT_TRUE(waitUntil([&] { return position() >= paused + 100; }));

  ASSERT_EQ(send("stop MP3_1"), 0);
  const long long stopped = position();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_NEAR(position(), stopped, 30);
  EXPECT_NE(send("resume MP3_1"), 0) << "a stopped device is not paused";

  // play goes on from where the song stopped.
  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_TRUE(waitUntil([&] { return position() >= stopped + 100; }));
  // The wait above would also pass if play had jumped to the end. With a stop near 300, this bound
  // refuses anything from 1800 on, the end at 3000 included.
  EXPECT_LT(position(), stopped + 1500);
}

TEST_F(MpvMedia, StopHoldsThePositionReachedEvenWhenNobodyAsked) {
  // The jingle is never polled while it plays.
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_3")), 0);
  ASSERT_EQ(send("play MP3_3"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  ASSERT_EQ(send("stop MP3_3"), 0);
  // No query was made while playing, so stop itself has to find out the position. A service that
  // only remembered the last answer would give 0 here. After 400 ms of play, 250 leaves room for a
  // slow start and 1500 for a busy machine.
  EXPECT_GE(position("MP3_3"), 250);
  EXPECT_LE(position("MP3_3"), 1500);
}

TEST_F(MpvMedia, SeekMovesAndLeavesTheDeviceStopped) {
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  ASSERT_EQ(send("Seek MP3_1 to 1500"), 0);
  // The position after a seek is the exact target, with no margin for the nearest audio frame.
  EXPECT_EQ(position(), 1500);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(position(), 1500);

  // From playing, too; then play starts at the new position.
  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_TRUE(waitUntil([&] { return position() >= 1600; }));
  ASSERT_EQ(send("Seek MP3_1 to 500"), 0);
  EXPECT_EQ(position(), 500);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(position(), 500);
  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_TRUE(waitUntil([&] { return position() >= 600; }));
  // Staying below 1500 shows that play began at 500 and not at the place beyond 1600 that was
  // reached before the seek.
  EXPECT_LT(position(), 1500);

  // The stop button: stop, then back to the start.
  ASSERT_EQ(send("stop MP3_1"), 0);
  ASSERT_EQ(send("Seek MP3_1 to 0"), 0);
  EXPECT_EQ(position(), 0);
  // The pause button then only changes its caption: pause and resume of a
  // stopped song are refused, and it stays at its start.
  EXPECT_NE(send("pause MP3_1"), 0);
  EXPECT_NE(send("resume MP3_1"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(position(), 0);

  // Past the end is refused and changes nothing.
  EXPECT_NE(send("Seek MP3_1 to 3001"), 0);
  EXPECT_EQ(position(), 0);
}

TEST_F(MpvMedia, AtTheEndTheDeviceStopsThereStillOpen) {
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  // Leaves only 400 ms to play, which keeps the test short.
  ASSERT_EQ(send("Seek MP3_1 to 2600"), 0);
  ASSERT_EQ(send("play MP3_1"), 0);
  // An exact comparison can be polled because the device stays at its length once it gets there.
  // If the end were only passed through, a poll every 10 ms could miss it.
  ASSERT_TRUE(waitUntil([&] { return position() == 3000; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(position(), 3000);
  EXPECT_EQ(length(), 3000);
  // Play at the end has nothing left to play; a seek back plays again.
  EXPECT_EQ(send("play MP3_1"), 0);
  EXPECT_EQ(position(), 3000);
  ASSERT_EQ(send("Seek MP3_1 to 2000"), 0);
  EXPECT_EQ(position(), 2000);
  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_TRUE(waitUntil([&] { return position() > 2100; }));
  // Seeking to the very end counts as the end.
  ASSERT_EQ(send("Seek MP3_1 to 3000"), 0);
  EXPECT_EQ(position(), 3000);
}

TEST_F(MpvMedia, TheEndComesOnlyOnceTheLastSecondHasSounded) {
  // The end must not be reported (and the output paused) while the last
  // part of the song still waits in the audio output's buffer.
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  ASSERT_EQ(send("Seek MP3_1 to 2000"), 0);
  // The clock starts before play is sent, so the measured time covers the whole of the remaining
  // second.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_TRUE(waitUntil([&] { return position() == 3000; }));
  const auto took = std::chrono::steady_clock::now() - start;
  // From 2000 to 3000 there are 1000 ms to hear, and 900 allows some slack. Polling and a slow
  // machine can only lengthen the time, so they cannot make this check fail.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), 900);
}

TEST_F(MpvMedia, LengthIsTheTrueLengthOfEveryKind) {
  ASSERT_EQ(send(openText(file("vbr.mp3"), "MP3_1")), 0);
  // An MP3 frame at 44100 Hz lasts about 26 ms, so the margin covers roughly two frames of
  // padding. A length estimated at twice the real one would be near 17000 and fail clearly.
  EXPECT_NEAR(length(), 8500, 60);
  ASSERT_EQ(send(openText(file("song.wma"), "MP3_3")), 0);
  EXPECT_NEAR(length("MP3_3"), 2500, 60);
  // The whole of the VBR file plays up to that length.
  ASSERT_EQ(send("Seek MP3_1 to 7900"), 0);
  ASSERT_EQ(send("play MP3_1"), 0);
  // Only 600 ms are left from 7900. The position is compared with the length the service itself
  // reports, since that may differ from 8500 by some milliseconds.
  ASSERT_TRUE(waitUntil([&] { return position() == length(); }));
}

TEST_F(MpvMedia, TwoAliasesPlayAtOnce) {
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  ASSERT_EQ(send(openText(file("song.wma"), "MP3_3")), 0);
  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_EQ(send("play MP3_3"), 0);
  // Both positions must pass 300 under the same wait, which a service that played one alias after
  // the other would not manage while the first was still going.
  ASSERT_TRUE(waitUntil([&] { return position("MP3_1") >= 300 && position("MP3_3") >= 300; }));
  ASSERT_EQ(send("stop MP3_1"), 0);
  ASSERT_EQ(send("close MP3_1"), 0);
  // Read after the first alias is closed, so the further 100 ms must be played with that one gone.
  const long long jingle = position("MP3_3");
  ASSERT_TRUE(waitUntil([&] { return position("MP3_3") >= jingle + 100; })) << "the other alias plays on";
}

TEST_F(MpvMedia, CloseUnloadsAndQueriesOnClosedAliasesFail) {
  // On a new service no alias is open yet, so queries, play and close all fail.
  EXPECT_EQ(position(), -1);
  EXPECT_EQ(length(), -1);
  EXPECT_NE(send("play MP3_1"), 0);
  EXPECT_NE(send("close MP3_1"), 0);
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_EQ(send("close MP3_1"), 0);
  EXPECT_EQ(position(), -1);
  EXPECT_EQ(length(), -1);
  EXPECT_NE(send("stop MP3_1"), 0);
  // The alias can be opened again.
  ASSERT_EQ(send(openText(file("song.wma"), "MP3_1")), 0);
  // 2500 is the length of the new song. 3000 would mean that the closed one was still answering.
  EXPECT_NEAR(length(), 2500, 60);
}

TEST_F(MpvMedia, OpenFailures) {
  TempDir d;
  const std::string text = d.write("notes.mp3", "Not a song at all.\r\n");
  // In order: no such file, text under a song's name, a folder, and a file of no bytes.
  const std::string cases[] = {d.file("missing.mp3"), text, d.path(), d.write("empty.mp3", "")};
  for (const std::string& path : cases) {
    EXPECT_NE(send(openText(path, "MP3_1")), 0) << path;
    EXPECT_EQ(position(), -1) << "a failed open leaves the alias closed: " << path;
  }
  // An alias already open: refused, and the song on it is untouched.
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  // Moves the song to a place a new open would not give. Had either refused open replaced it, the
  // length would be 2500 and the position 0.
  ASSERT_EQ(send("Seek MP3_1 to 1000"), 0);
  EXPECT_NE(send(openText(file("song.wma"), "MP3_1")), 0);
  EXPECT_NE(send(openText(file("song.wma"), "mp3_1")), 0) << "aliases ignore letter case";
  EXPECT_EQ(length(), 3000);
  EXPECT_EQ(position(), 1000);
}

TEST_F(MpvMedia, PathsAreTakenLetterForLetter) {
  TempDir d;
  // The names look like an option, a marker with another alias, a shell command and a network
  // address. Each must still be opened as a plain file.
  const std::string names[] = {
      "-dash \"quoted\" Τραγούδι με κενά.mp3",
      "a\" Type MPEGVIDEO ALIAS MP3_9.mp3",
      "--start=2 ; rm x.mp3",
      "http:x.mp3",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string path = d.file(name);
    std::filesystem::copy_file(file("three.mp3"), path);
    ASSERT_EQ(send(openText(path, "MP3_1")), 0);
    EXPECT_EQ(length(), 3000);
    EXPECT_EQ(position(), 0);
    // MP3_9 appears only inside a file name, so it must not have become an alias.
    EXPECT_EQ(position("MP3_9"), -1);
    // The next name uses the same alias, which would be refused if it were still open.
    ASSERT_EQ(send("close MP3_1"), 0);
  }
  // A relative path is relative to the working folder.
  const std::string old = std::filesystem::current_path().string();
  // The paths in the loop begin with the folder, so only here does a text handed to the service
  // really start with a dash. The working folder belongs to the whole process and must be put
  // back, hence EXPECT on the open: a failure does not skip the restoring line.
  std::filesystem::current_path(d.path());
  EXPECT_EQ(send(openText("-dash \"quoted\" Τραγούδι με κενά.mp3", "MP3_1")), 0);
  std::filesystem::current_path(old);
  EXPECT_EQ(length(), 3000);
}

TEST_F(MpvMedia, MalformedCommandsAreRefusedAndChangeNothing) {
  const std::string path = file("three.mp3");
  const std::string cases[] = {
      openText(path, "MP3_1") + " extra",
      openText(path, "MP3_1") + "\"",
      "OPEN \"" + path + "\" Type MPEGVIDEO",
      "OPEN " + path + " Type MPEGVIDEO ALIAS MP3_1",
      "OPEN \"" + path + "\" Type WAVEAUDIO ALIAS MP3_1",
      "OPEN \"" + path + "\"Type MPEGVIDEO ALIAS MP3_1",
  };
  // These run while the alias is closed, so a text that was wrongly accepted would show up as a
  // position other than -1.
  for (const std::string& c : cases) {
    EXPECT_NE(send(c), 0) << c;
    EXPECT_EQ(position(), -1) << c;
  }
  ASSERT_EQ(send(openText(path, "MP3_1")), 0);
  // These run on an open song. Each must fail because of its text, since the alias it names would
  // be valid.
  const std::string refused[] = {"play MP3_1 now", "Seek MP3_1 to -5", "Seek MP3_1 500", "Seek MP3_1 to 5x",
                                 "SetAudio MP3_1 volume to 1001", "status MP3_1 mode", "rewind MP3_1", ""};
  for (const std::string& c : refused) EXPECT_NE(send(c), 0) << c;
  EXPECT_EQ(position(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(position(), 0) << "nothing started playing";
}

TEST_F(MpvMedia, KeywordsIgnoreLetterCaseAndVolumeIsAccepted) {
  ASSERT_EQ(send("open \"" + file("three.mp3") + "\" type mpegvideo alias mp3_1"), 0);
  EXPECT_EQ(send("SetAudio MP3_1 volume to 500"), 0);
  EXPECT_EQ(send("setaudio mp3_1 VOLUME TO 0"), 0);
  EXPECT_EQ(send("SEEK Mp3_1 TO 250"), 0);
  EXPECT_EQ(status("mp3_1", "POSITION"), 250);
  EXPECT_EQ(send("PLAY MP3_1"), 0);
  EXPECT_EQ(send("STOP mp3_1"), 0);
  EXPECT_EQ(send("CLOSE mp3_1"), 0);
}

TEST_F(MpvMedia, ReplyThatDoesNotFitIsRefusedAndBufferUntouched) {
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  // Four bytes hold the digits of 3000 but not the terminator, so this is the largest buffer that
  // is still too small.
  char small[4];
  std::memset(small, ' ', sizeof small);
  EXPECT_NE(service->send("status MP3_1 length", small, sizeof small), 0);  // "3000" needs 5
  // The buffer has no terminator, so its size is given for the comparison. Blanks throughout show
  // that not even a part of the answer was written.
  EXPECT_EQ(std::string(small, sizeof small), "    ");
  EXPECT_NE(service->send("status MP3_1 length", nullptr, 0), 0);
  char fits[5];
  EXPECT_EQ(service->send("status MP3_1 length", fits, sizeof fits), 0);
  EXPECT_STREQ(fits, "3000");
}

TEST_F(MpvMedia, PlaysThroughPulseAudio) {
  if (std::getenv("PULSE_SERVER") == nullptr) GTEST_SKIP() << "no private PulseAudio server";
  // Replaces the service made by SetUp. The helpers go through the same member and so reach the
  // new one.
  service = media::makeMpvService("pulse");
  ASSERT_EQ(send(openText(file("three.mp3"), "MP3_1")), 0);
  ASSERT_EQ(send(openText(file("song.wma"), "MP3_3")), 0);
  ASSERT_EQ(send("play MP3_1"), 0);
  ASSERT_EQ(send("play MP3_3"), 0);
  ASSERT_TRUE(waitUntil([&] { return position("MP3_1") >= 300 && position("MP3_3") >= 300; }));
}

TEST_F(MpvMedia, OpenFailsWhenTheAudioOutputCannotStart) {
  // A song that could never sound must not open: callers would take it for
  // one that played to its end at once.
  const char* old = std::getenv("PULSE_SERVER");
  // A copy is needed because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old != nullptr ? old : "";
  setenv("PULSE_SERVER", "unix:/nonexistent/orvel-no-server", 1);
  service = media::makeMpvService("pulse");
  // This and the next check use EXPECT, so the environment is restored below even when they fail.
  EXPECT_NE(send(openText(file("three.mp3"), "MP3_1")), 0);
  EXPECT_EQ(position(), -1);
  // A variable that was unset is removed again and not set to an empty text: the PulseAudio test
  // above skips only when it is absent.
  if (old != nullptr) setenv("PULSE_SERVER", saved.c_str(), 1);
  else unsetenv("PULSE_SERVER");
}

}  // namespace
