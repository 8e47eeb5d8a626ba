#pragma once

// The peak memory of a process, for the tests that hold a loader or a whole
// run to a bound on what it may take.

namespace testsupport {

// The peak resident memory in KiB of process pid, or of this process when pid
// is 0, as the system keeps it (VmHWM); 0 once the process has gone and on
// systems that do not say.
long PeakResidentKB(int pid = 0);

}  // namespace testsupport
