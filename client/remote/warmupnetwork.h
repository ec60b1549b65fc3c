#ifndef WARMUPNETWORK_H
#define WARMUPNETWORK_H

// The body of the start-up warm-up thread: one GET of the warm-up address of
// the settings file, waited for at most 2000 ms and then dropped, so that the
// first real request finds the network stack loaded. An empty address means
// no request at all.
void warmUpNetwork();

#endif
