// probeDuration on generated files of every kind the player meets, each
// checked against the length of the audio that was encoded into it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/duration_p.h"
#include "platform/media.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr long long kUnitsPerSecond = 10'000'000;

// Runs ffmpeg quietly with `args` writing `out`; true when it succeeded.
bool ffmpeg(const std::string& args, const std::string& out) {
  const std::string cmd = "ffmpeg -nostdin -hide_banner -loglevel error -y " + args + " '" + out + "'";
  return std::system(cmd.c_str()) == 0;
}

struct Kind {
  const char* name;
  const char* args;
  double seconds;  // length of the encoded audio
};

// Half silence, half noise (or the other way round): the bitrate of a VBR
// file changes sharply in the middle, so any estimate from the first frames
// is far off.
const Kind kKinds[] = {
    {"cbr.mp3", "-f lavfi -i sine=d=3 -c:a libmp3lame -b:a 128k", 3.0},
    {"cbr_no_info.mp3", "-f lavfi -i sine=d=3.5 -c:a libmp3lame -b:a 128k -write_xing 0", 3.5},
    {"vbr_xing.mp3", "-f lavfi -i sine=d=3 -c:a libmp3lame -q:a 5", 3.0},
    {"vbr_quiet_first.mp3",
     "-f lavfi -i \"aevalsrc='if(lt(t,4),0,random(0)*2-1)':d=8.5:s=44100\" -c:a libmp3lame -q:a 2 -write_xing 0",
     8.5},
    {"vbr_loud_first.mp3",
     "-f lavfi -i \"aevalsrc='if(lt(t,4),random(0)*2-1,0)':d=8.5:s=44100\" -c:a libmp3lame -q:a 2 -write_xing 0",
     8.5},
    {"mpeg2_mono.mp3", "-f lavfi -i sine=d=3.5 -ar 22050 -ac 1 -c:a libmp3lame -b:a 32k", 3.5},
    {"mpeg2_vbr_no_header.mp3",
     "-f lavfi -i \"aevalsrc='if(lt(t,2),0,random(0)*2-1)':d=4.5:s=24000\" -c:a libmp3lame -q:a 2 -write_xing 0",
     4.5},
    {"tagged.mp3",
     "-f lavfi -i sine=d=9 -c:a libmp3lame -b:a 96k -id3v2_version 3 -write_id3v1 1 "
     "-metadata title=Τραγούδι -metadata artist=Καλλιτέχνης",
     9.0},
    {"tagged_no_header.mp3",
     "-f lavfi -i \"aevalsrc='if(lt(t,2),0,random(0)*2-1)':d=5.5:s=44100\" -c:a libmp3lame -q:a 2 -write_xing 0 "
     "-write_id3v1 1 -metadata title=Τίτλος",
     5.5},
    {"song.wma", "-f lavfi -i sine=d=3.5 -c:a wmav2 -b:a 128k", 3.5},
    {"song_wmav1.wma", "-f lavfi -i sine=d=4.5 -c:a wmav1", 4.5},
};

class DurationProbe : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    for (const Kind& k : kKinds) ASSERT_TRUE(ffmpeg(k.args, dir_->file(k.name))) << k.name;
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static TempDir* dir_;
};

TempDir* DurationProbe::dir_ = nullptr;

TEST_F(DurationProbe, EveryKindGivesTheEncodedLength) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    const long long units = media::probeDuration(dir_->file(k.name));
    // Whole seconds as shown, and within two frames of the true length (an
    // MP3 without a header cannot tell the encoder's padding).
    EXPECT_EQ(units / kUnitsPerSecond, static_cast<long long>(k.seconds));
    EXPECT_NEAR(static_cast<double>(units) / kUnitsPerSecond, k.seconds, 0.06);
  }
}

TEST_F(DurationProbe, FormatIsReported) {
  struct Case {
    const char* name;
    const char* format;
  } cases[] = {{"cbr.mp3", "mp3"}, {"vbr_quiet_first.mp3", "mp3"}, {"song.wma", "asf"}};
  for (const Case& c : cases) {
    const media::detail::FileDescriptor fd = media::detail::openRegularFile(dir_->file(c.name));
    ASSERT_TRUE(fd.valid()) << c.name;
    EXPECT_EQ(media::detail::probeAudio(fd.get()).format, c.format) << c.name;
    // The probe reads with pread: the descriptor's offset stays at 0.
    EXPECT_EQ(::lseek(fd.get(), 0, SEEK_CUR), 0) << c.name;
  }
}

TEST_F(DurationProbe, NotAudioGivesMinusOne) {
  TempDir d;
  const std::string real = dir_->file("cbr.mp3");
  std::ifstream in(real, std::ios::binary);
  const std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string noise(200000, '\0');
  unsigned state = 12345;
  for (char& c : noise) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 16);
  }
  // Sync-like bytes everywhere, but no chain of real frames.
  std::string syncs;
  for (int i = 0; i < 5000; ++i) syncs += std::string("\xFF\xFB\x90\x64", 4) + std::string(13, 'x');

  const std::string cases[] = {
      d.write("empty.mp3", ""),
      d.write("text.mp3", "This is not a song.\r\nΑυτό δεν είναι τραγούδι.\r\n"),
      d.write("noise.mp3", noise),
      d.write("syncs.mp3", syncs),
      d.write("id3_only.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x0A", 10) + std::string(10, '\0')),
      d.write("bad_id3_size.mp3", std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + "xyz"),
      d.write("playlist.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\n" + real + "\n#EXT-X-ENDLIST\n"),
      d.write("truncated_header.mp3", mp3.substr(0, 3)),
      d.file("missing.mp3"),
      d.path(),  // a folder
      "",
  };
  for (const std::string& path : cases) EXPECT_EQ(media::probeDuration(path), -1) << path;
}

TEST_F(DurationProbe, FifoDoesNotBlock) {
  TempDir d;
  const std::string fifo = d.file("pipe.mp3");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(media::probeDuration(fifo), -1);
}

TEST_F(DurationProbe, DamagedFilesStillGiveTheAudioThatIsThere) {
  TempDir d;
  std::ifstream in(dir_->file("vbr_quiet_first.mp3"), std::ios::binary);
  const std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cut in the middle of a frame: the partial frame does not count.
  const long long half = media::probeDuration(d.write("half.mp3", mp3.substr(0, mp3.size() / 2)));
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 8 * kUnitsPerSecond);
  // Junk in the middle: the frames after it are found again.
  std::string junk = mp3;
  junk.insert(junk.size() / 2, std::string(3000, 'j'));
  const long long withJunk = media::probeDuration(d.write("junk.mp3", junk));
  EXPECT_NEAR(static_cast<double>(withJunk) / kUnitsPerSecond, 8.5, 0.06);
}

TEST_F(DurationProbe, HugeFrameCountOfADamagedHeaderIsReadAsItStands) {
  TempDir d;
  std::ifstream in(dir_->file("vbr_xing.mp3"), std::ios::binary);
  std::string mp3((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t xing = mp3.find("Xing");
  ASSERT_NE(xing, std::string::npos);
  ASSERT_NE(mp3[xing + 7] & 1, 0) << "the header holds a frame count";
  // 0x68000000 frames of 1152 samples at 44.1 kHz: about 14 years.
  mp3.replace(xing + 8, 4, std::string("\x68\x00\x00\x00", 4));
  const long long units = media::probeDuration(d.write("damaged.mp3", mp3));
  const double expected = 0x68000000 * 1152.0 / 44100;
  EXPECT_NEAR(static_cast<double>(units) / kUnitsPerSecond, expected, 1.0);
}

TEST_F(DurationProbe, PathsAreFileNamesNotUrls) {
  TempDir d;
  const std::string source = dir_->file("cbr.mp3");
  const std::string names[] = {"file:x.mp3", "-dash.mp3", "Τραγούδι \"με\" εισαγωγικά.mp3", "a?b#c.mp3"};
  for (const std::string& name : names) {
    std::filesystem::copy_file(source, d.file(name));
    EXPECT_EQ(media::probeDuration(d.file(name)) / kUnitsPerSecond, 3) << name;
  }
  // A relative name is relative to the working folder.
  const std::string old = std::filesystem::current_path().string();
  std::filesystem::current_path(d.path());
  EXPECT_EQ(media::probeDuration("file:x.mp3") / kUnitsPerSecond, 3);
  std::filesystem::current_path(old);
}

TEST_F(DurationProbe, UnreadableFileGivesMinusOne) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempDir d;
  const std::string path = d.file("locked.mp3");
  std::filesystem::copy_file(dir_->file("cbr.mp3"), path);
  ::chmod(path.c_str(), 0);
  EXPECT_EQ(media::probeDuration(path), -1);
}

TEST_F(DurationProbe, ThreadsProbeAtTheSameTime) {
  std::vector<std::thread> threads;
  std::vector<int> wrong(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 20; ++i) {
        const Kind& k = kKinds[(t + i) % std::size(kKinds)];
        if (media::probeDuration(dir_->file(k.name)) / kUnitsPerSecond != static_cast<long long>(k.seconds))
          ++wrong[t];
      }
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < 8; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
