// Makes one step of an install fail as a full disk would, without a small file system: the
// n-th folder made inside the client folder, or the n-th rename out of the unzip's staging
// folder, fails with the chosen errno. Every other call goes through unchanged.
//
// The same code is preloaded into the updater program (LD_PRELOAD) and linked into the unzip's
// test program, where its definitions of mkdir and the renames take the place of the C
// library's. It acts only while BRANNOCH_FAIL_INSTALL_STEP=n (1-based) is set;
// BRANNOCH_FAIL_INSTALL_ERRNO picks the error (ENOSPC when unset). With
// BRANNOCH_RENAME_FLAGS_UNSUPPORTED set, renameat2 with flags fails with EINVAL, as on a file
// system that cannot swap or refuse to replace, without counting as a step.
#pragma once

namespace testsupport {

// Counts steps from 0 again (in the test program; a preloaded copy starts at 0 with its process).
void ResetInstallFaultCount();

}  // namespace testsupport
