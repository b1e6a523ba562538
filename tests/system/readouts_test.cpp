#include "system/readouts.h"

#include <gtest/gtest.h>

#include <string>

#include "app/controls.h"
#include "platform/gui.h"
#include "tests/support/app_fixture.h"

namespace {

TEST(CpuLoadFormula, Cases) {
  struct Case {
    double idle, clock;
    int processors;
    int expected;
  };
  const Case cases[] = {
      {0.9, 1.0, 4, 78},    // 100.5 - 22.5
      {4.0, 1.0, 4, 1},     // all idle: 0.5 rounds up
      {0.0, 1.0, 4, 100},   // fully busy: 100.5 kept at 100
      {2.0, 1.0, 4, 51},    // half: 50.5 rounds up
      {1.0, 1.0, 1, 1},
      {0.5, 1.0, 1, 51},
      {900, 1000, 4, 78},   // any unit
      {5.0, 1.0, 4, 0},     // idle above the clock: never negative
      {0.9, 0.0, 4, -1},    // no clock growth: no figure
      {0.9, -1.0, 4, -1},
      {0.9, 1.0, 0, -1},    // no processors
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cpuLoadFormula(c.idle, c.clock, c.processors), c.expected)
        << c.idle << " / " << c.clock << " / " << c.processors;
  }
}

TEST(ReadoutTexts, CpuAndMemory) {
  EXPECT_EQ(cpuText(78), "CPU: 78%");
  EXPECT_EQ(cpuText(-1), "CPU: -1%");
  EXPECT_EQ(memoryText(3221225472ULL, 1073741824ULL), "RAM: 3072 MB Free: 1024 MB");
  // Whole MB, rounded down; figures past 32 bits stay whole.
  EXPECT_EQ(memoryText(1048575, 0), "RAM: 0 MB Free: 0 MB");
  EXPECT_EQ(memoryText(1ULL << 42, (1ULL << 41) + 1048575), "RAM: 4194304 MB Free: 2097152 MB");
}

sysinfo::CpuTimes sample(std::uint64_t idle, std::uint64_t total, int processors) {
  sysinfo::CpuTimes t;
  t.idleTicks = idle;
  t.totalTicks = total;
  t.processors = processors;
  return t;
}

TEST(MeterStep, EachReadingCoversTheTimeSinceTheOneBefore) {
  CpuMeter m;
  EXPECT_EQ(meterStep(m, sample(1000, 2000, 4)), 0);  // first pair only stored
  // 4 processors, 1 s at 100 ticks/s: 400 ticks of total, 90 of them idle.
  EXPECT_EQ(meterStep(m, sample(1090, 2400, 4)), 78);
  // Fully idle since then.
  EXPECT_EQ(meterStep(m, sample(1490, 2800, 4)), 1);
  // No clock growth: the figure before is shown again, the pair replaced.
  EXPECT_EQ(meterStep(m, sample(1490, 2800, 4)), 1);
  // Counters that went back (a processor went offline): figure before again.
  EXPECT_EQ(meterStep(m, sample(1000, 2100, 3)), 1);
  // And the next interval is measured from that reading.
  EXPECT_EQ(meterStep(m, sample(1150, 2400, 3)), 51);
}

class ReadoutsWindow : public AppFixture {};

TEST_F(ReadoutsWindow, RefreshWritesBothFieldsFromThisMachine) {
  startCpuMeter();
  refreshSystemReadouts();
  const std::string cpu = gui::statusText(field::kCpu);
  const std::string memory = gui::statusText(field::kMemory);
  ASSERT_EQ(cpu.rfind("CPU: ", 0), 0u) << cpu;
  ASSERT_EQ(cpu.back(), '%');
  const int percent = std::stoi(cpu.substr(5));
  EXPECT_GE(percent, 0);
  EXPECT_LE(percent, 100);
  EXPECT_EQ(memory.rfind("RAM: ", 0), 0u) << memory;
  EXPECT_NE(memory.find(" MB Free: "), std::string::npos) << memory;
  EXPECT_EQ(memory.substr(memory.size() - 3), " MB");
  stopCpuMeter();
}

}  // namespace
