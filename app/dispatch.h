// The two dispatch tables: control events by control number, menu events
// (menu bar, pop-ups, shortcuts) by menu number. A number without an entry
// does nothing. GUI thread only.
#pragma once

struct ControlHandler {
  int control;
  void (*handler)(int eventType);
};

struct MenuHandler {
  int menu;
  void (*handler)();
};

// Runs the handler of `control` with the event type; false when none.
bool dispatchControl(int control, int eventType);
// Runs the handler of `menu`; false when none.
bool dispatchMenu(int menu);

// The tables, for tests that check every entry.
const ControlHandler* controlTable(int& count);
const MenuHandler* menuTable(int& count);
