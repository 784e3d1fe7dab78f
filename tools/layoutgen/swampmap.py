"""The campaign map of the swamp campaign ("Maps/MapSwamp"): its picture and the three stage
buttons along the road from the hut to the castle gate."""
from layoutgen import screen, text, write_layout
from layoutgen.campaignroad import MAPS, node, sprite

SWAMP_STAGES = [(-300, -14), (0, -138), (360, -30)]


def swamp_map():
    stages = [{"type": "Button", "name": "Stage%02d" % (i + 1), "normal": MAPS + "StageButton.png",
               "pressed": MAPS + "StageButtonPressed.png", "position": list(p), "size": [44, 44],
               "children": [text("Label", str(i + 1), [22, 22], size=18, colour=(60, 30, 10, 255))]}
              for i, p in enumerate(SWAMP_STAGES)]
    picture = sprite("Picture", MAPS + "MapSwamp.png", (0, 0), scale=2.0)
    return screen({"center": [node("Map", (0, 0), [picture] + stages)]})


def generate():
    write_layout("Maps", swamp_map(), "MapSwamp")
