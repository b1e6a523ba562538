/*
 * Turns raw processor and memory counters into two status bar texts. A refresh passes one reading
 * through readCpuLoad to meterStep, which compares it with the reading kept in the file's single
 * meter and leaves the arithmetic to cpuLoadFormula. Call startCpuMeter first, or the first
 * refresh only stores a baseline and shows 0.
 */
#include "system/readouts.h"

#include <cmath>

#include "app/controls.h"
#include "platform/gui.h"

namespace {

CpuMeter meter;

}  // namespace

int cpuLoadFormula(double idleGrowth, double clockGrowth, int processors) {
  // The negated comparison also turns a NaN clock into -1.
  if (!(clockGrowth > 0.0) || processors <= 0) return -1;
  // With idleGrowth 90, clockGrowth 100 and 4 processors this is 100.5 - 22.5 = 78.
  const double load = 100.5 - 100.0 * idleGrowth / clockGrowth / processors;
  if (!(load > 0.0)) return 0;
  if (load >= 100.0) return 100;
  return static_cast<int>(std::lround(load));
}

std::string cpuText(int percent) { return "CPU: " + std::to_string(percent) + "%"; }

std::string memoryText(std::uint64_t totalBytes, std::uint64_t availableBytes) {
  constexpr std::uint64_t kMB = 1048576;
  return "RAM: " + std::to_string(totalBytes / kMB) + " MB Free: " +
         std::to_string(availableBytes / kMB) + " MB";
}

int meterStep(CpuMeter& m, const sysinfo::CpuTimes& now) {
  if (!m.havePrevious) {
    m.previous = now;
    m.havePrevious = true;
    m.lastPercent = 0;
    return 0;
  }
  const sysinfo::CpuTimes before = m.previous;
  // Stored before the checks, so after counters go back the next step measures from the new
  // values.
  m.previous = now;
  if (now.processors <= 0 || now.totalTicks <= before.totalTicks ||
      now.idleTicks < before.idleTicks) {
    return m.lastPercent;
  }
  // The clock is the accounted time of all processors divided by their
  // number, so idle time and clock come from the same instant and unit.
  const double idleGrowth = static_cast<double>(now.idleTicks - before.idleTicks);
  const double clockGrowth =
      static_cast<double>(now.totalTicks - before.totalTicks) / now.processors;
  const int percent = cpuLoadFormula(idleGrowth, clockGrowth, now.processors);
  if (percent < 0) return m.lastPercent;
  m.lastPercent = percent;
  return percent;
}

void startCpuMeter() {
  meter = CpuMeter{};
  sysinfo::CpuTimes now;
  if (sysinfo::readCpuTimes(now)) meterStep(meter, now);
}

void stopCpuMeter() { meter = CpuMeter{}; }

int readCpuLoad() {
  sysinfo::CpuTimes now;
  if (!sysinfo::readCpuTimes(now)) return -1;
  return meterStep(meter, now);
}

void refreshSystemReadouts() {
  // A failed reading is shown as "CPU: -1%".
  gui::setStatusText(field::kCpu, cpuText(readCpuLoad()));
  sysinfo::MemoryStatus memory;
  if (sysinfo::readMemoryStatus(memory)) {
    gui::setStatusText(field::kMemory, memoryText(memory.totalBytes, memory.availableBytes));
  }
}
