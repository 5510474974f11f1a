// A silent or canned loopback server; see CannedServer.h.
#include "tests/platform/cloud/CannedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cloudtest {

// Opens a loopback listening socket on a port the system picks and, if there is a response to
// give, starts one worker thread that serves connections one after another. The worker polls for
// 50 ms at a time so that it notices the stopping flag, which the destructor sets before joining
// it.
CannedServer::CannedServer(std::string answer) : response(std::move(answer))
{
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 16);
    socklen_t length = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    port_ = ntohs(addr.sin_port);
    if (response.empty())
        return;  // silent: the backlog accepts, nobody reads or writes
    worker = std::thread([this] {
        while (!stopping) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            int client = accept(fd, nullptr, nullptr);
            if (client < 0)
                continue;
            // Read the request head and body (small requests arrive in one or two reads).
            char buffer[65536];
            pollfd c{client, POLLIN, 0};
            // The request is not parsed: it counts as complete once the client closes or sends
            // nothing for 100 ms.
            while (poll(&c, 1, 100) > 0 && read(client, buffer, sizeof buffer) > 0) {
            }
            (void)!write(client, response.data(), response.size());
            close(client);
        }
    });
}

CannedServer::~CannedServer()
{
    stopping = true;
    if (worker.joinable())
        worker.join();
    // The socket is closed only after the join, because the worker polls and accepts on it.
    close(fd);
}

std::string CannedServer::Json(const std::string& body, int status)
{
    // The length is taken from the body, so the client knows where it ends.
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nX-RequestId: req-7\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace cloudtest
