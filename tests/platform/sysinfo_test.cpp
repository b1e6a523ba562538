/*
 * Checks how processor times and memory sizes are taken from the text of the kernel's stat and
 * meminfo files. The two parsers get fixed texts, so sums, unit conversion and refusals can be
 * compared with known numbers. The refusal tests put a mark in the result first, because a failed
 * parse must leave that field alone. The last test calls the reading functions on the running
 * machine, where only relations between the figures can be checked.
 */
#include "platform/sysinfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Taken from a 4-processor machine, trimmed.
const char kStat4[] =
    "cpu  1000 20 300 5000 100 10 5 7 40 0\n"
    "cpu0 250 5 75 1250 25 3 1 2 10 0\n"
    "cpu1 250 5 75 1250 25 3 1 2 10 0\n"
    "cpu2 250 5 75 1250 25 2 2 2 10 0\n"
    "cpu3 250 5 75 1250 25 2 1 1 10 0\n"
    "intr 123456 0 0\n"
    "ctxt 98765\n"
    "btime 1700000000\n"
    "processes 4242\n";

TEST(ProcStat, SumsIdleAndIowaitAndLeavesGuestOut) {
  sysinfo::CpuTimes t;
  ASSERT_TRUE(sysinfo::parseProcStat(kStat4, t));
  // Idle is 5000 plus 100 of iowait. The total comes to 6442, and would be 6482 if guest were
  // counted twice.
  EXPECT_EQ(t.idleTicks, 5100u);
  // user..steal; guest (40) is already inside user.
  EXPECT_EQ(t.totalTicks, 1000u + 20 + 300 + 5000 + 100 + 10 + 5 + 7);
  // Counted from the numbered lines cpu0 to cpu3, without the summary line.
  EXPECT_EQ(t.processors, 4);
}

TEST(ProcStat, OldKernelWithFourFieldsAndNoTrailingNewline) {
  sysinfo::CpuTimes t;
  ASSERT_TRUE(sysinfo::parseProcStat("cpu 10 0 5 85\ncpu0 10 0 5 85", t));
  // With four fields there is no iowait to add, so idle is 85 alone and the total is 10 + 0 + 5 +
  // 85 = 100. The last line counts even without a newline.
  EXPECT_EQ(t.idleTicks, 85u);
  EXPECT_EQ(t.totalTicks, 100u);
  EXPECT_EQ(t.processors, 1);
}

TEST(ProcStat, RefusesTextWithoutUsableLines) {
  const char* const cases[] = {
      "",
      "intr 1 2 3\n",
      "cpu  1 2 3\ncpu0 1 2 3\n",                // too few fields
      "cpu0 1 2 3 4\n",                          // no summary line
      "cpu  1 2 3 4\n",                          // no processor line
      "cpu  x 2 3 4\ncpu0 1 2 3 4\n",            // not a number
      "cpu  99999999999999999999 0 0 0\ncpu0 1 2 3 4\n",  // over 64 bits
  };
  for (const char* text : cases) {
    sysinfo::CpuTimes t;
    t.idleTicks = 7;
    EXPECT_FALSE(sysinfo::parseProcStat(text, t)) << text;
    EXPECT_EQ(t.idleTicks, 7u) << "left as it was: " << text;
  }
}

TEST(Meminfo, TotalAndAvailableInBytes) {
  sysinfo::MemoryStatus m;
  ASSERT_TRUE(sysinfo::parseMeminfo(
      "MemTotal:        3145728 kB\n"
      "MemFree:          102400 kB\n"
      "MemAvailable:    1048576 kB\n"
      "Buffers:           12345 kB\n",
      m));
  // The figures are in units of 1024 bytes: 3145728 * 1024 = 3221225472, which is already too
  // large for a signed 32-bit number. MemFree is ignored here because MemAvailable is present.
  EXPECT_EQ(m.totalBytes, 3221225472u);
  EXPECT_EQ(m.availableBytes, 1073741824u);
}

TEST(Meminfo, FallsBackToMemFreeWithoutMemAvailable) {
  sysinfo::MemoryStatus m;
  ASSERT_TRUE(sysinfo::parseMeminfo("MemTotal: 2048 kB\nMemFree: 1024 kB\n", m));
  EXPECT_EQ(m.totalBytes, 2048u * 1024);
  EXPECT_EQ(m.availableBytes, 1024u * 1024);
}

TEST(Meminfo, RefusesMissingOrBrokenFigures) {
  // 18014398509481984 is 2 to the power 54. It fits in 64 bits as read, but times 1024 it becomes
  // 2 to the power 64, one more than the largest value, so the multiplication needs its own check.
  const char* const cases[] = {
      "",
      "MemFree: 1024 kB\nMemAvailable: 1024 kB\n",  // no total
      "MemTotal: 2048 kB\nBuffers: 1 kB\n",         // no free figure
      "MemTotal: lots kB\nMemFree: 1 kB\n",
      "MemTotal: 99999999999999999999 kB\nMemFree: 1 kB\n",
      "MemTotal: 18014398509481984 kB\nMemFree: 1 kB\n",  // bytes over 64 bits
      "MemTotalX: 2048 kB\nMemFree: 1 kB\n",
  };
  for (const char* text : cases) {
    sysinfo::MemoryStatus m;
    m.totalBytes = 5;
    EXPECT_FALSE(sysinfo::parseMeminfo(text, m)) << text;
    EXPECT_EQ(m.totalBytes, 5u) << text;
  }
}

TEST(SystemFiles, ThisMachineGivesSaneFigures) {
  sysinfo::CpuTimes t;
  ASSERT_TRUE(sysinfo::readCpuTimes(t));
  EXPECT_GE(t.processors, 1);
  EXPECT_LE(t.idleTicks, t.totalTicks);
  sysinfo::MemoryStatus m;
  ASSERT_TRUE(sysinfo::readMemoryStatus(m));
  EXPECT_GT(m.totalBytes, 0u);
  EXPECT_LE(m.availableBytes, m.totalBytes);
}

}  // namespace
