"""The campaign map of the machines campaign ("Maps/MapMachines"): its picture and the three
stage buttons along the road from the garage to the town."""
from layoutgen import screen, text, write_layout
from layoutgen.campaignroad import MAPS, node, sprite

MACHINES_STAGES = [(-300, -90), (0, 40), (300, -60)]


def machines_map():
    stages = [{"type": "Button", "name": "Stage%02d" % (i + 1), "normal": MAPS + "StageButton.png",
               "pressed": MAPS + "StageButtonPressed.png", "position": list(p), "size": [44, 44],
               "children": [text("Label", str(i + 1), [22, 22], size=18, colour=(60, 30, 10, 255))]}
              for i, p in enumerate(MACHINES_STAGES)]
    picture = sprite("Picture", MAPS + "MapMachines.png", (0, 0), scale=2.0)
    return screen({"center": [node("Map", (0, 0), [picture] + stages)]})


def generate():
    write_layout("Maps", machines_map(), "MapMachines")
