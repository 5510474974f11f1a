// One news item of this run, shown by the news panel and marked read in the store's in-memory list.
#pragma once
#include <string>

struct NewsObject {
    std::string id;  // identity, used to mark the item read
    std::string text;
    std::string img;  // address of the picture
    bool read = false;
    int button = 0;    // 0 = no button, 1..4 = the panel the button opens
    int showFrom = 0;  // carried along, not read by the game
    int showTo = 0;
};
