#pragma once
// A test-only way to stop the app dead at a chosen moment, as a crash or a flat battery would:
// tests that check what survives such a stop start the binary with TARVIO_TEST_STOP_AT naming
// the moment, and the process kills itself (SIGKILL: nothing is flushed, no handler runs) when
// it gets there. Normal runs never set the variable, and then nothing happens.
namespace plat::test_stop {

// Kills the process when TARVIO_TEST_STOP_AT equals `moment`; otherwise returns at once.
void at(const char* moment);

}  // namespace plat::test_stop
