/*
 * Turns the text of two kernel files into processor and memory figures. The read functions load a
 * whole file into a string and hand it to a parser, which walks it through forEachLine with a
 * lambda that picks out the lines it knows. Both parsers gather into locals and write to `out`
 * only once everything needed was found, so a failed call leaves the caller's value alone.
 */
#include "platform/sysinfo.h"

#include <fstream>
#include <sstream>
#include <string>

namespace sysinfo {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads an unsigned decimal number at `pos` after any blanks; moves `pos`
// past it. False when there are no digits or the number exceeds 64 bits.
bool readNumber(std::string_view line, std::size_t& pos, std::uint64_t& value) {
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  if (pos >= line.size() || !isDigit(line[pos])) return false;
  std::uint64_t v = 0;
  while (pos < line.size() && isDigit(line[pos])) {
    const std::uint64_t digit = static_cast<std::uint64_t>(line[pos] - '0');
    // Tested before multiplying: v * 10 + digit fits exactly when v <= (UINT64_MAX - digit) / 10.
    // So 18446744073709551615 is accepted and 18446744073709551616 refused, with `value` not
    // written.
    if (v > (UINT64_MAX - digit) / 10) return false;
    v = v * 10 + digit;
    ++pos;
  }
  value = v;
  return true;
}

// Calls fn(line) for every line of text, without its line end.
template <typename Fn>
void forEachLine(std::string_view text, Fn fn) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    fn(text.substr(start, end - start));
    // Steps over the newline. For a last line without one, start becomes text.size() + 1, which
    // ends the loop; a text that ends in a newline yields no extra empty line.
    start = end + 1;
  }
}

bool readWholeFile(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  // Files under /proc report a size of 0, so the text is read to the end of the stream instead of
  // by size.
  s << in.rdbuf();
  if (in.bad()) return false;
  text = s.str();
  return true;
}

// The value of a "Key:   1234 kB" line in bytes. False when the line is not
// that key or holds no number.
bool meminfoValue(std::string_view line, std::string_view key, std::uint64_t& bytes) {
  // The size test comes first so that line[key.size()] exists. The colon keeps a key from matching
  // a longer one that merely begins with it.
  if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
      line[key.size()] != ':') {
    return false;
  }
  std::size_t pos = key.size() + 1;
  std::uint64_t value = 0;
  if (!readNumber(line, pos, value)) return false;
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  std::string_view unit = line.substr(pos);
  while (!unit.empty() && (unit.back() == '\r' || isBlank(unit.back()))) unit.remove_suffix(1);
  if (unit.empty()) {
    bytes = value;
    return true;
  }
  if (unit != "kB") return false;
  if (value > UINT64_MAX / 1024) return false;
  bytes = value * 1024;
  return true;
}

}  // namespace

bool parseProcStat(std::string_view text, CpuTimes& out) {
  bool haveSummary = false;
  CpuTimes result;
  forEachLine(text, [&](std::string_view line) {
    if (line.size() < 4 || line.substr(0, 3) != "cpu") return;
    if (isDigit(line[3])) {
      ++result.processors;
      return;
    }
    if (!isBlank(line[3]) || haveSummary) return;
    // user nice system idle iowait irq softirq steal guest guest_nice
    std::uint64_t fields[8] = {};
    std::size_t pos = 3;
    int read = 0;
    while (read < 8 && readNumber(line, pos, fields[read])) ++read;
    // Returns before haveSummary is set, so a later, complete summary line can still be taken.
    if (read < 4) return;
    std::uint64_t total = 0;
    for (std::uint64_t f : fields) {
      if (total > UINT64_MAX - f) return;
      total += f;
    }
    if (fields[3] > UINT64_MAX - fields[4]) return;
    result.idleTicks = fields[3] + fields[4];
    result.totalTicks = total;
    haveSummary = true;
  });
  if (!haveSummary || result.processors < 1) return false;
  out = result;
  return true;
}

bool parseMeminfo(std::string_view text, MemoryStatus& out) {
  bool haveTotal = false, haveAvailable = false, haveFree = false;
  std::uint64_t total = 0, available = 0, free = 0;
  forEachLine(text, [&](std::string_view line) {
    std::uint64_t v = 0;
    // The flag makes the first usable line of a key count; later ones cannot replace it.
    if (!haveTotal && meminfoValue(line, "MemTotal", v)) {
      total = v;
      haveTotal = true;
    } else if (!haveAvailable && meminfoValue(line, "MemAvailable", v)) {
      available = v;
      haveAvailable = true;
    } else if (!haveFree && meminfoValue(line, "MemFree", v)) {
      free = v;
      haveFree = true;
    }
  });
  if (!haveTotal || (!haveAvailable && !haveFree)) return false;
  out.totalBytes = total;
  out.availableBytes = haveAvailable ? available : free;
  return true;
}

bool readCpuTimes(CpuTimes& out) {
  std::string text;
  return readWholeFile("/proc/stat", text) && parseProcStat(text, out);
}

bool readMemoryStatus(MemoryStatus& out) {
  std::string text;
  return readWholeFile("/proc/meminfo", text) && parseMeminfo(text, out);
}

}  // namespace sysinfo
