"""The world templates that the template tool stamps into a world.

GameResources/Templates/<Folder>/template.json   the description ("properties" with "id" and
                                                 "snap", "layers", optional "sfx")
GameResources/Templates/<Folder>/<n>.png         layer n, one pixel per cell, top row first

Every opaque pixel of a layer becomes a particle of the layer's element; with "colorize" on (the
default) the particle takes the pixel's colour. A layer only fills the cells that the layers
before it left empty. Each picture is drawn from a character mask: '.' is clear, every other
character a colour of the layer's own small palette.
"""
import json

from artgen import png_bytes, write


def _layer_png(mask, palette):
    height = len(mask)
    width = len(mask[0])
    rows = []
    for line in mask:
        assert len(line) == width, line
        rows.append([palette[c] if c != "." else (0, 0, 0, 0) for c in line])
    return png_bytes(width, height, rows)


def _clear_like(mask, keep):
    """The mask with every character not in keep made clear."""
    return ["".join(c if c in keep else "." for c in line) for line in mask]


HOUSE = [
    "........rr........",
    "......rrrrrr......",
    "....rrrrrrrrrr....",
    "..rrrrrrrrrrrrrr..",
    "rrrrrrrrrrrrrrrrrr",
    ".wwwwwwwwwwwwwwww.",
    ".wggggwwwwwwggggw.",
    ".wggggwwwwwwggggw.",
    ".wggggwwddwwggggw.",
    ".wwwwwwwddwwwwwww.",
    ".wwwwwwwddwwwwwww.",
    ".wwwwwwwddwwwwwww.",
    "ssssssssssssssssss",
]

TREE = [
    "....llll....",
    "..llllLlll..",
    ".lllLllllll.",
    "llLlllllLlll",
    "lllllLllllll",
    ".llllllLlll.",
    "..lllttlll..",
    ".....tt.....",
    ".....tt.....",
    ".....tt.....",
    "....tttt....",
    "...tt..tt...",
]

WALL = [
    "bbbBbbbBbbbB",
    "bBbbbBbbbBbb",
    "bbbBbbbBbbbB",
    "bBbbbBbbbBbb",
    "bbbBbbbBbbbB",
    "bBbbbBbbbBbb",
]

BRIDGE = [
    "p..................p",
    "pp................pp",
    "pppppppppppppppppppp",
    "gg..gg..gg..gg..gg..",
    ".gg..gg..gg..gg..gg.",
]

LAMP = [
    ".lll.",
    "lllll",
    ".lll.",
    "..m..",
    "..m..",
    "..m..",
    "..m..",
    "..m..",
    ".mmm.",
]

# folder, id, snap (None: none), sfx (None: none), layers:
#   (element, mask, palette, colorize (None: left out), behaviour state (None: none))
TEMPLATES = [
    ("House", "House", None,
     {"on_create": ["GameResources/SFX/Elements/stone.ogg"], "createSfxLoops": False},
     [
         ("Wood", _clear_like(HOUSE, "rw"), {"r": (150, 60, 40, 255), "w": (176, 120, 70, 255)}, None, None),
         ("Glass", _clear_like(HOUSE, "g"), {"g": (190, 225, 245, 150)}, None, None),
         ("Wall", _clear_like(HOUSE, "ds"), {"d": (96, 62, 36, 255), "s": (110, 110, 116, 255)}, None, None),
     ]),
    ("Tree", "Tree", None, None,
     [
         ("Folliage", _clear_like(TREE, "lL"), {"l": (64, 164, 56, 255), "L": (96, 190, 70, 255)}, None, None),
         ("Wood", _clear_like(TREE, "t"), {"t": (120, 78, 40, 255)}, None, None),
     ]),
    ("BrickWall", "BrickWall", [2, 3], None,
     [
         ("Wall", WALL, {"b": (160, 72, 52, 255), "B": (200, 190, 176, 255)}, None, None),
     ]),
    ("Bridge", "Bridge", 4, None,
     [
         ("Wood", _clear_like(BRIDGE, "p"), {"p": (150, 100, 54, 255)}, None, None),
         ("Metal", _clear_like(BRIDGE, "g"), {"g": (255, 255, 255, 255)}, False, None),
     ]),
    ("StreetLamp", "StreetLamp", None, None,
     [
         ("LED", _clear_like(LAMP, "l"), {"l": (255, 236, 120, 255)}, None, {"colorIdx": 3}),
         ("Metal", _clear_like(LAMP, "m"), {"m": (70, 74, 82, 255)}, None, None),
     ]),
]


def generate():
    for folder, name, snap, sfx, layers in TEMPLATES:
        properties = {"id": name}
        if snap is not None:
            properties["snap"] = snap
        document = {"properties": properties, "layers": []}
        for index, (element, mask, palette, colorize, state) in enumerate(layers):
            layer = {"type": element}
            if colorize is not None:
                layer["colorize"] = colorize
            if state is not None:
                layer["behaviourState"] = state
            document["layers"].append(layer)
            write("GameResources/Templates/%s/%d.png" % (folder, index), _layer_png(mask, palette))
        if sfx is not None:
            document["sfx"] = sfx
        text = json.dumps(document, indent=2, sort_keys=True) + "\n"
        write("GameResources/Templates/%s/template.json" % folder, text.encode("utf-8"))
