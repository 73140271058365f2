#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads CASLST's --json output with Python's json module and checks it field
by field against the UTF-8 listing (P V C U) of the same tapes: every field is
put where the listing shows it, and the lines must come out the same.

    json_matches_listing.py OBJECTS.jsonl LISTING.txt
"""
import json
import sys

LABELS = {  # the information line's labels by header type
    "program": ("PROGR", "  LINE=", "  PRG="),
    "numbers": ("DATA#", "  DMY= ", "  DMY="),
    "characters": ("DATA$", "  DMY= ", "  DMY="),
    "bytes": ("BYTES", "  Adr= ", "  DMY="),
}


def dump(data):
    lines = []
    for offset in range(0, len(data), 16):
        chunk = data[offset:offset + 16]
        line = f"{offset:6d}: "
        for i in range(16):
            line += f"{chunk[i]:02X} " if i < len(chunk) else "   "
            line += " " if i == 7 else ""
        line += "  "
        for i, b in enumerate(chunk):
            line += chr(b) if 32 <= b <= 126 else "."
            line += " " if i == 7 else ""
        lines.append(line)
    return lines + [""] if lines else []


def variable(v):
    kind, name = v["kind"], v["name"]
    if kind == "string":
        return f'VAR {name}="{v["value"]}"'
    if kind == "number":
        return f"VAR {name}={v['text']}"
    dims = ",".join(str(d) for d in v.get("dimensions", []))
    if kind == "number_array":
        return f"ARY {name}({dims})=" + ",".join(v["texts"]) + " "
    if kind == "character_array":
        return f"ARY {name}({dims})=\"" + '","'.join(v["values"]) + '"'
    assert kind == "for_loop", kind
    return (f"VAR {name}={v['text']} (TO {v['limit_text']} STEP {v['step_text']} "
            f"IN LINE {v['line']}:{v['statement']})")


def listing(obj):
    """The listing's lines as a list; BASIC lines as (number, text) pairs."""
    out = [("", ), "FILE: " + obj["file"]]
    open_line = None  # the header's line until its data block ends it
    for block in obj["blocks"]:
        assert block["checksum_ok"] and "error" not in block, block
        if "header" in block:
            h = block["header"]
            if open_line is not None:
                out.append(open_line)
            kind, start, second = LABELS[h["type"]]
            open_line = (f'{kind} "{h["name"]}"  Len={h["length"]:6d}{start}{h["param1"]:6d}'
                         f'{second}{h["param2"]:6d}  ')
            continue
        length = block["length"] - 2
        out.append(open_line + f"Blk={length:5d}" if open_line is not None else f"BLOCK {length:5d}")
        open_line = None
        program = block.get("program")
        if program is not None:
            out += [(line["number"], line["text"]) for line in program["lines"]]
            if program["variables"]:
                out += [variable(v) for v in program["variables"]] + [""]
        elif "data" in block:
            out += dump(bytes.fromhex(block["data"]))
    if open_line is not None:
        out.append(open_line)
    return out


def matches(expected, line):
    if isinstance(expected, str):
        return expected == line
    if expected == ("",):
        return line == ""
    number, text = expected
    # The blank that parts a first keyword from the number is the listing's.
    return line in (f"{number:4d}{text}", f"{number:4d} {text}")


def main():
    objects = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
    actual = open(sys.argv[2], encoding="utf-8").read().split("\n")
    expected = [line for obj in objects for line in listing(obj)]
    # The listing ends its last line; the split leaves an empty string behind it.
    if actual and actual[-1] == "":
        actual.pop()
    for i, (want, got) in enumerate(zip(expected, actual)):
        if not matches(want, got):
            sys.exit(f"line {i + 1}: the JSON gives {want!r}, the listing {got!r}")
    if len(expected) != len(actual):
        sys.exit(f"the JSON gives {len(expected)} lines, the listing {len(actual)}")


main()
