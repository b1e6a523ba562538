/*
 * Turns one command text into a Command, or refuses it without touching the caller's copy. Texts
 * that begin with "open " go to a parser that searches for fixed markers, since a quoted path may
 * hold blanks; the rest are split at blanks, and both the word count and the keywords must fit.
 * The functions share no state, so a result depends on the text alone.
 */
#include "platform/mpv_command_p.h"

#include <utility>
#include <vector>

namespace media::detail {

namespace {

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isBlank(s[i])) ++i;
    const std::size_t start = i;
    while (i < s.size() && !isBlank(s[i])) ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

bool validAlias(std::string_view a) {
  if (a.empty() || a.size() > 64) return false;
  for (char c : a) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool parseNumber(std::string_view s, int& out) {
  // The longest accepted value, 2147483647, has ten digits. Stopping there keeps the sum below
  // 10^10, so the 64-bit value cannot overflow before the range check. Leading zeros count towards
  // the ten.
  if (s.empty() || s.size() > 10) return false;
  long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 2147483647LL) return false;
  out = static_cast<int>(v);
  return true;
}

bool parseOpen(std::string_view text, Command& out) {
  constexpr std::string_view kHead = "open \"";
  constexpr std::string_view kMarker = "\" type ";
  constexpr std::string_view kTail = "mpegvideo alias ";
  // Lowering changes ASCII letters byte for byte, so offsets found in the lowered copy also fit
  // the original text, from which the path is cut with its case kept.
  const std::string low = lower(text);
  if (low.compare(0, kHead.size(), kHead) != 0) return false;
  const std::size_t marker = low.rfind(kMarker);
  // In a text starting with open " type the opening quote, at index 5, would also serve as the
  // closing one; an index below 6 is refused, or the path length would wrap around.
  if (marker == std::string::npos || marker < kHead.size()) return false;
  const std::size_t tail = marker + kMarker.size();
  if (low.compare(tail, kTail.size(), kTail) != 0) return false;
  const std::string_view alias = text.substr(tail + kTail.size());
  const std::string_view path = text.substr(kHead.size(), marker - kHead.size());
  if (!validAlias(alias) || path.empty() || path.find('\0') != std::string_view::npos) return false;
  out.verb = Verb::open;
  out.alias = lower(alias);
  out.path = std::string(path);
  out.number = 0;
  return true;
}

}  // namespace

bool parseCommand(std::string_view text, Command& out) {
  if (text.size() >= 5 && lower(text.substr(0, 5)) == "open ") return parseOpen(text, out);
  const std::vector<std::string_view> w = words(text);
  if (w.size() < 2 || !validAlias(w[1])) return false;
  const std::string verb = lower(w[0]);
  // Filled apart from the caller's object, so a command refused further down leaves that object as
  // it was.
  Command c;
  c.alias = lower(w[1]);
  if (w.size() == 2) {
    if (verb == "play") c.verb = Verb::play;
    else if (verb == "pause") c.verb = Verb::pause;
    else if (verb == "resume") c.verb = Verb::resume;
    else if (verb == "stop") c.verb = Verb::stop;
    else if (verb == "close") c.verb = Verb::close;
    else return false;
  } else if (verb == "seek" && w.size() == 4 && lower(w[2]) == "to") {
    if (!parseNumber(w[3], c.number)) return false;
    c.verb = Verb::seek;
  } else if (verb == "setaudio" && w.size() == 5 && lower(w[2]) == "volume" && lower(w[3]) == "to") {
    if (!parseNumber(w[4], c.number)) return false;
    c.verb = Verb::setVolume;
  } else if (verb == "status" && w.size() == 3) {
    const std::string what = lower(w[2]);
    if (what == "length") c.verb = Verb::statusLength;
    else if (what == "position") c.verb = Verb::statusPosition;
    else return false;
  } else {
    return false;
  }
  out = std::move(c);
  return true;
}

}  // namespace media::detail
