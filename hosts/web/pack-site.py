#!/usr/bin/env python3
"""Finishes the web build's site folder: the two DejaVu Sans faces the app draws with, cut
down to the characters its texts use (every JSON text under assets/, which holds the 25
languages, and the Latin-1 and punctuation ranges a typed name may need) as WOFF2; the
assets the splash does not need (the sounds and the records: the languages' texts, the
prank lists) in a package of their own (later.pack), which the page fetches after its first
frame; and a gzip copy (NAME.gz) and a brotli copy (NAME.br, Debian's python3-brotli) of every
file worth compressing, which the servers send to browsers that accept them.

later.pack: a 4-byte little-endian length, that many bytes of JSON ([{"path", "size"}], the
paths under assets/), then the files' bytes one after the other.

Usage: pack-site.py SITE_DIR ASSETS_DIR FONT_DIR"""
import gzip
import json
import os
import struct
import sys

import brotli
from fontTools import subset

FACES = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
# Printable ASCII, Latin-1, the dashes, quotes and ellipsis, the euro sign (the languages'
# own letters come from their texts).
RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC)]
COMPRESS = (".html", ".js", ".wasm", ".data", ".pack", ".json", ".svg", ".webmanifest")
# The folders of assets/ that come after the first frame (the app reads them only past the
# splash; hosts/web/CMakeLists.txt leaves them out of doda.data).
LATER = ("sounds", "records")


def texts(node, out):
    if isinstance(node, str):
        out.update(node)
    elif isinstance(node, dict):
        for k, v in node.items():
            out.update(k)
            texts(v, out)
    elif isinstance(node, list):
        for v in node:
            texts(v, out)


def characters(assets):
    chars = set()
    for lo, hi in RANGES:
        chars.update(chr(c) for c in range(lo, hi + 1))
    for folder, _, files in os.walk(assets):
        for name in files:
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    try:
                        texts(json.load(f), chars)
                    except ValueError as e:
                        sys.exit(f"pack-site: {name} is not JSON: {e}")
    return sorted(c for c in chars if c.isprintable())


def fonts(site, assets, font_dir):
    out = os.path.join(site, "fonts")
    os.makedirs(out, exist_ok=True)
    unicodes = [ord(c) for c in characters(assets)]
    for face in FACES:
        options = subset.Options()
        options.flavor = "woff2"
        options.layout_features = ["*"]
        font = subset.load_font(os.path.join(font_dir, face), options)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
        subset.save_font(font, os.path.join(out, face.replace(".ttf", ".woff2")), options)


def pack_later(site, assets):
    entries, blobs = [], []
    for later in LATER:
        for folder, dirs, files in os.walk(os.path.join(assets, later)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(".md"):
                    continue
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    blobs.append(f.read())
                entries.append({"path": os.path.relpath(path, assets).replace(os.sep, "/"), "size": len(blobs[-1])})
    index = json.dumps(entries, separators=(",", ":")).encode()
    with open(os.path.join(site, "later.pack"), "wb") as f:
        f.write(struct.pack("<I", len(index)) + index + b"".join(blobs))


def compress(site):
    for folder, _, files in os.walk(site):
        for name in files:
            if not name.endswith(COMPRESS):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            copies = [(".gz", gzip.compress(data, 9, mtime=0)), (".br", brotli.compress(data, quality=11, lgwin=24))]
            for suffix, packed in copies:
                if len(packed) < len(data):
                    with open(path + suffix, "wb") as f:
                        f.write(packed)
                elif os.path.exists(path + suffix):
                    os.remove(path + suffix)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site, assets, font_dir = sys.argv[1:]
    fonts(site, assets, font_dir)
    pack_later(site, assets)
    compress(site)


main()
