// Many clients at once: every acknowledged update counts exactly once, no request fails, and the
// title's limits hold while they race.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using nlohmann::json;
using support::ServerProcess;

namespace {
// The load is the point here, not the request throttles.
const json Unthrottled = {{"playerRequestsPerSecond", 1000000},
                          {"playerBurst", 1000000},
                          {"addressRequestsPerSecond", 1000000},
                          {"addressBurst", 1000000}};

// Runs body(thread) on `threads` threads that start together.
template <typename Body>
void Together(int threads, Body body)
{
    // A start gate: each worker adds itself to the count and spins until all have arrived, so the
    // bodies overlap instead of running one after another as the threads are created. All threads
    // call the same body object, so whatever it shares must be atomic, locked or split by thread
    // number.
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop goes on changing it. The rest is
        // captured by reference, which holds because the function joins every worker before it
        // returns.
        workers.emplace_back([&, t] {
            ++ready;
            while (ready.load() < threads)
                std::this_thread::yield();
            body(t);
        });
    }
    for (std::thread& w : workers)
        w.join();
}

TEST(ConcurrencyTest, ParallelWritersEachGetTheirOwnVersion)
{
    // Declared before the server so that it is destroyed after it; the database's folder must
    // outlast the process using it.
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"));
    auto [id, ticket] = server.LoginDevice("device-a");
    constexpr int Threads = 6;
    constexpr int PerThread = 20;
    std::atomic<int> failures{0};
    // Sized up front, with each thread appending only to its own inner vector, so no lock is
    // needed.
    std::vector<std::vector<int>> versions(Threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        // The ticket is a structured binding, which a lambda cannot capture by reference before
        // C++20, so each worker takes a named copy.
        workers.emplace_back([&, t, ticket = ticket] {
            httplib::Client client("127.0.0.1", server.port());
            for (int i = 0; i < PerThread; ++i) {
                json body = {{"Data", {{"slot" + std::to_string(t), std::to_string(i)}}}};
                httplib::Result res =
                    client.Post("/Client/UpdateUserData", {{"X-Authorization", ticket}}, body.dump(), "application/json");
                // The result is empty when no answer came, so it is tested before the status is
                // read. Failures are only counted here and checked after the join.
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
    // A set drops duplicates, so 6 x 20 = 120 entries remain only if no version was handed out
    // twice.
    std::set<int> all;
    for (const std::vector<int>& v : versions)
        all.insert(v.begin(), v.end());
    EXPECT_EQ(all.size(), size_t(Threads * PerThread)) << "two updates were given the same version";
    json data = server.Call("GetUserData", json::object(), ticket).data();
    // The version rises by one per update from 0, so 120 at the end means none was lost or counted
    // twice.
    EXPECT_EQ(data["DataVersion"], Threads * PerThread);
    // Each thread wrote only its own key, so every slot must hold that thread's last value, "19",
    // whatever the others did meanwhile.
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(data["Data"]["slot" + std::to_string(t)]["Value"], std::to_string(PerThread - 1));
}

// Players uploading their results at the same moment, two connections each, ten statistics per
// call (as the game sends them): none of the uploads may fail, a Max keeps the best of both
// connections and a Sum counts every upload exactly once.
TEST(ConcurrencyTest, ConcurrentStatisticUploadsAllLandAndAddUp)
{
    support::TempDir dir;
    // The "*" entry covers the level statistics, while the entry for "total" takes precedence over
    // it for that one name.
    json settings = {{"limits", Unthrottled}, {"statisticAggregation", {{"*", "Max"}, {"total", "Sum"}}}};
    ServerProcess server(dir.File("server.db"), settings.dump());
    constexpr int Players = 8;
    constexpr int ConnectionsPerPlayer = 2;
    constexpr int Calls = 30;
    std::vector<std::string> tickets;
    for (int p = 0; p < Players; ++p)
        tickets.push_back(server.LoginDevice("upload-device-" + std::to_string(p)).second);
    std::atomic<int> failures{0};
    std::string lastFailure;
    std::mutex failureMutex;
    Together(Players * ConnectionsPerPlayer, [&](int t) {
        httplib::Client client("127.0.0.1", server.port());
        // Sixteen threads share eight players: threads 3 and 11 are both player 3, as connection 0
        // and connection 1 (t / Players).
        const std::string& ticket = tickets[static_cast<size_t>(t % Players)];
        for (int i = 0; i < Calls; ++i) {
            json list = json::array();
            // Values rise with each call, and connection 1 is always one ahead of connection 0 in
            // the same call. The best for level 101 is therefore -100000 + 290 + 1 + 101 = -99608,
            // from the last call of connection 1.
            for (int level = 101; level < 110; ++level)
                list.push_back({{"StatisticName", std::to_string(level)}, {"Value", -100000 + i * 10 + t / Players + level}});
            // Worth 1 per upload, so the sum is the number of uploads that were counted.
            list.push_back({{"StatisticName", "total"}, {"Value", 1}});
            httplib::Result res = client.Post("/Client/UpdatePlayerStatistics", {{"X-Authorization", ticket}},
                                              json{{"Statistics", list}}.dump(), "application/json");
            if (!res || res->status != 200) {
                ++failures;
                // The counter is atomic but the string is not, so writers take the lock. The read
                // after Together needs none, as the threads have been joined.
                std::lock_guard<std::mutex> lock(failureMutex);
                lastFailure = res ? res->body : "no answer";
            }
        }
    });
    EXPECT_EQ(failures.load(), 0) << lastFailure;
    for (int p = 0; p < Players; ++p) {
        json all = server.Call("GetPlayerStatistics", json::object(), tickets[static_cast<size_t>(p)]).data()["Statistics"];
        std::map<std::string, int64_t> values;
        for (const json& v : all)
            values[v["StatisticName"]] = v["Value"];
        // Two connections of 30 calls make 60; a lost update would give less, a repeated one more.
        EXPECT_EQ(values["total"], ConnectionsPerPlayer * Calls) << "player " << p;
        for (int level = 101; level < 110; ++level)
            EXPECT_EQ(values[std::to_string(level)], -100000 + (Calls - 1) * 10 + (ConnectionsPerPlayer - 1) + level)
                << "player " << p << ", level " << level;
    }
}

// The title's limit on distinct statistic names holds when many players bring new names at the
// same moment: exactly the names that fit are kept, five at a time, and a refused call keeps none.
TEST(ConcurrencyTest, TheTitlesStatisticLimitHoldsAgainstConcurrentNewNames)
{
    support::TempDir dir;
    ServerProcess server(dir.File("server.db"), json{{"limits", Unthrottled}}.dump());
    constexpr int Threads = 8;
    constexpr int Calls = 10;
    constexpr int NamesPerCall = 5;  // 400 names offered, 300 fit
    std::vector<std::string> tickets;
    for (int t = 0; t < Threads; ++t)
        tickets.push_back(server.LoginDevice("names-device-" + std::to_string(t)).second);
    std::atomic<int> accepted{0};
    std::atomic<int> refused{0};
    std::atomic<int> other{0};
    Together(Threads, [&](int t) {
        httplib::Client client("127.0.0.1", server.port());
        for (int i = 0; i < Calls; ++i) {
            json list = json::array();
            // Thread, call and position make each name unique, such as n3_7_2, so every accepted
            // call uses up exactly five places of the limit.
            for (int k = 0; k < NamesPerCall; ++k)
                list.push_back({{"StatisticName", "n" + std::to_string(t) + "_" + std::to_string(i) + "_" + std::to_string(k)},
                                {"Value", 1}});
            httplib::Result res = client.Post("/Client/UpdatePlayerStatistics", {{"X-Authorization", tickets[size_t(t)]}},
                                              json{{"Statistics", list}}.dump(), "application/json");
            // An answer without an errorCode reads as 0 and no answer at all as -1, so neither can
            // pass for the expected refusal, 1203. Anything but success or that refusal lands in
            // other and fails the test.
            int code = res ? json::parse(res->body).value("errorCode", 0) : -1;
            if (res && res->status == 200)
                ++accepted;
            else if (code == 1203)
                ++refused;
            else
                ++other;
        }
    });
    EXPECT_EQ(other.load(), 0);
    // 300 is a multiple of five, so 60 of the 80 calls fill the limit exactly and the other 20
    // must be refused.
    EXPECT_EQ(accepted.load() * NamesPerCall, 300);
    EXPECT_EQ(refused.load(), Threads * Calls - 300 / NamesPerCall);
    int kept = 0;
    for (int t = 0; t < Threads; ++t) {
        json all = server.Call("GetPlayerStatistics", json::object(), tickets[size_t(t)]).data()["Statistics"];
        kept += static_cast<int>(all.size());
        std::map<std::string, int> perCall;
        for (const json& v : all) {
            std::string name = v["StatisticName"];
            // Cutting at the last underscore turns n3_7_2 into n3_7, which groups the kept names
            // by the call that brought them. A group smaller than five means a call was stored in
            // part.
            ++perCall[name.substr(0, name.rfind('_'))];
        }
        for (const auto& [call, names] : perCall)
            EXPECT_EQ(names, NamesPerCall) << call << " was kept in part";
    }
    EXPECT_EQ(kept, 300);
}
}  // namespace
