// A setup package that an earlier download left in the private setup folder, offered at the
// start of the program.
#pragma once

// Offers the waiting package once: after verifying its signature again, asks whether to
// install it; on yes starts it and returns true (the start-up then ends so that the
// installer can replace the program). On no, or when its signature no longer verifies, the
// package is deleted. A package started at an earlier start is deleted without asking.
bool OfferPendingInstaller();
