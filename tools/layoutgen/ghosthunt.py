"""The ghost hunt campaign's map "Maps/MapGhostHunt": its three stages (the ruin, the cellar,
the boss's hill) over the picture that tools/artgen/ghosts.py draws."""
from layoutgen import write_layout
from layoutgen.campaignroad import stage_map

GHOST_HUNT_STAGES = [(-300, -110), (-20, -40), (250, 30)]


def generate():
    write_layout("Maps", stage_map("MapGhostHunt", GHOST_HUNT_STAGES), "MapGhostHunt")
