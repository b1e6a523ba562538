// The event loop: polls the toolkit without blocking, runs the idle tick when
// nothing is waiting and dispatches events by kind. GUI thread only.
#pragma once

// Repeats runLoopPass until the close handler asked to quit.
void runEventLoop();
// One pass: poll, dispatch, afterEvent, and on the first pass the colour
// scheme load. Returns the poll result.
int runLoopPass();
// The clock-driven work of a pass that found nothing waiting; ends with the
// 10 ms sleep.
void idleTick();
// Runs after every poll result: the end-of-song step when the position slider
// stands at its end.
void afterEvent();
// The close request of any window: icons back, the list saved, quit.
void onCloseRequest();

// Called once at the end of the first pass; loads the colour scheme once
// that exists. Null does nothing.
extern void (*firstPassHook)();
