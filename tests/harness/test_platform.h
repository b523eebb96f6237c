#pragma once

#include "platform/platform.h"
#include "platform/view/local_console.h"
#include "session/session.h"
#include "tests/harness/fake_dos.h"
#include "tests/harness/recording_log.h"
#include "tests/harness/scripted_keys.h"
#include "tests/harness/scripted_line.h"
#include "tests/harness/simulated_clock.h"
#include "tests/harness/temp_dir.h"

namespace quorax::testing {

// The platform of an in-process test: simulated clock, scripted caller line, scripted local
// keys, headless console buffer and fake DOS services.
struct TestPlatform {
  explicit TestPlatform(DateTime start = {}) : clock(start) {}

  SimulatedClock clock;
  ScriptedLine line{clock};
  ScriptedKeys keys{clock};
  LocalConsole console{keys};
  FakeDos dos;
  RecordingLog log;
  Platform platform{line, console, clock, dos, log};
};

// A whole call on the test platform, in its own temporary working directory.
struct TestSession : TestPlatform {
  explicit TestSession(DateTime start = {}) : TestPlatform(start) {}

  TempDir directory;
  Door door{platform};
};

}  // namespace quorax::testing
