#pragma once

// Plain TCP sockets on loopback addresses for the tests' stand-ins of a
// server or a network.

// A socket listening on a free port of a loopback address; fd -1 and port 0
// when that failed. The caller closes fd.
struct LoopbackListener {
    int fd = -1;
    int port = 0;
};
LoopbackListener listenOnLoopback(const char* address = "127.0.0.1");

// A port of 127.0.0.1 that was free a moment ago: nothing listens there, and a
// connection to it is refused. 0 when none could be found.
int closedLoopbackPort();

// A connection to 127.0.0.1:port; -1 when nothing takes it. The caller
// closes it.
int connectToLoopback(int port);
