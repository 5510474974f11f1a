// `levels validate` and `levels solve`: thin wrappers that print what the validator and the
// solver say, in the file's own notation, and (with --write) store a solution in the file.
#include "levels/LevelsCli.h"

#include "levels/JungleMaker.h"
#include "levels/LavaRules.h"
#include "levels/LevelMaker.h"
#include "levels/LevelValidator.h"
#include "levels/LevelWriter.h"
#include "levels/Solver.h"
#include "levels/SteamMaker.h"

#include "platform/storage/FileIO.h"

#include <functional>
#include <iostream>

namespace {

// Runs the level commands: RunLevelsCommand picks one by its first word and hands it the rest, and
// the command reads its arguments, does its work through the validator, solver or a maker, and
// returns the process's exit code. That code is 0 for success, 1 when a level or the work on it
// failed, and 2 when the command was called wrongly. Results go to `out`, faults and usage to
// `err`. Most commands describe their arguments to Flags, whose setters write straight into the
// command's local variables, and the three makers end in WriteDraftLevel.
void Usage(std::ostream& err)
{
    err << "usage: cubehoard-tool levels validate FILE...\n"
           "       cubehoard-tool levels solve FILE [--write] [--seconds S] [--nodes N] [--threads T]\n"
           "       cubehoard-tool levels prove [--threads T] FILE...   (each stored solution wins and its par is the proven optimum)\n"
           "       cubehoard-tool levels make --id N --par P [--length L] [--stars S] [--ice K] [--avalanches K]\n"
           "                                  [--strays K] [--props K] [--asteroids K] [--volcanoes K] [--size 3|5] [--seed N] [--attempts N] [--matter] [--out FILE]\n"
           "       cubehoard-tool levels steam-make --from ANSWER --id N --par P [--par-max Q] [--scramble MIN MAX] [--seed N]\n"
           "                                  [--attempts N] [--seconds S] [--keep-unproven] [--out FILE]\n";
}

// Goes through all the files even after a fault, so one run shows every bad one; a single bad file
// is enough for exit code 1.
int Validate(const std::vector<std::string>& files, std::ostream& out, std::ostream& err)
{
    if (files.empty()) {
        Usage(err);
        return 2;
    }
    int bad = 0;
    for (const auto& file : files) {
        const LevelCheck check = LevelValidator::CheckFile(file);
        if (check.Valid()) {
            out << file << ": ok\n";
            continue;
        }
        ++bad;
        for (const auto& issue : check.issues)
            err << FormatLevelIssue(file, issue) << "\n";
        // A check can fail without any issue when no level came out of it. Without this line such
        // a file would be counted as bad but never named.
        if (check.issues.empty())
            err << file << ": could not be read\n";
    }
    if (bad > 0)
        err << bad << " of " << files.size() << " file(s) have faults\n";
    return bad > 0 ? 1 : 0;
}

// True only for a number greater than zero that takes up the whole text: "12x" stops after 2 of 3
// characters and is refused. Zero is refused too, so callers that allow it must test for it
// themselves. `*value` may have been set even when this returns false.
bool ParseNumber(const std::string& text, double* value)
{
    try {
        size_t used = 0;
        *value = std::stod(text, &used);
        // stod is content with a number at the start of the text, so the count of characters used
        // shows whether something follows it.
        return used == text.size() && *value > 0;
    } catch (const std::exception&) {
        return false;
    }
}

// The flags of one command, each with what it takes and where that goes. Parse reads the
// arguments in order; a flag it does not know, a value missing or not a number, or a word where
// none is taken makes it false (the command then prints its usage). A flag given twice keeps its
// last value.
class Flags {
public:
    // A flag that takes nothing.
    Flags& Switch(const std::string& name, std::function<void()> on)
    {
        // The braces fill Flag in the order of its fields: name, values, zeroToo, text, take.
        // Reordering the struct would silently swap the two bools here and in the calls below.
        flags.push_back({name, 0, false, false, [on](const std::vector<std::string>&) { on(); }});
        return *this;
    }
    // A flag that takes any word.
    Flags& Text(const std::string& name, std::function<void(const std::string&)> set)
    {
        flags.push_back({name, 1, false, true, [set](const std::vector<std::string>& v) { set(v[0]); }});
        return *this;
    }
    // A flag that takes `count` numbers (1 or 2), each greater than zero, or also exactly "0"
    // where `zeroToo`.
    Flags& Numbers(const std::string& name, int count, bool zeroToo, std::function<void(double, double)> set)
    {
        // Parse has already checked the words when this runs. With a count of 1 there is no second
        // word, and the setter gets 0.0 in its place.
        flags.push_back({name, count, zeroToo, false,
                         [set](const std::vector<std::string>& v) { set(NumberOf(v[0]), v.size() > 1 ? NumberOf(v[1]) : 0.0); }});
        return *this;
    }
    // The one-number form of Numbers; it drops the unused second value.
    Flags& Number(const std::string& name, bool zeroToo, std::function<void(double)> set)
    {
        return Numbers(name, 1, zeroToo, [set](double v, double) { set(v); });
    }
    // One word that is not a flag (the level file), at most once.
    Flags& Word(std::string* into)
    {
        // The target must be empty before Parse, since being empty is what marks the word as not
        // yet given, and it must outlive the call.
        word = into;
        return *this;
    }

    // Each setter runs as soon as its flag has been read, so when a later argument is wrong the
    // earlier ones have already taken effect. Callers must therefore give up when this returns
    // false instead of using what was filled in.
    bool Parse(const std::vector<std::string>& args) const
    {
        for (size_t i = 0; i < args.size(); ++i) {
            const Flag* flag = Find(args[i]);
            if (flag == nullptr) {
                // Refused when the command takes no bare word, when one was already given, or when
                // it starts with "--" and so is an unknown flag.
                if (word == nullptr || !word->empty() || args[i].rfind("--", 0) == 0)
                    return false;
                *word = args[i];
                continue;
            }
            // The flag's last value would stand at i + values, which must be inside the list.
            // "--seconds" as the only argument gives 0 + 1 >= 1 and fails; "--scramble 2 5" gives
            // 0 + 2 against 3 and passes.
            if (i + static_cast<size_t>(flag->values) >= args.size())
                return false;
            // The words are taken as they stand, so the value of a text flag may itself begin with
            // "--".
            const std::vector<std::string> values(args.begin() + static_cast<long>(i) + 1,
                                                  args.begin() + static_cast<long>(i) + 1 + flag->values);
            for (const std::string& v : values) {
                double number = 0;
                // ParseNumber refuses zero, so the exact word "0" is let through here where the
                // flag allows it; "0.0" is still refused.
                if (!flag->text && !ParseNumber(v, &number) && !(flag->zeroToo && v == "0"))
                    return false;
            }
            flag->take(values);
            // Steps over the values; the loop's own ++i steps over the flag. After "--scramble 2
            // 5" at 0, i becomes 2 and then 3.
            i += static_cast<size_t>(flag->values);
        }
        return true;
    }

private:
    struct Flag {
        std::string name;
        int values = 0;        // words it takes
        bool zeroToo = false;  // a number may be "0" too
        bool text = false;     // its words are any text, not numbers
        std::function<void(const std::vector<std::string>&)> take;
    };
    // Searched from the front, so if one name were added twice the first entry would answer.
    std::vector<Flag> flags;
    // Null means that the command takes flags only.
    std::string* word = nullptr;

    const Flag* Find(const std::string& name) const
    {
        for (const Flag& f : flags)
            if (f.name == name)
                return &f;
        return nullptr;
    }
    // Reads again a word that Parse has accepted. The one accepted word that ParseNumber refuses
    // is "0", and the fallback gives the right value for it.
    static double NumberOf(const std::string& text)
    {
        double v = 0;
        return ParseNumber(text, &v) ? v : 0.0;
    }
};

// The solver's threads: a whole number from 1 to maxThreads (each holds a copy of the search's
// tables, so the count is bounded).
constexpr int maxThreads = 64;
// Takes a double because that is what Flags hands out. The cast drops the fraction, so 2.5 becomes
// 2, differs from itself and is refused. On refusal it prints the reason and the usage and leaves
// `*threads` alone; the caller only has to return 2.
bool ThreadCount(double value, int* threads, std::ostream& err)
{
    if (value != static_cast<double>(static_cast<int>(value)) || value < 1 || value > maxThreads) {
        err << "--threads takes a whole number from 1 to " << maxThreads << "\n";
        Usage(err);
        return false;
    }
    *threads = static_cast<int>(value);
    return true;
}

// Checks the level, searches for a solution, prints it and, with --write, stores it. The exit code
// is 1 when the level has faults that matter here, when nothing was found, or when the file could
// not be written.
int Solve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string file;
    bool write = false;
    SolverLimits limits;
    double threads = 1;
    // The setters hold references to the locals above, which is fine because the Flags object is
    // gone at the end of this statement.
    const bool parsed = Flags()
                            .Switch("--write", [&] { write = true; })
                            .Number("--seconds", false, [&](double v) { limits.seconds = v; })
                            .Number("--nodes", false, [&](double v) { limits.nodes = static_cast<long long>(v); })
                            .Number("--threads", false, [&](double v) { threads = v; })
                            .Word(&file)
                            .Parse(args);
    // Parse accepts a call without any word, so the missing file has to be noticed here.
    if (!parsed || file.empty()) {
        Usage(err);
        return 2;
    }
    if (!ThreadCount(threads, &limits.threads, err))
        return 2;
    LevelCheck check = LevelValidator::CheckFile(file);
    // Without a level there is nothing to solve, whatever the issues say. A level with issues goes
    // on to the sorting below.
    if (!check.level) {
        for (const auto& issue : check.issues)
            err << FormatLevelIssue(file, issue) << "\n";
        return 1;
    }
    // A stale stored solution must not stop a new one from being found and written.
    std::vector<LevelIssue> faults;
    // rfind with position 0 tests whether the path starts with the word. Issues whose place starts
    // with "solution" or "challenges" are passed over; the others still stop the command.
    for (const auto& issue : check.issues)
        if (issue.path.rfind("solution", 0) != 0 && issue.path.rfind("challenges", 0) != 0)
            faults.push_back(issue);
    if (!faults.empty()) {
        for (const auto& issue : faults)
            err << FormatLevelIssue(file, issue) << "\n";
        return 1;
    }
    const SolverResult result = Solver::Solve(*check.level, limits);
    if (!result.error.empty()) {
        err << file << ": " << result.error << "\n";
        return 1;
    }
    // The summary comes before the test for success, so a search that found nothing also reports
    // how it ended.
    out << file << ": " << result.Summary() << "\n";
    if (!result.found)
        return 1;
    for (const auto& action : result.solution.actions)
        out << "  " << LevelParser::ActionText(action) << "\n";
    // A solution found is not necessarily a proven one. Its `optimal` mark is stored as the solver
    // set it, and Prove turns down a file where that mark is false.
    if (write) {
        auto written = LevelWriter::StoreSolution(file, result.solution);
        if (!written) {
            err << file << ": " << written.error() << "\n";
            return 1;
        }
        out << file << ": solution written\n";
    }
    return 0;
}

// The check CI makes of every shipped level, from an optimised build: valid, its stored solution
// wins in the road model, and the solver proves that solution's length is the optimum.
int Prove(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> files;
    int threads = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--threads") {
            files.push_back(args[i]);
            continue;
        }
        double value = 0;
        if (i + 1 >= args.size() || !ParseNumber(args[i + 1], &value)) {
            Usage(err);
            return 2;
        }
        if (!ThreadCount(value, &threads, err))
            return 2;
        // Skips the number, which would otherwise be taken for a file name.
        ++i;
    }
    if (files.empty()) {
        Usage(err);
        return 2;
    }
    int bad = 0;
    for (const auto& file : files) {
        const LevelCheck check = LevelValidator::CheckFile(file);
        // The first fault found is kept, and an empty string means that the file has passed so
        // far. The later, costly steps run only while it is empty, which also guards their use of
        // the level and its stored solution.
        std::string fault;
        if (!check.Valid())
            fault = check.issues.empty() ? "could not be read" : FormatLevelIssue(file, check.issues[0]);
        else if (!check.level->solution)
            fault = "no stored solution";
        else if (!check.level->solution->optimal)
            fault = "the stored solution is not marked optimal";
        SolverResult result;
        // The search gets up to 600 seconds. Its answer counts only if it is marked optimal, and
        // then its twist count must equal the stored one: a stored 9 against a proven 8 is a
        // fault, even though the stored solution wins.
        if (fault.empty()) {
            SolverLimits limits;
            limits.seconds = 600;
            limits.threads = threads;
            result = Solver::Solve(*check.level, limits);
            if (!result.error.empty())
                fault = result.error;
            else if (!result.found || !result.optimal)
                fault = "not proven: " + result.Summary();
            else if (result.solution.twists != check.level->solution->twists)
                fault = "the stored solution has " + std::to_string(check.level->solution->twists) +
                        " twist(s), the proven optimum " + std::to_string(result.solution.twists);
        }
        // Random lava groups are played raised; lowered for good they must not make it shorter.
        const LevelFile lowered = fault.empty() ? LavaRules::AllLowered(*check.level) : LevelFile{};
        // The device count differs only if AllLowered removed some, so a level without such tiles
        // is spared a second search.
        if (fault.empty() && lowered.devices.size() != check.level->devices.size()) {
            SolverLimits limits;
            limits.seconds = 600;
            const SolverResult open = Solver::Solve(lowered, limits);
            // The second search must also be proven, and its count must match the first. If
            // lowering the tiles turned a par of 9 into 7, the level would fail here.
            if (!open.found || !open.optimal || open.solution.twists != result.solution.twists)
                fault = "with its random lava tiles lowered the level is " + open.Summary() + ": it depends on them";
        }
        if (fault.empty()) {
            out << file << ": par " << result.solution.twists << " proven (" << result.seconds << " s)\n";
        } else {
            ++bad;
            err << file << ": " << fault << "\n";
        }
    }
    if (bad > 0)
        err << bad << " of " << files.size() << " level(s) not proven\n";
    return bad > 0 ? 1 : 0;
}

// Fills a recipe from the flags, has LevelMaker look for a level that meets it and writes the
// result. Finding none within the attempts gives exit code 1.
int Make(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    LevelRecipe recipe;
    std::string file;
    // Whole numbers, zero allowed, each into its recipe field.
    auto whole = [](int& field) { return [&field](double v) { field = static_cast<int>(v); }; };
    // Each setter from `whole` refers to the recipe field itself and cuts off fractions, so 4.9 is
    // stored as 4. A --size other than 5 becomes 3. There is no Word here, so a bare word makes
    // Parse fail.
    const bool parsed = Flags()
                            .Switch("--matter", [&] { recipe.devicesMustMatter = true; })
                            .Text("--out", [&](const std::string& v) { file = v; })
                            .Text("--from", [&](const std::string& v) { recipe.from = v; })
                            .Number("--id", true, whole(recipe.id))
                            .Number("--par", true, whole(recipe.par))
                            .Number("--length", true, whole(recipe.roadLength))
                            .Number("--stars", true, whole(recipe.stars))
                            .Number("--ice", true, whole(recipe.ice))
                            .Number("--avalanches", true, whole(recipe.avalanches))
                            .Number("--strays", true, whole(recipe.strays))
                            .Number("--props", true, whole(recipe.props))
                            .Number("--asteroids", true, whole(recipe.asteroids))
                            .Number("--volcanoes", true, whole(recipe.volcanoes))
                            .Number("--size", true, [&](double v) { recipe.size = static_cast<int>(v) == 5 ? 5 : 3; })
                            .Number("--seed", true, [&](double v) { recipe.seed = static_cast<unsigned>(static_cast<int>(v)); })
                            .Number("--attempts", true, whole(recipe.attempts))
                            .Parse(args);
    if (!parsed) {
        Usage(err);
        return 2;
    }
    static const char* const themes[] = {"moon", "ice", "jungle", "lava", "steam"};
    // The hundreds of the id choose the theme: 307 / 100 is 3, which picks themes[2], "jungle".
    // The test keeps the index inside the table, and ids below 100 or from 600 up leave the
    // recipe's theme as it was.
    if (recipe.id / 100 >= 1 && recipe.id / 100 <= 5)
        recipe.theme = themes[recipe.id / 100 - 1];
    const std::optional<LevelDraft> draft = LevelMaker::Make(recipe);
    if (!draft) {
        err << "no level met the recipe in " << recipe.attempts << " attempts\n";
        return 1;
    }
    // The stored solution is read without a test, so a draft handed back by LevelMaker must carry
    // one.
    out << "par " << draft->level.solution->twists << ", without devices " << draft->parWithoutDevices << ", after "
        << draft->attempts << " attempt(s)\n";
    return WriteDraftLevel(draft->level, file, out, err);
}

// The steam counterpart of Make. Here --from names the answer to start from and is required, and
// --scramble takes two numbers, the least and then the most.
int SteamMake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    SteamRecipe recipe;
    std::string file;
    const bool parsed = Flags()
                            .Switch("--keep-unproven", [&] { recipe.keepUnproven = true; })
                            .Text("--from", [&](const std::string& v) { recipe.answer = v; })
                            .Text("--out", [&](const std::string& v) { file = v; })
                            .Numbers("--scramble", 2, false,
                                     [&](double least, double most) {
                                         recipe.scrambleMin = static_cast<int>(least);
                                         recipe.scrambleMax = static_cast<int>(most);
                                     })
                            .Number("--id", true, [&](double v) { recipe.id = static_cast<int>(v); })
                            .Number("--par", true, [&](double v) { recipe.par = static_cast<int>(v); })
                            .Number("--par-max", true, [&](double v) { recipe.parMax = static_cast<int>(v); })
                            .Number("--seed", true, [&](double v) { recipe.seed = static_cast<unsigned>(v); })
                            .Number("--attempts", true, [&](double v) { recipe.attempts = static_cast<int>(v); })
                            .Number("--seconds", true, [&](double v) { recipe.secondsPerAttempt = v; })
                            .Parse(args);
    if (!parsed) {
        Usage(err);
        return 2;
    }
    // Parse cannot tell that a flag was left out, so the required one is checked after it.
    if (recipe.answer.empty()) {
        Usage(err);
        return 2;
    }
    // Filled by the maker, and printed as the reason when no draft comes back.
    std::string why;
    const std::optional<SteamDraft> draft = SteamMaker::Make(recipe, &why);
    if (!draft) {
        err << why << "\n";
        return 1;
    }
    // A draft that is not proven has no par to report, so the state of the search is printed
    // instead. It is still written out like a proven one.
    if (!draft->proven)
        out << "not proven, kept as a draft: " << draft->search << ", after " << draft->attempts << " attempt(s)\n";
    else
        out << "par " << draft->level.solution->twists << ", without devices " << draft->parWithoutDevices << ", after "
            << draft->attempts << " attempt(s)\n";
    return WriteDraftLevel(draft->level, file, out, err);
}

// Works like Make, with its own recipe and its own usage text. With --verbose the maker's log goes
// to `err`, apart from the result on `out`.
int MakeJungle(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    JungleRecipe r;
    std::string file;
    // The pointer is copied into the setter, so it stays good after `count` has returned, as long
    // as the recipe lives.
    auto count = [](int* into) { return [into](double v) { *into = static_cast<int>(v); }; };
    const bool parsed = Flags()
                            .Switch("--verbose", [&] { r.log = &err; })
                            .Switch("--teleport", [&] { r.mustTeleport = true; })
                            .Switch("--pay-acid", [&] { r.mustPayAcid = true; })
                            .Switch("--matter", [&] { r.devicesMustMatter = true; })
                            .Switch("--hardest", [&] { r.hardest = true; })
                            .Text("--out", [&](const std::string& v) { file = v; })
                            .Text("--from", [&](const std::string& v) { r.from = v; })
                            .Number("--id", true, count(&r.id))
                            .Number("--par", true, count(&r.par))
                            .Number("--length", true, count(&r.roadLength))
                            .Number("--stars", true, count(&r.stars))
                            .Number("--portals", true, count(&r.portals))
                            .Number("--limit", true, count(&r.travelLimit))
                            .Number("--gates", true, count(&r.gates))
                            .Number("--acid", true, count(&r.acid))
                            .Number("--sand", true, count(&r.sand))
                            .Number("--traps", true, count(&r.flyTraps))
                            .Number("--strays", true, count(&r.strays))
                            .Number("--seed", true, [&](double v) { r.seed = static_cast<unsigned>(v); })
                            .Number("--attempts", true, count(&r.attempts))
                            .Number("--seconds", true, [&](double v) { r.secondsPerAttempt = v; })
                            .Number("--scramble-min", true, count(&r.scrambleMin))
                            .Number("--scramble-max", true, count(&r.scrambleMax))
                            .Parse(args);
    if (!parsed) {
        err << "usage: cubehoard-tool levels make-jungle --id N --par P [--length L] [--stars S] [--portals K]\n"
               "         [--limit K] [--gates K] [--acid K] [--sand K] [--traps K] [--strays K] [--seed N] [--attempts N] [--seconds S]\n"
               "         [--teleport] [--pay-acid] [--matter] [--hardest] [--verbose] [--out FILE]\n"
               "         [--from LEVEL [--scramble-min K] [--scramble-max K]]\n";
        return 2;
    }
    const std::optional<JungleDraft> draft = JungleMaker::Make(r);
    // Runs only after a failure, to tell two causes apart: a starting level that cannot be used,
    // and a search that ran out of attempts. It has to come before the general message below,
    // which would otherwise hide the first cause.
    if (!draft && !r.from.empty() && !LevelMaker::StartFrom(r.from, r.id)) {
        err << r.from << ": not a valid level to start from (levels validate says why)\n";
        return 1;
    }
    if (!draft) {
        err << "no level met the recipe in " << r.attempts << " attempts\n";
        return 1;
    }
    // The count without gates is shown only if the recipe asked for gates.
    out << "par " << draft->level.solution->twists << ", teleports " << draft->teleports << ", acid steps " << draft->acidSteps
        << ", without devices " << draft->parWithoutDevices
        << (r.gates > 0 ? ", without gates " + std::to_string(draft->parWithoutGates) : std::string()) << ", after "
        << draft->attempts << " attempt(s)\n";
    return WriteDraftLevel(draft->level, file, out, err);
}

}  // namespace

// The shared last step of the makers. With no file name the level's text goes to `out`, after the
// summary line the command has already printed there; with one, only a short note does.
int WriteDraftLevel(const LevelFile& level, const std::string& file, std::ostream& out, std::ostream& err)
{
    const std::string text = LevelWriter::ToJson(level);
    if (file.empty()) {
        out << text;
        return 0;
    }
    auto written = FileIO::WriteAtomically(file, text);
    if (!written) {
        err << file << ": " << written.error() << "\n";
        return 1;
    }
    out << file << ": written\n";
    return 0;
}

// The streams are parameters, so a caller can collect the output instead of having it on the
// console.
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        Usage(err);
        return 2;
    }
    // The empty list was turned away above; begin() + 1 would lie past its end.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "validate")
        return Validate(rest, out, err);
    if (args[0] == "solve")
        return Solve(rest, out, err);
    if (args[0] == "prove")
        return Prove(rest, out, err);
    if (args[0] == "make")
        return Make(rest, out, err);
    if (args[0] == "make-jungle")
        return MakeJungle(rest, out, err);
    if (args[0] == "steam-make")
        return SteamMake(rest, out, err);
    // Reached only when the first word matched no command.
    Usage(err);
    return 2;
}

int RunLevelsCommand(const std::vector<std::string>& args) { return RunLevelsCommand(args, std::cout, std::cerr); }
