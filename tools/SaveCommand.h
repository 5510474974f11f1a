// `cubehoard-tool save dump FILE` and `cubehoard-tool save write JSONFILE OUTFILE`.
#pragma once
#include <ostream>
#include <string>
#include <vector>

class SaveCommand {
public:
    // Returns the process exit code; the record goes to `out`, one-line errors to `err`.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};
