// Requests per second and p50/p99 latency of reads (GetUserData), durable writes (UpdateUserData,
// UpdatePlayerStatistics) and leaderboards (GetLeaderboard) against a real cubehoard-server on
// loopback. The load is bounded: each run sends a fixed number of
// requests over a fixed number of keep-alive connections, one thread each.
//
// The machine is shared, and its load moves every figure: each run reports the one-minute load
// average it ended with (load_1m). Under tests/server/WithPostgres.sh (./run bench postgres) the
// server stores on a throwaway PostgreSQL; CUBEHOARD_SERVER_BINARY measures another build of the
// server with the same client.
#include "tests/server/ServerProcess.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

using nlohmann::json;
using support::ServerProcess;

namespace {
constexpr int RequestsPerRun = 8000;
constexpr int Players = 16;
// The bench measures the server's own speed: its per-player and per-address rates are lifted.
const char* BenchSettings = R"({"limits": {"playerRequestsPerSecond": 1000000, "playerBurst": 1000000,
    "addressRequestsPerSecond": 1000000, "addressBurst": 1000000}, "statisticAggregation": {"*": "Max"}})";

struct Fixture {
    std::string folder;
    std::unique_ptr<ServerProcess> server;
    std::vector<std::string> tickets;

    Fixture()
    {
        char pattern[] = "/tmp/cubehoard-bench-server-XXXXXX";
        folder = mkdtemp(pattern);
        // CUBEHOARD_BENCH_PLAIN_SETTINGS: "{}" for a server that knows no limits settings.
        const char* plain = std::getenv("CUBEHOARD_BENCH_PLAIN_SETTINGS");
        server = std::make_unique<ServerProcess>(folder + "/bench.db", plain ? "{}" : BenchSettings);
        // Players shaped like the game's: the seven global keys and a handful of levels.
        for (int p = 0; p < Players; ++p) {
            auto [id, ticket] = server->LoginDevice("bench-device-" + std::to_string(p));
            tickets.push_back(ticket);
            json data = {{"CharId", "astro2"},
                         {"ShipId", "ship1"},
                         {"HighestReleasedLevel", "112"},
                         {"CollectionExperience", "4200"},
                         {"Objectives", R"({"objectives":[{"key":1,"currentValue":12}]})"},
                         {"CompletedObjectives", R"({"objectives":["obj1","obj2"]})"},
                         {"UnlockedItems", R"({"items":["astro2"]})"}};
            server->Call("UpdateUserData", {{"Data", data}}, ticket);
            for (int level = 101; level < 104; ++level)
                server->Call("UpdateUserData", {{"Data", {{std::to_string(level), R"({"objectives":[true,false,true]})"}}}},
                             ticket);
        }
    }
    ~Fixture()
    {
        server.reset();
        std::filesystem::remove_all(folder);
    }
};

double LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    double oneMinute = 0;
    in >> oneMinute;
    return oneMinute;
}

Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

// Sends RequestsPerRun requests over `connections` threads; reports rate and percentiles.
template <typename MakeBody>
void Load(benchmark::State& state, const char* operation, MakeBody makeBody)
{
    Fixture& f = Shared();
    const int connections = static_cast<int>(state.range(0));
    std::vector<double> latencies;
    int failures = 0;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::vector<double>> perThread(static_cast<size_t>(connections));
        std::vector<int> failed(static_cast<size_t>(connections), 0);
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int c = 0; c < connections; ++c) {
            threads.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", f.server->port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                const std::string& ticket = f.tickets[static_cast<size_t>(c % Players)];
                httplib::Headers headers = {{"X-Authorization", ticket}};
                for (int i = c; i < RequestsPerRun; i += connections) {
                    std::string body = makeBody(i);
                    auto t0 = std::chrono::steady_clock::now();
                    httplib::Result res =
                        client.Post(("/Client/" + std::string(operation)).c_str(), headers, body, "application/json");
                    auto t1 = std::chrono::steady_clock::now();
                    if (!res || res->status != 200)
                        ++failed[static_cast<size_t>(c)];
                    perThread[static_cast<size_t>(c)].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                }
            });
        }
        for (std::thread& t : threads)
            t.join();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (size_t c = 0; c < perThread.size(); ++c) {
            latencies.insert(latencies.end(), perThread[c].begin(), perThread[c].end());
            failures += failed[c];
        }
    }
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) { return latencies[static_cast<size_t>(p * double(latencies.size() - 1))]; };
    state.counters["requests_per_s"] = double(latencies.size()) / seconds;
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["failures"] = failures;
    state.counters["load_1m"] = LoadAverage();
    state.SetItemsProcessed(static_cast<int64_t>(latencies.size()));
}

void GetUserData(benchmark::State& state)
{
    std::string body = json{{"Keys",
                             {"CharId", "ShipId", "HighestReleasedLevel", "Objectives", "UnlockedItems", "CollectionExperience",
                              "CompletedObjectives"}}}
                           .dump();
    Load(state, "GetUserData", [&](int) { return body; });
}

void UpdateUserData(benchmark::State& state)
{
    Load(state, "UpdateUserData", [](int i) {
        return json{{"Data", {{"CollectionExperience", std::to_string(4200 + i)}}}}.dump();
    });
}

void GetLeaderboard(benchmark::State& state)
{
    std::string body = json{{"StatisticName", "101"}, {"StartPosition", 0}, {"MaxResultsCount", 10}}.dump();
    Load(state, "GetLeaderboard", [&](int) { return body; });
}

void UpdatePlayerStatistics(benchmark::State& state)
{
    // Ten levels per call, as the game's statistics upload sends at most, each a better result
    // than the last (a result that changes nothing writes nothing and needs no sync). Runs of
    // the same process go on from where the last one stopped.
    static std::atomic<int> calls{0};
    Load(state, "UpdatePlayerStatistics", [](int) {
        int n = calls++;
        json list = json::array();
        for (int level = 0; level < 10; ++level)
            list.push_back({{"StatisticName", std::to_string(101 + level)}, {"Value", -1000000000 + n}});
        return json{{"Statistics", list}}.dump();
    });
}
// A leaderboard of `players` players (100 k, 1 M), written straight into the database before the
// server starts: the top page, and the friends' board of a player in the middle (its place is
// read from the counts of players by range of values, which the server rebuilds from the
// statistics at start, as for a database an older server left).
struct BigBoard {
    std::string folder;
    std::unique_ptr<ServerProcess> server;
    std::string ticket;

    explicit BigBoard(int players)
    {
        char pattern[] = "/tmp/cubehoard-bench-board-XXXXXX";
        folder = mkdtemp(pattern);
        std::string db = folder + "/board.db";
        server = std::make_unique<ServerProcess>(db, BenchSettings);
        auto login = server->LoginDevice("board-bench-device");
        server.reset();
        sqlite3* sql = nullptr;
        sqlite3_open(db.c_str(), &sql);
        sqlite3_exec(sql, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* player = nullptr;
        sqlite3_stmt* stat = nullptr;
        sqlite3_prepare_v2(sql,
                           "INSERT INTO players (id, entity_id, display_name, created_ms) VALUES (?1, ?1 || 'e', ?1 || 'n', 0)",
                           -1, &player, nullptr);
        sqlite3_prepare_v2(sql, "INSERT INTO statistics (player_id, name, value, achieved_ms) VALUES (?1, '101', ?2, ?3)", -1,
                           &stat, nullptr);
        for (int i = 0; i < players; ++i) {
            std::string id = "B" + std::to_string(i);
            sqlite3_bind_text(player, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(player);
            sqlite3_reset(player);
            sqlite3_bind_text(stat, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(stat, 2, -int64_t((uint64_t(i) * 2654435761u) % 3600000));
            sqlite3_bind_int64(stat, 3, i);
            sqlite3_step(stat);
            sqlite3_reset(stat);
        }
        // The bench player sits in the middle of the board.
        std::string me =
            "INSERT INTO statistics (player_id, name, value, achieved_ms) VALUES ('" + login.first + "', '101', -1800000, 0)";
        sqlite3_exec(sql, me.c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(sql,
                     "INSERT OR IGNORE INTO statistic_names VALUES ('101'); DROP TABLE IF EXISTS statistic_counts; "
                     "PRAGMA user_version = 3; COMMIT; ANALYZE",
                     nullptr, nullptr, nullptr);
        sqlite3_finalize(player);
        sqlite3_finalize(stat);
        sqlite3_close(sql);
        server = std::make_unique<ServerProcess>(db, BenchSettings);
        ticket = server->LoginDevice("board-bench-device").second;
    }
    ~BigBoard()
    {
        server.reset();
        std::filesystem::remove_all(folder);
    }
};

// One board of each size for the whole run: writing a million players takes a while.
BigBoard& Board(int players)
{
    static std::map<int, std::unique_ptr<BigBoard>> boards;
    std::unique_ptr<BigBoard>& board = boards[players];
    if (!board)
        board = std::make_unique<BigBoard>(players);
    return *board;
}

void LeaderboardAtScale(benchmark::State& state, const char* operation)
{
    if (support::OnPostgres()) {
        state.SkipWithError("the big boards are written straight into a SQLite file");
        return;
    }
    BigBoard& board = Board(static_cast<int>(state.range(0)));
    std::string body = json{{"StatisticName", "101"}, {"StartPosition", 0}, {"MaxResultsCount", 10}}.dump();
    httplib::Client client("127.0.0.1", board.server->port());
    client.set_read_timeout(30);
    httplib::Headers headers = {{"X-Authorization", board.ticket}};
    std::vector<double> latencies;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        httplib::Result res = client.Post((std::string("/Client/") + operation).c_str(), headers, body, "application/json");
        latencies.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (!res || res->status != 200)
            state.SkipWithError("call failed");
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_us"] = latencies[latencies.size() / 2];
    state.counters["p99_us"] = latencies[static_cast<size_t>(0.99 * double(latencies.size() - 1))];
    state.counters["load_1m"] = LoadAverage();
}

// Reads over 16 connections while `range(0)` other connections keep asking for a page near the
// end of the million-player board. Each connection's calls run on one of the request threads'
// loops, and a call that took long there (such a page once walked most of the ranking: 2.6 s)
// held back every connection that shares the loop: read_max_us shows it.
void ReadsBesideDeepPages(benchmark::State& state)
{
    if (support::OnPostgres()) {
        state.SkipWithError("the big boards are written straight into a SQLite file");
        return;
    }
    BigBoard& board = Board(1000000);
    const int pagingConnections = static_cast<int>(state.range(0));
    constexpr int Readers = 16;
    constexpr int Reads = 4000;
    httplib::Headers headers = {{"X-Authorization", board.ticket}};
    std::vector<double> latencies;
    std::atomic<int> deepPages{0};
    std::vector<double> pageLatencies;
    std::mutex pageMutex;
    std::atomic<int> failures{0};
    for (auto _ : state) {
        std::atomic<bool> readersDone{false};
        std::vector<std::thread> paging;
        for (int c = 0; c < pagingConnections; ++c) {
            paging.emplace_back([&] {
                httplib::Client client("127.0.0.1", board.server->port());
                client.set_read_timeout(60);
                std::string body = json{{"StatisticName", "101"}, {"StartPosition", 990000}, {"MaxResultsCount", 10}}.dump();
                while (!readersDone) {
                    auto t0 = std::chrono::steady_clock::now();
                    httplib::Result res = client.Post("/Client/GetLeaderboard", headers, body, "application/json");
                    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
                    if (!res || res->status != 200)
                        ++failures;
                    ++deepPages;
                    std::lock_guard<std::mutex> lock(pageMutex);
                    pageLatencies.push_back(us);
                }
            });
        }
        // The deep pages get under way first.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::vector<std::vector<double>> perThread(Readers);
        std::vector<std::thread> readers;
        for (int c = 0; c < Readers; ++c) {
            readers.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", board.server->port());
                client.set_keep_alive(true);
                client.set_tcp_nodelay(true);
                std::string body = json{{"Keys", {"CharId"}}}.dump();
                for (int i = c; i < Reads; i += Readers) {
                    auto t0 = std::chrono::steady_clock::now();
                    httplib::Result res = client.Post("/Client/GetUserData", headers, body, "application/json");
                    auto t1 = std::chrono::steady_clock::now();
                    if (!res || res->status != 200)
                        ++failures;
                    perThread[static_cast<size_t>(c)].push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                }
            });
        }
        for (std::thread& t : readers)
            t.join();
        readersDone = true;
        for (std::thread& t : paging)
            t.join();
        for (const std::vector<double>& v : perThread)
            latencies.insert(latencies.end(), v.begin(), v.end());
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["read_p50_us"] = latencies[latencies.size() / 2];
    state.counters["read_p99_us"] = latencies[static_cast<size_t>(0.99 * double(latencies.size() - 1))];
    state.counters["read_max_us"] = latencies.back();
    state.counters["deep_pages"] = deepPages.load();
    if (!pageLatencies.empty()) {
        std::sort(pageLatencies.begin(), pageLatencies.end());
        state.counters["deep_page_p50_us"] = pageLatencies[pageLatencies.size() / 2];
    }
    state.counters["failures"] = failures.load();
    state.counters["load_1m"] = LoadAverage();
}

void TopPage(benchmark::State& state) { LeaderboardAtScale(state, "GetLeaderboard"); }
void FriendBoard(benchmark::State& state) { LeaderboardAtScale(state, "GetFriendLeaderboard"); }
}  // namespace

BENCHMARK(TopPage)->Arg(100000)->Arg(1000000)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FriendBoard)->Arg(100000)->Arg(1000000)->Iterations(200)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ReadsBesideDeepPages)->Arg(0)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GetUserData)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateUserData)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(UpdatePlayerStatistics)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(GetLeaderboard)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
