#!/usr/bin/python3
"""Reads the exported register back with a spreadsheet reader (openpyxl) and prints, as JSON, what
the benchmark checks: each sheet's name and rows, the data rows (a code in column B) in order,
their count, every Nth one's code and net payable (column W), the sum of the net payable over
them, and the net payable of each grand total row (its title in column E)."""
import json
import re
import sys

import openpyxl

workbook = openpyxl.load_workbook(sys.argv[1], read_only=True)
every = int(sys.argv[2])
code = re.compile(r"^E\d{5}$")
sheets, sample, grand_totals = [], [], []
data_rows, net_sum = 0, 0.0
for ws in workbook.worksheets:
    rows = 0
    for row in ws.iter_rows(values_only=True):
        rows += 1
        cells = list(row) + [None] * 25
        if isinstance(cells[1], str) and code.match(cells[1]):
            if data_rows % every == 0:
                sample.append([cells[1], cells[22]])
            data_rows += 1
            net_sum += cells[22] if isinstance(cells[22], (int, float)) else float("nan")
        elif cells[4] == "Grand Total":
            grand_totals.append(cells[22])
    sheets.append({"name": ws.title, "rows": rows})
print(json.dumps({"sheets": sheets, "data_rows": data_rows, "sample": sample, "net_sum": net_sum,
                  "grand_totals": grand_totals}))
