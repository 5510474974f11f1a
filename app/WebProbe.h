// WebProbe: what the browser tests ask the running page, as JSON through Module.probe(query):
// where an element or a tile is on the screen (so a test's touches land where a player's
// finger would), which scene shows, how a level stands, the frame time, the sound and the saves.
// It only reads; every action in a test goes through real touch events.
#pragma once

class WebHost;

namespace WebProbe {
void Install(WebHost& host);
}  // namespace WebProbe
