// System information for the processor and memory readouts: the kernel's
// processor time accounting (/proc/stat) and its memory figures
// (/proc/meminfo).
//
// The parsers are pure functions from the text of those files to values; the
// read functions load the files and parse them. Any thread may call any of
// these; nothing here keeps state.
#pragma once

#include <cstdint>
#include <string_view>

namespace sysinfo {

// One reading of the processor time accounting, in clock ticks (USER_HZ) since
// boot, summed over all processors.
struct CpuTimes {
  // idle + iowait of all processors.
  std::uint64_t idleTicks = 0;
  // user + nice + system + idle + iowait + irq + softirq + steal of all
  // processors. The guest fields are left out: the kernel already counts them
  // in user and nice. Divided by `processors` this is the time that passed on
  // the system's clock, in the same unit and at the same instant as idleTicks.
  std::uint64_t totalTicks = 0;
  // Number of per-processor lines ("cpu0", "cpu1", ...) in the reading.
  int processors = 0;
};

// Physical memory in bytes.
struct MemoryStatus {
  std::uint64_t totalBytes = 0;      // MemTotal
  std::uint64_t availableBytes = 0;  // MemAvailable, or MemFree on kernels without it
};

// Parses the text of /proc/stat. Needs the summary line "cpu ..." with at
// least the four fields user, nice, system and idle (later fields count 0 when
// missing) and at least one per-processor line. Returns false, leaving `out`
// as it was, when the text holds no such lines.
bool parseProcStat(std::string_view text, CpuTimes& out);

// Parses the text of /proc/meminfo ("MemTotal:  8048280 kB" lines). Returns
// false, leaving `out` as it was, when MemTotal or both MemAvailable and
// MemFree are missing. Figures too large for 64 bits are refused as well.
bool parseMeminfo(std::string_view text, MemoryStatus& out);

// Reads and parses /proc/stat; false when it cannot be read or parsed.
bool readCpuTimes(CpuTimes& out);
// Reads and parses /proc/meminfo; false when it cannot be read or parsed.
bool readMemoryStatus(MemoryStatus& out);

}  // namespace sysinfo
