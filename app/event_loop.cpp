/*
 * Each pass takes one poll result, acts on its kind and then runs the same closing steps whatever
 * the result was. Idle passes drive playback and sleep briefly, so the loop does not spin while
 * nothing waits. The passes share their state through the global player record.
 */
#include "app/event_loop.h"

#include "app/controls.h"
#include "app/dispatch.h"
#include "app/player_state.h"
#include "platform/clock.h"
#include "platform/gui.h"
#include "playback/monitor.h"
#include "playlist/adding.h"
#include "playlist/playlist_files.h"

void (*firstPassHook)() = nullptr;

namespace {
constexpr int kIdleSleepMs = 10;
constexpr int kSliderEnd = 1000;
}  // namespace

void idleTick() {
  player.clockNow = clk::now();
  player.currentHour = player.clockNow.hour;
  // The first pass sets firstPassDone only at its end, so autoStart cannot run before the second
  // pass.
  if (player.songStarted) {
    playbackMonitor();
  } else if (player.songCount > 0 && player.firstPassDone) {
    autoStart();
  }
  clk::sleepMs(kIdleSleepMs);
}

void afterEvent() {
  // kSliderEnd must equal the slider's upper range limit set in buildControls.
  if (gui::controlState(ctl::kPositionSlider) == kSliderEnd) endOfSongCheck();
}

void onCloseRequest() {
  saveLastList();
  player.quitRequested = true;
}

int runLoopPass() {
  player.lastEvent = gui::pollEvent();
  switch (player.lastEvent) {
    case gui::kPollIdle:
      idleTick();
      break;
    case gui::kPollMenu:
      player.lastMenu = gui::eventMenu();
      dispatchMenu(player.lastMenu);
      break;
    case gui::kPollDrop:
      handleDrop();
      break;
    case gui::kPollClose:
      onCloseRequest();
      break;
    case gui::kPollControl:
      dispatchControl(gui::eventControl(), gui::eventType());
      break;
    default:
      break;
  }
  afterEvent();
  if (!player.firstPassDone) {
    if (firstPassHook != nullptr) firstPassHook();
    player.firstPassDone = true;
  }
  return player.lastEvent;
}

void runEventLoop() {
  // Quitting is tested after a pass, so the pass that handles the close request still completes
  // afterEvent.
  do {
    runLoopPass();
  } while (!player.quitRequested);
}
