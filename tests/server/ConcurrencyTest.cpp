// Many clients at once: every acknowledged update counts exactly once and no request fails.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <set>
#include <thread>

using nlohmann::json;
using support::ServerProcess;

namespace {
TEST(ConcurrencyTest, ParallelWritersEachGetTheirOwnVersion)
{
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"));
    auto [id, ticket] = server.LoginDevice("device-a");
    constexpr int Threads = 6;
    constexpr int PerThread = 20;
    std::atomic<int> failures{0};
    std::vector<std::vector<int>> versions(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t, ticket = ticket] {
            httplib::Client client("127.0.0.1", server.port());
            for (int i = 0; i < PerThread; ++i) {
                json body = {{"Data", {{"slot" + std::to_string(t), std::to_string(i)}}}};
                httplib::Result res =
                    client.Post("/Client/UpdateUserData", {{"X-Authorization", ticket}}, body.dump(), "application/json");
                if (!res || res->status != 200) {
                    ++failures;
                    continue;
                }
                versions[static_cast<size_t>(t)].push_back(json::parse(res->body)["data"]["DataVersion"].get<int>());
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    EXPECT_EQ(failures.load(), 0);
    std::set<int> all;
    for (const std::vector<int>& v : versions)
        all.insert(v.begin(), v.end());
    EXPECT_EQ(all.size(), size_t(Threads * PerThread)) << "two updates were given the same version";
    json data = server.Call("GetUserData", json::object(), ticket).data();
    EXPECT_EQ(data["DataVersion"], Threads * PerThread);
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(data["Data"]["slot" + std::to_string(t)]["Value"], std::to_string(PerThread - 1));
}
}  // namespace
