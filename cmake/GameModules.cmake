# The engine layer's further folders and the game's folders, each one library (or a few, one per
# sub-folder), listed in the order of the layers. A new folder joins with one entry here.
cubehoard_folders(
  platform/physics platform/nav platform/anim platform/input platform/render platform/ui
  platform/audio platform/content platform/net platform/cloud platform/host platform/services/simulated
  levels data/store progression data/cloud scenery/models play data/startup ui mixedreality audio scenery mechanics game)
if(NOT EMSCRIPTEN)
  cubehoard_folders(server)
endif()
