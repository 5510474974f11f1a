// Command-line parsing; see ServerOptions.h.
#include "server/ServerOptions.h"

#include <cstdlib>

// Turns the argument list into a filled ServerOptions, or into an Error whose text names the
// problem, and holds the help text. Parse starts from the struct's defaults, overwrites one field
// per flag and value pair, and checks the rules that span options only after the last argument.
// Neither method prints or exits; that is left to the caller.
const char* ServerOptions::Usage()
{
    return "usage: cubehoard-server --title-id ID [--port N] [--db FILE|URI] [--config FILE] [--bind ADDRESS]\n"
           "                        [--static DIR] [--tls-cert FILE --tls-key FILE]\n"
           "  --port 0 picks a free port; the first line printed is \"listening on HOST:PORT\".\n"
           "  --db defaults to cubehoard-server.db in the working folder; postgresql://... stores on PostgreSQL.\n"
           "  --bind defaults to 127.0.0.1 (loopback only); --host is the same option.\n"
           "  --static serves the folder DIR at / (index.html for a folder) beside the API.\n"
           "  --tls-cert and --tls-key (PEM files) serve HTTPS instead of HTTP.";
}

Result<ServerOptions> ServerOptions::Parse(const std::vector<std::string>& args)
{
    ServerOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Tested before the value check because help takes no value. Its empty message sets it
        // apart from the other errors, which carry text.
        if (flag == "--help" || flag == "-h")
            return Error{""};
        if (i + 1 >= args.size())
            return Error{"missing value after " + flag};
        // Steps i past the value, so even a value that looks like a flag is taken as it stands.
        const std::string& value = args[++i];
        if (flag == "--port") {
            char* end = nullptr;
            long port = std::strtol(value.c_str(), &end, 10);
            // "80a" leaves end on the 'a' and is refused; a number too large for long is clamped
            // by strtol and then fails the range check.
            if (value.empty() || *end != '\0' || port < 0 || port > 65535)
                return Error{"--port needs a number from 0 to 65535"};
            options.port = static_cast<int>(port);
        } else if (flag == "--db") {
            options.databasePath = value;
        } else if (flag == "--title-id") {
            options.titleId = value;
        } else if (flag == "--config") {
            options.configPath = value;
        } else if (flag == "--bind" || flag == "--host") {
            options.host = value;
        } else if (flag == "--static") {
            options.staticFolder = value;
        } else if (flag == "--tls-cert") {
            options.tlsCertPath = value;
        } else if (flag == "--tls-key") {
            options.tlsKeyPath = value;
        } else {
            return Error{"unknown option " + flag};
        }
    }
    if (options.titleId.empty())
        return Error{"--title-id is required"};
    if (options.tlsCertPath.empty() != options.tlsKeyPath.empty())
        return Error{"--tls-cert and --tls-key go together"};
    return options;
}
