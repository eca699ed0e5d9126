/*
 * Sits between loopback clients and a server on another loopback port. The constructor listens and
 * starts an accepting thread, which connects each client to the server and starts two passer
 * threads, one per direction, that sleep for the delay before forwarding each chunk they read.
 * sockets_ and passers_ are shared with the destructor under mutex_.
 */
#include "DelayingProxy.h"

#include "LoopbackSocket.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

DelayingProxy::DelayingProxy(int serverPort, std::chrono::milliseconds delay)
    : serverPort_(serverPort), delay_(delay) {
    const LoopbackListener listener = listenOnLoopback();
    socket_ = listener.fd;
    port_ = listener.port;
    if (socket_ >= 0)
        acceptor_ = std::thread([this] { acceptLoop(); });
}

// Shutdown order matters: closing the listener ends accept, then shutting every pair ends blocked
// reads so passers can be joined.
DelayingProxy::~DelayingProxy() {
    stopping_ = true;
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    if (acceptor_.joinable())
        acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (int s : sockets_)
            ::shutdown(s, SHUT_RDWR);
    }
    for (std::thread& t : passers_)
        t.join();
    // Descriptors close only after all passers have joined, so none reads a closed or reused
    // number.
    for (int s : sockets_)
        ::close(s);
}

void DelayingProxy::acceptLoop() {
    for (;;) {
        const int client = ::accept(socket_, nullptr, nullptr);
        // A client accepted after stopping_ was set is closed at once.
        if (client < 0 || stopping_) {
            if (client >= 0)
                ::close(client);
            return;
        }
        const int server = connectToLoopback(serverPort_);
        if (server < 0) {
            ::close(client);
            continue;
        }
        const int one = 1;
        ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::lock_guard lock(mutex_);
        sockets_.push_back(client);
        sockets_.push_back(server);
        passers_.emplace_back([this, client, server] { pass(client, server); });
        passers_.emplace_back([this, client, server] { pass(server, client); });
    }
}

void DelayingProxy::pass(int from, int to) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        // On end of input the loop ends and the destination is half-closed, passing the end on.
        if (got <= 0)
            break;
        // The delay applies per chunk read, not per byte.
        std::this_thread::sleep_for(delay_);
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n =
                ::send(to, buffer + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
            if (n <= 0) {
                ::shutdown(from, SHUT_RDWR);
                return;
            }
            sent += n;
        }
    }
    ::shutdown(to, SHUT_WR);
}
