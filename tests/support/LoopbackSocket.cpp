/*
 * Opens TCP listeners and client connections on IPv4 loopback with plain POSIX sockets; a failure
 * comes back as fd -1 and port 0, not as an error, and each socket handed out is the caller's to
 * close.
 */
#include "LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

LoopbackListener listenOnLoopback(const char* address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return {};
    sockaddr_in at{};
    at.sin_family = AF_INET;
    socklen_t length = sizeof at;
    // sin_port stays 0 from the zero initialization, so bind lets the kernel pick a free port,
    // which getsockname then reads back into at.
    if (::inet_pton(AF_INET, address, &at.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
        ::close(fd);
        return {};
    }
    return {fd, ntohs(at.sin_port)};
}

int closedLoopbackPort() {
    const LoopbackListener listener = listenOnLoopback();
    if (listener.fd >= 0)
        ::close(listener.fd);
    return listener.port;
}

int connectToLoopback(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}
