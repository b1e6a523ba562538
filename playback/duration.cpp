/*
 * Formats durations given in 100-ns units as clock text; durationProbe gets the length of a file
 * from the media layer and sends it through the same formatting.
 */
#include "playback/duration.h"

#include "platform/media.h"

namespace {

std::string twoOrMore(long long n) {
  std::string s = std::to_string(n);
  if (n < 10) s.insert(s.begin(), '0');
  return s;
}

}  // namespace

std::string durationText(long long units100ns) {
  const long long total = units100ns > 0 ? units100ns / 10'000'000 : 0;
  const long long hours = total / 3600;
  const long long minutes = total / 60 - hours * 60;
  const long long seconds = total - (total / 60) * 60;
  return twoOrMore(hours) + ":" + twoOrMore(minutes) + ":" + twoOrMore(seconds);
}

std::string durationProbe(const std::string& path) {
  if (path.empty()) return {};
  const long long units = media::probeDuration(path);
  // Must come before the formatting, which would show a failed probe as "00:00:00".
  if (units < 0) return {};
  return durationText(units);
}
