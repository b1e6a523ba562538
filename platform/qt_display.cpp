// Whether the X server can be reached before Qt tries (and aborts if not).
#include "platform/qt_gui_p.h"

#include <cstdlib>
#include <cstring>

// After the Qt headers: Xlib defines macros (None, KeyPress, ...) they use.
#include <X11/Xlib.h>

namespace gui::detail {

bool displayAvailable() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform != nullptr && *platform != '\0' && std::strncmp(platform, "xcb", 3) != 0)
    return true;  // offscreen, wayland, ...: the plugin reports its own failures
  if ((platform == nullptr || *platform == '\0') && std::getenv("WAYLAND_DISPLAY") != nullptr)
    return true;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace gui::detail
