"""Reads the code's one-list vocabularies (the X-macro lists in game/ headers, and the toy's clip
groups) for the asset scripts.

A list is written once in a header as

    #define DODA_SUB_MENUS(X) \\
      X(Home) \\
      X(MakeMeSay)

and the enumeration, its names and the assets that name its values are all made from it. An
entry's first argument is its name: a word, or a text in double quotes (X("English", ...)).
"""

import os
import re

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Where each list is written: header (from the repository root) and macro.
SUB_MENUS = ("game/ui/SubMenus.h", "DODA_SUB_MENUS")
SOUND_EFFECTS = ("game/sound/SoundEffects.h", "DODA_SOUND_EFFECTS")
MUSIC_TRACKS = ("game/sound/MusicTracks.h", "DODA_MUSIC_TRACKS")
LOCALIZATION_KEYS = ("game/localization/LocalizationKeys.h", "DODA_LOCALIZATION_KEYS")
DEBUG_CATS = ("game/ui/debug/UIDebug.h", "DODA_DEBUG_CATS")
LANGUAGES = ("game/localization/ShippedLanguages.h", "DODA_LANGUAGES")


def read(which):
    """The names of one list, in value order; fails loudly when the header has no such list."""
    header, macro = which
    path = os.path.join(REPO, header)
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # The definition runs over the lines ending in a backslash after "#define MACRO(X)".
    start = re.search(r"^#define\s+" + re.escape(macro) + r"\(X\)[ \t]*\\\n", text, flags=re.M)
    if not start:
        raise SystemExit(f"{header}: no list {macro}(X)")
    names = []
    for line in text[start.end():].splitlines():
        m = re.fullmatch(r'\s*X\((\w+|"[^"\\]*")(,.*)?\)\s*(\\?)\s*', line)
        if not m:
            raise SystemExit(f"{header}: {macro}: cannot read the line {line!r}")
        names.append(m.group(1).strip('"'))
        if not m.group(3):
            break
    return names


def clip_group_ranges():
    """The toy's clip groups (game/comms/HLSequences.groups) by prefix: their first and last clip names."""
    path = os.path.join(REPO, "game", "comms", "HLSequences.groups")
    ranges = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            prefix, suffixes = fields[0], fields[4]
            if suffixes == "-":
                ranges[prefix] = (prefix, prefix)
                continue
            parts = suffixes.split(",")
            first, last = parts[0].split("-")[0], parts[-1].split("-")[-1]
            ranges[prefix] = (f"{prefix}_{first}", f"{prefix}_{last}")
    return ranges
