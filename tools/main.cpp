// cubehoard-tool: developer commands over the game's files, one command class per subject.
// Usage: cubehoard-tool COMMAND ARGS...; each command prints its own usage on bad arguments.
#include "levels/LevelsCli.h"
#include "mechanics/DeviceBuilders.h"
#include "play/ReplayCommand.h"
#include "tools/BundleCommand.h"
#include "tools/SaveCommand.h"

#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    using Command = std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;
    // New subjects (levels, bundle, ...) join here.
    const std::map<std::string, Command> commands = {
        {"save", SaveCommand::Run},
        {"bundle", BundleCommand::Run},
        {"levels",
         [](const auto& a, auto& out, auto& err) {
             return !a.empty() && a[0] == "replay" ? RunReplayCommand({a.begin() + 1, a.end()}) : RunLevelsCommand(a, out, err);
         }},
    };
    DeviceBuilders::Install();
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || commands.count(args[0]) == 0) {
        std::cerr << "usage: cubehoard-tool COMMAND ARGS... (commands:";
        for (const auto& [name, command] : commands)
            std::cerr << " " << name;
        std::cerr << ")\n";
        return 2;
    }
    const std::string name = args[0];
    args.erase(args.begin());
    return commands.at(name)(args, std::cout, std::cerr);
}
