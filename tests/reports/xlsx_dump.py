#!/usr/bin/python3
"""Prints what a spreadsheet reader finds in a workbook, as JSON, for the workbook tests."""
import json
import sys
import zipfile

import openpyxl


def color(c):
    return c.rgb if c is not None and c.type == "rgb" else None


def cell_entry(c):
    entry = {"value": c.value, "type": c.data_type, "bold": bool(c.font.b),
             "size": c.font.sz, "font": c.font.name, "number_format": c.number_format,
             "wrap": bool(c.alignment.wrap_text), "align": c.alignment.horizontal,
             "locked": c.protection.locked}
    if color(c.font.color):
        entry["font_color"] = color(c.font.color)
    if c.fill is not None and c.fill.fill_type == "solid":
        entry["fill"] = color(c.fill.fgColor)
    borders = {side: getattr(c.border, side).style for side in ("left", "right", "top", "bottom")
               if getattr(c.border, side) is not None and getattr(c.border, side).style}
    if borders:
        entry["borders"] = borders
    return entry


def sheet_entry(ws):
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None or c.has_style:
                cells[c.coordinate] = cell_entry(c)
    return {
        "name": ws.title,
        "cells": cells,
        "merged": sorted(str(r) for r in ws.merged_cells.ranges),
        "widths": {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth},
        "hidden_columns": sorted(k for k, d in ws.column_dimensions.items() if d.hidden),
        "hidden_rows": sorted(k for k, d in ws.row_dimensions.items() if d.hidden)[:50],
        "protected": bool(ws.protection.sheet),
        "password_set": bool(ws.protection.password),
        "rules": [{"range": str(rng.sqref), "formula": list(r.formula), "operator": r.operator}
                  for rng in ws.conditional_formatting for r in rng.rules],
    }


workbook = openpyxl.load_workbook(sys.argv[1])
# Pictures are counted in the package: the reader drops them unless an imaging library is there.
with zipfile.ZipFile(sys.argv[1]) as package:
    media = [n for n in package.namelist() if n.startswith("xl/media/")]
print(json.dumps({"sheets": [sheet_entry(ws) for ws in workbook.worksheets], "pictures": len(media)}))
