/*
 * A background thread accepts connections on a loopback port, keeps them open without reading or
 * writing, and counts them, so a client meets a peer that connects but never answers. The
 * destructor stops the thread by shutting down and closing the listening socket, which makes the
 * blocked accept fail, then joins it before closing the accepted sockets.
 */
#pragma once

#include "LoopbackSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// Accepts TCP connections on a loopback port and never sends a byte.
class SilentListener {
  public:
    SilentListener() : listener_(listenOnLoopback()) {
        if (listener_.fd < 0)
            return;
        thread_ = std::thread([this] {
            for (;;) {
                const int c = ::accept(listener_.fd, nullptr, nullptr);
                if (c < 0 || stopping_)
                    break;
                connections_.push_back(c);
                ++accepted_;
            }
        });
    }
    ~SilentListener() {
        stopping_ = true;
        ::shutdown(listener_.fd, SHUT_RDWR);
        ::close(listener_.fd);
        if (thread_.joinable())
            thread_.join();
        for (int c : connections_)
            ::close(c);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return listener_.port; }
    std::size_t accepted() const { return accepted_; }

  private:
    LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> accepted_{0};
    std::thread thread_;
    std::vector<int> connections_; // the accepting thread's own until it ends
};
