// Http on the desktop: cpp-httplib (OpenSSL) on a small pool of worker threads.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {
// Runs requests on four worker threads and hands each response back through Engine::Post. Send
// counts the request and queues a job; the job calls SendBlocking, which parses the address, sets
// up a client for that one request and returns either a status with headers and body or an error
// text. One mutex guards the pool's queue and stop flag, another the CA path, and the count is
// atomic because sending and delivery may touch it from different threads.
std::atomic<int> inFlight{0};
std::mutex caMutex;
std::string caBundle;

std::string CaBundle()
{
    std::lock_guard<std::mutex> lock(caMutex);
    // A path given to SetCaBundle wins; otherwise the first readable of the two system files is
    // used, and an empty result leaves the client's own default in place.
    if (!caBundle.empty())
        return caBundle;
    for (const char* path : {"/etc/ssl/certs/ca-certificates.crt", "/etc/pki/tls/certs/ca-bundle.crt"})
        if (::access(path, R_OK) == 0)
            return path;
    return "";
}

// A fixed pool: requests queue here and run one per worker. The pool lives for the whole run;
// at exit it lets running requests end (their time-outs bound the wait) and drops queued ones.
class Pool {
public:
    explicit Pool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([this] { Work(); });
    }
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            queue.clear();
        }
        wake.notify_all();
        for (std::thread& t : threads)
            t.join();
    }
    void Push(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            queue.push_back(std::move(job));
        }
        wake.notify_one();
    }

private:
    void Work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The condition is tested under the lock before sleeping, so a job pushed while
                // the worker was busy is not missed, and a spurious wake goes back to waiting.
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping)
                    return;
                job = std::move(queue.front());
                queue.pop_front();
            }
            // The lock is released by now, so a slow request holds up neither Push nor the other
            // workers.
            job();
        }
    }
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::vector<std::thread> threads;
    bool stopping = false;
};

Pool& ThePool()
{
    static Pool pool(4);
    return pool;
}

std::string ErrorText(httplib::Error e) { return httplib::to_string(e); }
}  // namespace

namespace Http {
HttpResponse SendBlocking(const HttpRequest& request)
{
    HttpResponse response;
    Url url;
    if (!ParseUrl(request.url, url)) {
        response.transportError = "not an http(s) address: " + request.url;
        return response;
    }
    // ParseUrl strips the brackets from an IPv6 host, so they are put back here: host ::1 with
    // port 8080 gives [::1]:8080 after the scheme.
    const std::string origin = url.scheme + "://" + (url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host) +
                               ":" + std::to_string(url.port);
    httplib::Client client(origin);
    // Without it, small requests on a kept-alive connection wait on Nagle for ~40 ms each.
    client.set_tcp_nodelay(true);
    if (url.scheme == "https") {
        client.enable_server_certificate_verification(true);
        const std::string ca = CaBundle();
        if (!ca.empty())
            client.set_ca_cert_path(ca.c_str());
    }
    auto seconds = [](float s) {
        // The client takes whole seconds and leftover microseconds: 2.5 s becomes 2500000, split
        // into 2 and 500000.
        const auto us = static_cast<long>(s * 1e6f);
        return std::make_pair(us / 1000000, us % 1000000);
    };
    auto [cs, cus] = seconds(request.connectTimeoutSeconds);
    auto [rs, rus] = seconds(request.timeoutSeconds);
    client.set_connection_timeout(cs, cus);
    client.set_read_timeout(rs, rus);
    client.set_write_timeout(rs, rus);
    httplib::Headers headers;
    for (const auto& [name, value] : request.headers)
        headers.emplace(name, value);
    httplib::Result result = request.method == "GET"
                                 ? client.Get(url.path.c_str(), headers)
                                 : client.Post(url.path.c_str(), headers, request.body, request.contentType.c_str());
    if (!result) {
        response.transportError = ErrorText(result.error());
        return response;
    }
    response.status = result->status;
    response.body = result->body;
    for (const auto& [name, value] : result->headers)
        response.headers[name] = value;
    return response;
}

void Send(HttpRequest request, std::function<void(HttpResponse)> done)
{
    // Counted before queueing, so requests still waiting for a worker are included. The count
    // drops just before the callback runs, so a callback no longer sees its own request in
    // InFlight.
    ++inFlight;
    ThePool().Push([request = std::move(request), done = std::move(done)]() mutable {
        HttpResponse response = SendBlocking(request);
        Engine::Post([response = std::move(response), done = std::move(done)]() mutable {
            --inFlight;
            if (done)
                done(std::move(response));
        });
    });
}

int InFlight() { return inFlight.load(); }

void SetCaBundle(const std::string& path)
{
    std::lock_guard<std::mutex> lock(caMutex);
    caBundle = path;
}
}  // namespace Http
