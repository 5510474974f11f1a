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

#include <iostream>

namespace {

void Usage(std::ostream& err)
{
    err << "usage: cubehoard-tool levels validate FILE...\n"
           "       cubehoard-tool levels solve FILE [--write] [--seconds S] [--nodes N]\n"
           "       cubehoard-tool levels prove FILE...   (each stored solution wins and its par is the proven optimum)\n"
           "       cubehoard-tool levels make --id N --par P [--length L] [--stars S] [--ice K] [--avalanches K]\n"
           "                                  [--strays K] [--props K] [--asteroids K] [--volcanoes K] [--size 3|5] [--seed N] [--attempts N] [--matter] [--out FILE]\n"
           "       cubehoard-tool levels steam-make --from ANSWER --id N --par P [--par-max Q] [--scramble MIN MAX] [--seed N]\n"
           "                                  [--attempts N] [--seconds S] [--out FILE]\n";
}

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
        if (check.issues.empty())
            err << file << ": could not be read\n";
    }
    if (bad > 0)
        err << bad << " of " << files.size() << " file(s) have faults\n";
    return bad > 0 ? 1 : 0;
}

bool ParseNumber(const std::string& text, double* value)
{
    try {
        size_t used = 0;
        *value = std::stod(text, &used);
        return used == text.size() && *value > 0;
    } catch (const std::exception&) {
        return false;
    }
}

int Solve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string file;
    bool write = false;
    SolverLimits limits;
    for (size_t i = 0; i < args.size(); ++i) {
        double v = 0;
        if (args[i] == "--write") {
            write = true;
        } else if ((args[i] == "--seconds" || args[i] == "--nodes") && i + 1 < args.size() && ParseNumber(args[i + 1], &v)) {
            if (args[i] == "--seconds")
                limits.seconds = v;
            else
                limits.nodes = static_cast<long long>(v);
            ++i;
        } else if (file.empty() && args[i].rfind("--", 0) != 0) {
            file = args[i];
        } else {
            Usage(err);
            return 2;
        }
    }
    if (file.empty()) {
        Usage(err);
        return 2;
    }
    LevelCheck check = LevelValidator::CheckFile(file);
    if (!check.level) {
        for (const auto& issue : check.issues)
            err << FormatLevelIssue(file, issue) << "\n";
        return 1;
    }
    // A stale stored solution must not stop a new one from being found and written.
    std::vector<LevelIssue> faults;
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
    out << file << ": " << result.Summary() << "\n";
    if (!result.found)
        return 1;
    for (const auto& action : result.solution.actions)
        out << "  " << LevelParser::ActionText(action) << "\n";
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
int Prove(const std::vector<std::string>& files, std::ostream& out, std::ostream& err)
{
    if (files.empty()) {
        Usage(err);
        return 2;
    }
    int bad = 0;
    for (const auto& file : files) {
        const LevelCheck check = LevelValidator::CheckFile(file);
        std::string fault;
        if (!check.Valid())
            fault = check.issues.empty() ? "could not be read" : FormatLevelIssue(file, check.issues[0]);
        else if (!check.level->solution)
            fault = "no stored solution";
        else if (!check.level->solution->optimal)
            fault = "the stored solution is not marked optimal";
        SolverResult result;
        if (fault.empty()) {
            SolverLimits limits;
            limits.seconds = 600;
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
        if (fault.empty() && lowered.devices.size() != check.level->devices.size()) {
            SolverLimits limits;
            limits.seconds = 600;
            const SolverResult open = Solver::Solve(lowered, limits);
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

int Make(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    LevelRecipe recipe;
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        double v = 0;
        if (a == "--matter") {
            recipe.devicesMustMatter = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            Usage(err);
            return 2;
        }
        const std::string& value = args[++i];
        if (a == "--out") {
            file = value;
            continue;
        }
        if (a == "--from") {
            recipe.from = value;
            continue;
        }
        if (!ParseNumber(value, &v) && value != "0") {
            Usage(err);
            return 2;
        }
        const int n = static_cast<int>(v);
        if (a == "--id")
            recipe.id = n;
        else if (a == "--par")
            recipe.par = n;
        else if (a == "--length")
            recipe.roadLength = n;
        else if (a == "--stars")
            recipe.stars = n;
        else if (a == "--ice")
            recipe.ice = n;
        else if (a == "--avalanches")
            recipe.avalanches = n;
        else if (a == "--strays")
            recipe.strays = n;
        else if (a == "--props")
            recipe.props = n;
        else if (a == "--asteroids")
            recipe.asteroids = n;
        else if (a == "--volcanoes")
            recipe.volcanoes = n;
        else if (a == "--size")
            recipe.size = n == 5 ? 5 : 3;
        else if (a == "--seed")
            recipe.seed = static_cast<unsigned>(n);
        else if (a == "--attempts")
            recipe.attempts = n;
        else {
            Usage(err);
            return 2;
        }
    }
    static const char* const themes[] = {"moon", "ice", "jungle", "lava", "steam"};
    if (recipe.id / 100 >= 1 && recipe.id / 100 <= 5)
        recipe.theme = themes[recipe.id / 100 - 1];
    const std::optional<LevelDraft> draft = LevelMaker::Make(recipe);
    if (!draft) {
        err << "no level met the recipe in " << recipe.attempts << " attempts\n";
        return 1;
    }
    const std::string text = LevelWriter::ToJson(draft->level);
    out << "par " << draft->level.solution->twists << ", without devices " << draft->parWithoutDevices << ", after "
        << draft->attempts << " attempt(s)\n";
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

int SteamMake(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    SteamRecipe recipe;
    std::string file;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto number = [&](double& v) { return i + 1 < args.size() && (ParseNumber(args[i + 1], &v) || args[i + 1] == "0"); };
        double v = 0, w = 0;
        if (a == "--from" && i + 1 < args.size()) {
            recipe.answer = args[++i];
        } else if (a == "--out" && i + 1 < args.size()) {
            file = args[++i];
        } else if (a == "--scramble" && i + 2 < args.size() && ParseNumber(args[i + 1], &v) && ParseNumber(args[i + 2], &w)) {
            recipe.scrambleMin = static_cast<int>(v);
            recipe.scrambleMax = static_cast<int>(w);
            i += 2;
        } else if ((a == "--id" || a == "--par" || a == "--par-max" || a == "--seed" || a == "--attempts" || a == "--seconds") &&
                   number(v)) {
            ++i;
            if (a == "--par-max")
                recipe.parMax = static_cast<int>(v);
            else if (a == "--id")
                recipe.id = static_cast<int>(v);
            else if (a == "--par")
                recipe.par = static_cast<int>(v);
            else if (a == "--seed")
                recipe.seed = static_cast<unsigned>(v);
            else if (a == "--attempts")
                recipe.attempts = static_cast<int>(v);
            else
                recipe.secondsPerAttempt = v;
        } else {
            Usage(err);
            return 2;
        }
    }
    if (recipe.answer.empty()) {
        Usage(err);
        return 2;
    }
    std::string why;
    const std::optional<SteamDraft> draft = SteamMaker::Make(recipe, &why);
    if (!draft) {
        err << why << "\n";
        return 1;
    }
    const std::string text = LevelWriter::ToJson(draft->level);
    out << "par " << draft->level.solution->twists << ", without devices " << draft->parWithoutDevices << ", after "
        << draft->attempts << " attempt(s)\n";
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

}  // namespace

int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.empty()) {
        Usage(err);
        return 2;
    }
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
        return JungleMaker::Command(rest, out, err);
    if (args[0] == "steam-make")
        return SteamMake(rest, out, err);
    Usage(err);
    return 2;
}

int RunLevelsCommand(const std::vector<std::string>& args) { return RunLevelsCommand(args, std::cout, std::cerr); }
