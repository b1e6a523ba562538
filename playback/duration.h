// Song durations as the song list shows them. Any thread may call these.
#pragma once

#include <string>

// A duration in 100-ns units as hours ":" minutes ":" seconds, in whole
// seconds (fractions dropped). Minutes and seconds below 10 get one leading
// "0", as do hours; hours of 100 or more are written in full: 245.5 s gives
// "00:04:05", ten hours "10:00:00". A negative duration reads as 0.
std::string durationText(long long units100ns);

// The duration text of the file at `path`; empty for an empty path and for a
// file whose duration cannot be read (missing, unreadable, not audio).
std::string durationProbe(const std::string& path);
