// Kill-during-save trials: a child process plays the game's saving part (the player state store
// over the real save file: a won level, experience, an objective step, an unlocked item, a
// released level, each saved as the game saves it) as fast as it can, and is stopped at a random
// moment in one of three ways:
//   kill        SIGKILL from outside after a random delay, wherever the child is;
//   short-write the file-size limit is set below the record's size, so a save's write stops
//               part-way and the kernel ends the child (SIGXFSZ) in the middle of it;
//   full-disk   the same limit with SIGXFSZ ignored: every save now fails as on a full disk; the
//               child keeps playing from memory, checks the player was told once, and is killed.
// The next child is the restart: it loads the save the way start-up does and reports what it
// holds. Every restart must load cleanly (no file set aside) and hold the progress of the last
// step the previous child finished saving, or of the step it was saving, never less.
//
//   data_save_trials [--trials N] [--seed S] [--max-delay-us U]
// prints one report line and exits 0 when no trial lost anything.
#include "data/store/PlayerNotices.h"
#include "data/store/RecordMerge.h"
#include "data/store/SaveLoad.h"
#include "data/store/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Kind { Kill, ShortWrite, FullDisk };
const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Kill: return "kill";
    case Kind::ShortWrite: return "short-write";
    case Kind::FullDisk: return "full-disk";
    }
    return "?";
}

// ---- the progress of step n, as the game would make it ----

int LevelOf(int step) { return 101 + (step * 7) % 20 + 100 * ((step / 20) % 5); }
int ScoreOf(int step) { return 1000 * (1 + step % 9) + step % 60; }
std::vector<bool> MedalsOf(int step) { return {step % 2 == 0, step % 3 == 0, step % 5 == 0}; }
std::string ItemOf(int step) { return "astro" + std::to_string(2 + (step / 7) % 6); }
int HighestOf(int step) { return std::min(520, 101 + step / 5); }

// Each store operation saves at once. The experience point comes last, so a record whose
// experience says n holds all of step n (and maybe part of step n + 1).
void PlayStep(int step)
{
    std::vector<bool> medals = MedalsOf(step);
    // The level's controller merges the medals already won with the new ones.
    if (std::optional<std::vector<bool>> won = SaveManager::GetObjectiveResultsForLevel(LevelOf(step)))
        for (size_t i = 0; i < medals.size() && i < won->size(); ++i)
            medals[i] = medals[i] || (*won)[i];
    SaveManager::SaveScoreForLevel(LevelOf(step), ScoreOf(step), medals);
    SaveManager::UpdateObjectiveData(step, ObjectiveType::CollectStarsTotal);
    if (step % 7 == 0)
        SaveManager::SaveItemUnlocked(ItemOf(step));
    if (step % 5 == 0 && SaveManager::HighestReleasedLevel() < HighestOf(step)) {
        SaveManager::HighestReleasedLevel(HighestOf(step));
        (void)SaveLoad::Save();
    }
    SaveManager::GainCollectionExperience(1);
}

// What a record must hold once steps 1..n are saved (the store keeps the better result, so the
// expectation is a floor: the record may hold more, never less).
GameSave EarnedAfter(int steps)
{
    GameSave earned;
    earned.exp = steps;
    earned.hrl = 101;
    for (int step = 1; step <= steps; ++step) {
        int id = LevelOf(step);
        Level* level = RecordMerge::FindLevel(earned, id);
        if (level == nullptr) {
            earned.le->push_back(Level{id, -ScoreOf(step), false, false, LevelData{MedalsOf(step)}});
        } else {
            RecordMerge::TakeBetterScore(level->score, -ScoreOf(step));
            RecordMerge::OrMedals(level->levelData.objectives, MedalsOf(step));
        }
        if (step % 7 == 0)
            RecordMerge::UnionInto(earned.iul, {ItemOf(step)});
        if (step % 5 == 0)
            earned.hrl = std::max(earned.hrl, HighestOf(step));
    }
    if (steps > 0)
        earned.Objs = std::vector<ObjectiveStruct>{{static_cast<int>(ObjectiveType::CollectStarsTotal), steps}};
    return earned;
}

// ---- the child ----

void Say(int fd, const std::string& line)
{
    const std::string text = line + "\n";
    ssize_t ignored = ::write(fd, text.data(), text.size());
    (void)ignored;
}

[[noreturn]] void Child(int fd, Kind kind, unsigned seed, const std::string& folder)
{
    std::mt19937 random(seed);
    Log::AddSink([](LogLevel, std::string_view) {});  // quiet: the parent reports
    DataFolder::SetPath(folder);
    SaveLoad::current.reset();
    PlayerNotices::Reset();

    // The restart: load as start-up does, then say what the record holds.
    SaveManager::CheckSaves();
    const GameSave& loaded = *SaveLoad::current;
    std::string missing;
    const bool holds = RecordMerge::HoldsAllOf(loaded, EarnedAfter(loaded.exp), &missing);
    Say(fd, "L " + std::to_string(loaded.exp) + " " + (SaveLoad::lastLoadError ? "unreadable" : "clean") + " " +
                (holds ? "holds" : "lacks:" + missing));

    int step = loaded.exp;
    if (kind == Kind::FullDisk) {
        // A few good saves first, then the disk is full.
        for (int n = std::uniform_int_distribution<int>(0, 3)(random); n > 0; --n) {
            PlayStep(++step);
            Say(fd, "A " + std::to_string(step));
        }
        std::signal(SIGXFSZ, SIG_IGN);
    }
    if (kind != Kind::Kill) {
        const rlim_t size = static_cast<rlim_t>(std::filesystem::file_size(SaveLoad::Path()));
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = std::uniform_int_distribution<rlim_t>(1, size - 1)(random);
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (kind == Kind::FullDisk) {
        for (int n = 0; n < 3; ++n)
            PlayStep(++step);
        // Played on from memory, and told the player once.
        int told = 0;
        while (PlayerNotices::Next())
            ++told;
        Say(fd, "T " + std::to_string(told) + " " + std::to_string(SaveManager::CollectionExperience() == step ? 1 : 0));
        pause();
    }
    for (;;) {
        PlayStep(++step);
        Say(fd, "A " + std::to_string(step));
    }
}

// ---- the parent ----

struct Report {
    int trials = 0;
    int byKind[3] = {0, 0, 0};
    int restartsChecked = 0;
    int lost = 0;
    int unreadable = 0;
    int notTold = 0;
    int stepsSaved = 0;
};

struct ChildRun {
    pid_t pid = 0;
    FILE* lines = nullptr;
};

ChildRun Start(Kind kind, unsigned seed, const std::string& folder)
{
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Child(fds[1], kind, seed, folder);
    }
    close(fds[1]);
    return ChildRun{pid, fdopen(fds[0], "r")};
}

bool ReadLine(FILE* in, std::string& line)
{
    char buffer[256];
    if (std::fgets(buffer, sizeof buffer, in) == nullptr)
        return false;
    line = buffer;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return true;
}

// Checks the restart line against what the previous child had saved for sure.
void CheckRestart(const std::string& line, int savedForSure, Report& report, int trial)
{
    ++report.restartsChecked;
    int exp = -1;
    char state[32] = {};
    char holds[200] = {};
    std::sscanf(line.c_str(), "L %d %31s %199s", &exp, state, holds);
    if (std::strcmp(state, "clean") != 0) {
        ++report.unreadable;
        std::printf("trial %d: the save could not be read after the stop\n", trial);
    }
    // The step being saved when the child stopped may or may not have reached the file.
    if (exp != savedForSure && exp != savedForSure + 1) {
        ++report.lost;
        std::printf("trial %d: the save holds step %d, the last saved step was %d\n", trial, exp, savedForSure);
    } else if (std::strcmp(holds, "holds") != 0) {
        ++report.lost;
        std::printf("trial %d: the record at step %d %s\n", trial, exp, holds);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int trials = 30;
    unsigned seed = std::random_device{}();
    int maxDelayUs = 40000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--trials")
            trials = std::atoi(argv[i + 1]);
        else if (option == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (option == "--max-delay-us")
            maxDelayUs = std::atoi(argv[i + 1]);
    }
    std::string folder = (std::filesystem::temp_directory_path() / "cubehoard-save-trials-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    std::mt19937 random(seed);
    Report report;
    int savedForSure = 0;

    // One more child than trials: the last restart checks the last trial.
    for (int trial = 0; trial <= trials; ++trial) {
        const bool last = trial == trials;
        const Kind kind = static_cast<Kind>(trial % 3);
        ChildRun child = Start(kind, random(), folder);
        std::string line;
        if (!ReadLine(child.lines, line)) {
            std::printf("trial %d: the restarted game did not load its save\n", trial);
            ++report.lost;
            break;
        }
        CheckRestart(line, savedForSure, report, trial);
        // From here on the file holds at least what this restart loaded.
        std::sscanf(line.c_str(), "L %d", &savedForSure);
        if (last) {
            kill(child.pid, SIGKILL);
        } else if (kind == Kind::Kill) {
            usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxDelayUs)(random)));
            kill(child.pid, SIGKILL);
        }
        while (ReadLine(child.lines, line)) {
            int step = 0;
            int told = 0;
            int inMemory = 0;
            if (std::sscanf(line.c_str(), "A %d", &step) == 1) {
                savedForSure = step;
                ++report.stepsSaved;
            } else if (std::sscanf(line.c_str(), "T %d %d", &told, &inMemory) == 2) {
                if (told != 1 || inMemory != 1) {
                    ++report.notTold;
                    std::printf("trial %d: full disk told %d times, progress in memory %s\n", trial, told,
                                inMemory == 1 ? "kept" : "lost");
                }
                kill(child.pid, SIGKILL);
            }
        }
        fclose(child.lines);
        int status = 0;
        waitpid(child.pid, &status, 0);
        if (!last) {
            ++report.trials;
            ++report.byKind[static_cast<int>(kind)];
            if (kind == Kind::ShortWrite && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ))
                std::printf("trial %d: the short write did not stop the child (status %d)\n", trial, status);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    std::printf("save trials (seed %u): %d trials (%d %s, %d %s, %d %s); %d steps saved; %d restarts checked; "
                "progress lost: %d; unreadable saves: %d; full disks not told once: %d\n",
                seed, report.trials, report.byKind[0], KindName(Kind::Kill), report.byKind[1], KindName(Kind::ShortWrite),
                report.byKind[2], KindName(Kind::FullDisk), report.stepsSaved, report.restartsChecked, report.lost,
                report.unreadable, report.notTold);
    return report.lost == 0 && report.unreadable == 0 && report.notTold == 0 ? 0 : 1;
}
