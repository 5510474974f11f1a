// Writes made at the same moment share one commit: each is answered only once that commit is
// durable, a refused one undoes only itself, and killing a server in the middle of the load loses
// no acknowledged write and counts none twice. On PostgreSQL two instances serve one database
// and the clients of the killed one carry on against the other.
#include "tests/server/ServerProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

using nlohmann::json;
using support::ServerProcess;

namespace {
// Lifted request rates: the load here is the point, not the throttles.
const json Unthrottled = {{"playerRequestsPerSecond", 1000000},
                          {"playerBurst", 1000000},
                          {"addressRequestsPerSecond", 1000000},
                          {"addressBurst", 1000000}};

std::string Post(httplib::Client& client, const char* operation, const std::string& ticket, const json& body, bool* acknowledged)
{
    httplib::Result res = client.Post((std::string("/Client/") + operation).c_str(), {{"X-Authorization", ticket}}, body.dump(),
                                      "application/json");
    *acknowledged = res && res->status == 200;
    return res ? res->body : std::string();
}

TEST(WritesUnderLoadTest, ARefusedWriteAmongConcurrentOnesUndoesOnlyItself)
{
    support::TempDir dir;
    json settings = {{"limits", Unthrottled}};
    settings["limits"]["dataBytesPerPlayer"] = 1000;
    ServerProcess server(dir.File("server.db"), settings.dump());
    constexpr int Players = 12;
    std::vector<std::string> tickets;
    for (int p = 0; p < Players; ++p)
        tickets.push_back(server.LoginDevice("group-device-" + std::to_string(p)).second);
    // Every player writes at once, a few rounds; odd players' second key breaks their quota.
    constexpr int Rounds = 5;
    std::vector<std::thread> writers;
    std::vector<std::vector<int>> codes(Players);
    std::atomic<int> ready{0};
    for (int p = 0; p < Players; ++p) {
        writers.emplace_back([&, p] {
            httplib::Client client("127.0.0.1", server.port());
            ++ready;
            while (ready.load() < Players)
                std::this_thread::yield();
            for (int round = 0; round < Rounds; ++round) {
                std::string value(p % 2 == 1 && round == 1 ? 990 : 10, char('a' + round));
                bool acknowledged = false;
                std::string body = Post(client, "UpdateUserData", tickets[static_cast<size_t>(p)],
                                        {{"Data", {{"r" + std::to_string(round), value}}}}, &acknowledged);
                codes[static_cast<size_t>(p)].push_back(body.empty() ? -1 : json::parse(body).value("errorCode", 0));
            }
        });
    }
    for (std::thread& w : writers)
        w.join();
    for (int p = 0; p < Players; ++p) {
        json data = server.Call("GetUserData", json::object(), tickets[static_cast<size_t>(p)]).data();
        bool refusedOnce = p % 2 == 1;
        for (int round = 0; round < Rounds; ++round) {
            bool refused = refusedOnce && round == 1;
            EXPECT_EQ(codes[static_cast<size_t>(p)][static_cast<size_t>(round)], refused ? 1186 : 0)
                << "player " << p << " round " << round;
            EXPECT_EQ(data["Data"].contains("r" + std::to_string(round)), !refused) << "player " << p << " round " << round;
        }
        EXPECT_EQ(data["DataVersion"], refusedOnce ? Rounds - 1 : Rounds) << "player " << p;
    }
}

// Clients that write user data and count with a summed statistic while one server is killed.
// What each client knows afterwards: the writes acknowledged, and those that got no answer
// (they may or may not have been made, but at most once).
struct Tally {
    std::vector<int> acknowledgedKeys;
    int acknowledgedCounts = 0;
    int unansweredCounts = 0;
    int unansweredData = 0;
};

TEST(WritesUnderLoadTest, KillingAServerMidLoadLosesNoAcknowledgedWriteAndDoublesNone)
{
    support::TempDir dir;
    json settings = {{"limits", Unthrottled},
                     {"statistics", {{"101", {{"min", 0}, {"max", 1000000}}}}},
                     {"statisticAggregation", {{"101", "Sum"}}}};
    std::string db = dir.File("server.db");
    // PostgreSQL: two instances on one database. SQLite: one, restarted after the kill.
    std::vector<std::unique_ptr<ServerProcess>> servers;
    servers.push_back(std::make_unique<ServerProcess>(db, settings.dump()));
    if (support::OnPostgres())
        servers.push_back(std::make_unique<ServerProcess>(db, settings.dump()));
    std::vector<std::atomic<int>> ports(servers.size());
    for (size_t s = 0; s < servers.size(); ++s)
        ports[s] = servers[s]->port();

    constexpr int Clients = 8;
    std::vector<std::string> tickets;
    for (int c = 0; c < Clients; ++c)
        tickets.push_back(servers[0]->LoginDevice("load-device-" + std::to_string(c)).second);
    std::vector<Tally> tallies(Clients);
    std::atomic<int> acknowledged{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c) {
        clients.emplace_back([&, c] {
            Tally& tally = tallies[static_cast<size_t>(c)];
            const std::string& ticket = tickets[static_cast<size_t>(c)];
            // Each client starts on "its" instance and moves to the next after a failure.
            size_t target = static_cast<size_t>(c) % ports.size();
            int port = 0;
            std::unique_ptr<httplib::Client> client;
            for (int i = 0; !stop.load(); ++i) {
                if (!client || port != ports[target].load()) {
                    port = ports[target].load();
                    client = std::make_unique<httplib::Client>("127.0.0.1", port);
                    client->set_read_timeout(10);
                }
                bool ok = false;
                if (i % 2 == 0) {
                    Post(*client, "UpdateUserData", ticket, {{"Data", {{"k" + std::to_string(i), "v" + std::to_string(i)}}}},
                         &ok);
                    if (ok)
                        tally.acknowledgedKeys.push_back(i);
                    else
                        ++tally.unansweredData;
                } else {
                    Post(*client, "UpdatePlayerStatistics", ticket, {{"Statistics", {{{"StatisticName", "101"}, {"Value", 1}}}}},
                         &ok);
                    (ok ? tally.acknowledgedCounts : tally.unansweredCounts) += 1;
                }
                if (ok) {
                    ++acknowledged;
                } else {
                    client.reset();
                    target = (target + 1) % ports.size();
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
        });
    }
    auto waitFor = [&](int count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (acknowledged.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    waitFor(150);
    servers[0]->Kill();
    if (servers.size() == 1) {
        servers[0]->Restart();
        ports[0] = servers[0]->port();
    }
    int atKill = acknowledged.load();
    waitFor(atKill + 150);
    stop = true;
    for (std::thread& t : clients)
        t.join();
    ASSERT_GE(acknowledged.load(), atKill + 150) << "the load did not go on after the kill";

    ServerProcess& survivor = *servers.back();
    int unanswered = 0;
    for (int c = 0; c < Clients; ++c) {
        const Tally& tally = tallies[static_cast<size_t>(c)];
        const std::string& ticket = tickets[static_cast<size_t>(c)];
        unanswered += tally.unansweredCounts + tally.unansweredData;
        json data = survivor.Call("GetUserData", json::object(), ticket).data();
        for (int key : tally.acknowledgedKeys)
            EXPECT_EQ(data["Data"]["k" + std::to_string(key)]["Value"], "v" + std::to_string(key))
                << "client " << c << " lost an acknowledged write";
        // One data version per update made: each acknowledged one, and no more than were sent.
        int version = data["DataVersion"].get<int>();
        EXPECT_GE(version, static_cast<int>(tally.acknowledgedKeys.size())) << "client " << c;
        EXPECT_LE(version, static_cast<int>(tally.acknowledgedKeys.size()) + tally.unansweredData) << "client " << c;
        json stats = survivor.Call("GetPlayerStatistics", json::object(), ticket).data()["Statistics"];
        int count = stats.empty() ? 0 : stats[0]["Value"].get<int>();
        EXPECT_GE(count, tally.acknowledgedCounts) << "client " << c << " lost an acknowledged count";
        EXPECT_LE(count, tally.acknowledgedCounts + tally.unansweredCounts) << "client " << c << " was counted twice";
    }
    // The kill really landed in the middle of writes under way.
    EXPECT_GT(unanswered, 0);
}
}  // namespace
