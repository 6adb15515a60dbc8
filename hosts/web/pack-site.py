#!/usr/bin/env python3
"""Finishes the web build's site folder: the two DejaVu Sans faces the app draws with, cut
down to the characters its texts use (every JSON text under assets/, which holds the 25
languages, and the Latin-1 and punctuation ranges a typed name may need) as WOFF2, and a
gzip copy (NAME.gz) of every file worth compressing, which the servers send to browsers
that accept it.

Usage: pack-site.py SITE_DIR ASSETS_DIR FONT_DIR"""
import gzip
import json
import os
import sys

from fontTools import subset

FACES = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
# Printable ASCII, Latin-1, the dashes, quotes and ellipsis, the euro sign (the languages'
# own letters come from their texts).
RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC)]
COMPRESS = (".html", ".js", ".wasm", ".data", ".json", ".svg", ".webmanifest")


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


def compress(site):
    for folder, _, files in os.walk(site):
        for name in files:
            if not name.endswith(COMPRESS):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            packed = gzip.compress(data, 9, mtime=0)
            if len(packed) < len(data):
                with open(path + ".gz", "wb") as f:
                    f.write(packed)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site, assets, font_dir = sys.argv[1:]
    fonts(site, assets, font_dir)
    compress(site)


main()
