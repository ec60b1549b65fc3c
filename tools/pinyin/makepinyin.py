#!/usr/bin/env python3
"""Writes the editor's pinyin table from the Unihan database.

The table holds the 6,763 characters of GB 2312, each once under its first
Mandarin reading without tone (ü written v), one syllable a line:
"syllable,0xXXXX,0xXXXX,...". Lines run by syllable, characters within a line
in GB 2312 order; lines end in CR LF, the last one without. Debian's
unicode-data package ships the Unihan files read here.

    makepinyin.py [UNIHAN_FOLDER] OUTPUT_FILE
"""
import bz2
import os
import sys
import unicodedata

DEFAULT_FOLDER = "/usr/share/unicode"
GB2312_SIZE = 6763


def unihan_field(folder, name, field):
    """The field's value for every code point, from Unihan_<name>.txt(.bz2)."""
    path = os.path.join(folder, "Unihan_%s.txt" % name)
    opener = open
    if not os.path.exists(path):
        path += ".bz2"
        opener = bz2.open
    values = {}
    with opener(path, "rt", encoding="utf-8") as lines:
        for line in lines:
            parts = line.rstrip("\n").split("\t")
            if len(parts) == 3 and parts[1] == field:
                values[int(parts[0][2:], 16)] = parts[2]
    return values


def toneless(reading):
    """The reading's first syllable in plain lowercase letters, ü as v."""
    # Decomposed first, so that a toned ü (ǚ) is u with two marks.
    syllable = unicodedata.normalize("NFD", reading.split()[0].lower())
    decomposed = syllable.replace("u\u0308", "v")
    return "".join(c for c in decomposed if "a" <= c <= "z")


def table(folder):
    gb_codes = unihan_field(folder, "OtherMappings", "kGB0")
    readings = unihan_field(folder, "Readings", "kMandarin")
    if len(gb_codes) != GB2312_SIZE:
        sys.exit("expected %d GB 2312 characters, found %d" % (GB2312_SIZE, len(gb_codes)))
    lines = {}
    for code_point in sorted(gb_codes, key=lambda c: int(gb_codes[c])):
        if code_point not in readings:
            sys.exit("U+%04X has no Mandarin reading" % code_point)
        lines.setdefault(toneless(readings[code_point]), []).append(code_point)
    return [",".join([syllable] + ["0x%04x" % c for c in lines[syllable]])
            for syllable in sorted(lines)]


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    folder = argv[1] if len(argv) == 3 else DEFAULT_FOLDER
    with open(argv[-1], "w", encoding="ascii", newline="") as out:
        out.write("\r\n".join(table(folder)))


if __name__ == "__main__":
    main(sys.argv)
