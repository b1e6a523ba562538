// The processor-load and memory readouts of the status bar: "CPU: 78%" in
// the cpu field and "RAM: 3072 MB Free: 1210 MB" in the memory field.
//
// The load is system-wide over the interval since the previous reading: the
// meter keeps the previous reading, the first one taken when it starts.
//
// Threads: the meter and the fields belong to the GUI thread; the pure
// functions (cpuLoadFormula, cpuText, memoryText, meterStep) may be called
// anywhere.
#pragma once

#include <cstdint>
#include <string>

#include "platform/sysinfo.h"

// 100.5 - 100 * idleGrowth / clockGrowth / processors, rounded to the nearest
// whole number and kept within 0..100 (a fully busy machine would otherwise
// read 101). idleGrowth is the idle time summed over all processors and
// clockGrowth the time that passed, in the same unit. Returns -1 when
// clockGrowth or processors is not positive (the figure has no meaning then).
int cpuLoadFormula(double idleGrowth, double clockGrowth, int processors);

// "CPU: " percent "%", e.g. "CPU: 78%", "CPU: -1%".
std::string cpuText(int percent);
// "RAM: " total " MB Free: " available " MB", each figure in whole MB
// (bytes / 1048576, rounded down).
std::string memoryText(std::uint64_t totalBytes, std::uint64_t availableBytes);

// The meter's memory: the previous reading and the figure it gave.
struct CpuMeter {
  bool havePrevious = false;
  sysinfo::CpuTimes previous;
  int lastPercent = 0;
};

// One reading: the load since meter.previous, then `now` becomes the previous
// reading. When the clock did not move on since then (or the counters went
// back, as when a processor goes offline) the figure of the reading before is
// given again (0 when there was none). Without a previous reading the pair is
// only stored and 0 is given.
int meterStep(CpuMeter& meter, const sysinfo::CpuTimes& now);

// Takes the meter's first reading. GUI thread.
void startCpuMeter();
// Forgets the meter's readings. GUI thread.
void stopCpuMeter();
// One reading of the system: the load in percent, or -1 when the system's
// figures cannot be read (the previous reading is then kept). GUI thread.
int readCpuLoad();

// Takes one CPU reading and writes the cpu field, then reads the memory
// status and writes the memory field (left as it was when memory cannot be
// read). GUI thread.
void refreshSystemReadouts();
