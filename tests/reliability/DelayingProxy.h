#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// A TCP proxy on a loopback port in front of a server on another loopback
// port that holds every chunk of data for a while before passing it on, both
// ways: a slow network between workstation and server, which widens the time
// between one statement and the next so that two runs can interleave.
class DelayingProxy {
  public:
    DelayingProxy(int serverPort, std::chrono::milliseconds delay);
    ~DelayingProxy();
    DelayingProxy(const DelayingProxy&) = delete;
    DelayingProxy& operator=(const DelayingProxy&) = delete;

    int port() const { return port_; }

  private:
    void acceptLoop();
    void pass(int from, int to);

    int serverPort_;
    std::chrono::milliseconds delay_;
    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> sockets_;
    std::vector<std::thread> passers_;
};
