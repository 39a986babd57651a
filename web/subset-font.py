#!/usr/bin/env python3
"""Cuts the page's face down to the characters the program can draw.

    subset-font.py SOURCE_TOP FONT OUT.ttf OUT-chars.txt
    subset-font.py --characters-only SOURCE_TOP OUT-chars.txt    (the list alone: tests/test_pagefont)

The characters are derived from the program's own string literals (app/, platform/, graph/, sim/)
plus what a user can type in its text boxes (ASCII, and the full-width forms an input method gives).
The result is a Derived Program under the face's licence: it must not carry the original's name, so
its names say PWGothic (platform/browser.cpp loads it under whatever family it names). A character
the face has no glyph for stops the build: it would be drawn as a box in the page.
"""
import pathlib
import re
import sys


FAMILY = "PWGothic"
DIRS = ("app", "platform", "graph", "sim")
# Literals, after comments are gone: "..." (with escapes) and '...' character literals.
LITERAL = re.compile(r'"((?:\\.|[^"\\\n])*)"|\'((?:\\.|[^\'\\\n])+)\'')


def strip_comments(text):
    # Comments out, literals kept: a "//" inside a literal is not a comment.
    out, pos = [], 0
    for m in re.finditer(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])+\'|//[^\n]*|/\*.*?\*/', text, re.S):
        out.append(text[pos:m.start()])
        out.append(m.group(0) if m.group(0)[0] in "\"'" else " ")
        pos = m.end()
    out.append(text[pos:])
    return "".join(out)


def program_characters(top):
    chars = set()
    for d in DIRS:
        for path in sorted((top / d).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for m in LITERAL.finditer(strip_comments(path.read_text(encoding="utf-8"))):
                chars.update(m.group(1) if m.group(1) is not None else m.group(2))
    return chars


def typed_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}             # a keyboard's ASCII
    chars.update(chr(c) for c in range(0xFF01, 0xFF5F))     # its full-width forms, from an input method
    chars.update("\u3000、。・ー－〜")                        # the input method's space and signs
    return chars


def wanted_characters(top):
    return {c for c in program_characters(top) | typed_characters() if c.isprintable() or c == "\u3000"}


def main():
    if sys.argv[1] == "--characters-only":
        top, list_out = pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
        list_out.write_text("".join(sorted(wanted_characters(top))) + "\n", encoding="utf-8")
        return
    from fontTools import subset  # only here: the tests need no fontTools
    from fontTools.ttLib import TTFont

    top, font_in, font_out, list_out = (pathlib.Path(a) for a in sys.argv[1:5])
    wanted = wanted_characters(top)
    font = TTFont(font_in)
    cmap = font.getBestCmap()
    missing = sorted(c for c in wanted if ord(c) not in cmap)
    if missing:
        sys.exit("the face has no glyph for: " + " ".join(f"U+{ord(c):04X} {c}" for c in missing))
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in wanted])
    subsetter.subset(font)
    # The licence forbids the original's name on a derived face.
    for record in font["name"].names:
        if record.nameID in (1, 3, 4, 6, 16, 17, 18, 21, 22):
            text = record.toUnicode()
            text = re.sub(r"IPA\s*P\s*ゴシック|IPAPGothic|IPA\s*P\s*Gothic", FAMILY, text)
            text = re.sub(r"IPA", "PW", text)
            record.string = text
    font.save(font_out)
    list_out.write_text("".join(sorted(wanted)) + "\n", encoding="utf-8")
    print(f"{font_out}: {len(wanted)} characters, {font_out.stat().st_size} bytes")


if __name__ == "__main__":
    main()
