#!/usr/bin/python3
"""Independent reading and making of Excel 97-2003 workbooks for the tests.

  xls_tools.py dump FILE               JSON of every sheet, cell (type, value, format), merged range,
                                       column width and the fonts, as xlrd reads them
  xls_tools.py make-xlwt FILE SHEET [LAST_ROW]
                                       a template made with xlwt: sheet "Cover" with a formula, then
                                       SHEET with a merged, bold, filled, bordered heading, a wide first
                                       column, a rich-text cell and a formatted blank at LAST_ROW (4)
"""
import json
import sys

import xlrd


def dump(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        cells = []
        for r in range(sheet.nrows):
            row = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                row.append([cell.ctype, cell.value, cell.xf_index])
            cells.append(row)
        widths = {str(c): info.width for c, info in sheet.colinfo_map.items()}
        sheets.append({
            "name": sheet.name,
            "nrows": sheet.nrows,
            "ncols": sheet.ncols,
            "cells": cells,
            "merged": [list(m) for m in sheet.merged_cells],
            "widths": widths,
        })
    xfs = []
    for xf in book.xf_list:
        font = book.font_list[xf.font_index]
        xfs.append({"bold": bool(font.bold), "font": font.name,
                    "fill": xf.background.pattern_colour_index,
                    "border": xf.border.top_line_style})
    json.dump({"sheets": sheets, "xfs": xfs}, sys.stdout, ensure_ascii=True)


def make_xlwt(path, sheet_name, last_row):
    import xlwt
    book = xlwt.Workbook(encoding="utf-8")
    cover = book.add_sheet("Cover")
    cover.write(0, 0, 2)
    cover.write(0, 1, 3)
    cover.write(1, 0, xlwt.Formula("A1*B1"))
    cover.write(2, 0, "封面")
    sheet = book.add_sheet(sheet_name)
    heading = xlwt.easyxf("font: bold on, height 320; pattern: pattern solid, fore_colour yellow; "
                          "borders: top thin, bottom thin, left thin, right thin; align: horiz centre")
    sheet.write_merge(0, 0, 0, 3, "分店訂貨統計表", heading)
    sheet.write(1, 0, "訂貨日期：")
    sheet.write(1, 1, "2024/01/01-2024/01/31")
    sheet.write_rich_text(2, 0, ["rich ", ("bold", xlwt.Font())])
    sheet.write(last_row, 0, None, xlwt.easyxf("pattern: pattern solid, fore_colour light_green"))
    sheet.col(0).width = 6000
    book.save(path)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "make-xlwt":
        make_xlwt(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 4)
    else:
        sys.exit("unknown command")
