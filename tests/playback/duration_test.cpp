// Duration texts of the song list.

#include "playback/duration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

constexpr long long kSecond = 10'000'000;  // in 100-ns units

// The text is built from whole seconds with two-digit padding: 2'455'000'000 units are 245.5 s,
// and dropping the half second leaves 4 min 5 s. Hours widen past two digits instead of wrapping,
// and a negative count reads as zero.
TEST(DurationText, WholeSecondsAsHoursMinutesSeconds) {
  struct Case {
    long long units;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},
      {9'999'999, "00:00:00"},  // fractions are dropped, never rounded
      {2'455'000'000, "00:04:05"},
      {9 * kSecond, "00:00:09"},
      {59 * kSecond + 9'999'999, "00:00:59"},
      {60 * kSecond, "00:01:00"},
      {36'000'000'000, "01:00:00"},
      {(3600 + 2 * 60 + 3) * kSecond, "01:02:03"},
      {(9 * 3600 + 59 * 60 + 59) * kSecond, "09:59:59"},
      {10 * 3600 * kSecond, "10:00:00"},
      {24 * 3600 * kSecond, "24:00:00"},  // hours are not taken modulo 24
      {99 * 3600 * kSecond, "99:00:00"},
      {(100 * 3600 + 5) * kSecond, "100:00:05"},
      {123456 * 3600 * kSecond, "123456:00:00"},
      {-5 * kSecond, "00:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(durationText(c.units), c.text) << c.units;
}

TEST(DurationProbe, ReadsTheFileOrGivesEmptyText) {
  TempDir d;
  const std::string song = d.file("nine.mp3");
  // The path is in single quotes for the shell, and the ASSERT stops the test here if ffmpeg
  // fails, since the nine-second expectation needs a real file.
  ASSERT_EQ(std::system(("ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i sine=d=9 "
                         "-c:a libmp3lame -b:a 64k '" + song + "'").c_str()),
            0);
  EXPECT_EQ(durationProbe(song), "00:00:09");
  // Failure gives an empty text, not "00:00:00", so callers can tell an unreadable file from a
  // zero length.
  EXPECT_EQ(durationProbe(""), "");
  EXPECT_EQ(durationProbe(d.file("missing.mp3")), "");
  EXPECT_EQ(durationProbe(d.write("text.mp3", "not audio\r\n")), "");
}

}  // namespace
