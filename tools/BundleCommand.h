// `cubehoard-tool bundle OUTDIR [--content DIR]`: packs the content folder into the game's
// content bundles under OUTDIR/AssetBundles/Android/ (the index "Android", "astrosuits",
// "essentialscenes", "essentials", "levels1" to "levels4"). The build runs it into its data folder.
#pragma once
#include "platform/core/Result.h"

#include <ostream>
#include <string>
#include <vector>

class BundleCommand {
public:
    struct Packed {
        std::string name;
        std::string path;
        size_t entries = 0;
        size_t bytes = 0;
        bool written = false;  // false when the file on disk already held the same bytes
    };

    // Returns the process exit code; one line per bundle to `out`, one-line errors to `err`.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // Packs `contentDir` into `outDir`. Files whose bytes would not change are left alone, so a
    // rebuild does not touch them.
    static Result<std::vector<Packed>> Pack(const std::string& contentDir, const std::string& outDir);
};
