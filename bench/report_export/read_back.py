#!/usr/bin/python3
"""Reads an exported workbook back with a spreadsheet reader (openpyxl) and writes every row of
every sheet, in order, one line a row: a sheet begins with a line "#" and its name; a row's cells
are separated by tabs, each empty (no value), "n" and a number as Python writes it back exactly,
or "s" and a text with its backslashes, tabs and line ends escaped."""
import sys

import openpyxl


def cell(value):
    if value is None:
        return ""
    if isinstance(value, (int, float)) and not isinstance(value, bool):
        return "n" + repr(float(value))
    text = str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")
    return "s" + text


workbook = openpyxl.load_workbook(sys.argv[1], read_only=True)
out = sys.stdout
for ws in workbook.worksheets:
    out.write("#" + ws.title + "\n")
    for row in ws.iter_rows(values_only=True):
        out.write("\t".join(cell(v) for v in row) + "\n")
