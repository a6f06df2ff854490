#!/usr/bin/python3
"""Writes the good workbooks of the sheet tests and the cells they hold.

good_openpyxl.xlsx is written by openpyxl; good_libreoffice.xls and good_libreoffice.xlsx are
that workbook saved again by LibreOffice (headless). expected.json lists every cell as the
reader must give it: texts as written, numbers as doubles, dates as "yyyy-MM-dd" with
" hh:mm:ss" unless at midnight. Needs python3-openpyxl and libreoffice-calc-nogui; run it from
this folder and commit what it writes.
"""
import datetime
import json
import os
import shutil
import subprocess
import tempfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))


def long_text(length, pattern):
    return (pattern * (length // len(pattern) + 1))[:length]


def rows():
    # (code, name, note, quantity, price, day, moment)
    texts = [
        ("P001", "深圳电子科技有限公司", "短备注", 1, 0.1,
         datetime.date(2024, 1, 5), datetime.datetime(2024, 1, 5, 0, 0, 0)),
        ("P002", "不锈钢螺母 M8×20", long_text(255, "长"), 2, 1234.5678,
         datetime.date(1999, 12, 31), datetime.datetime(2025, 12, 31, 8, 30, 1)),
        ("P003", "Apple 苹果", long_text(256, "ab中"), -3, -0.005,
         datetime.date(1900, 1, 1), datetime.datetime(1900, 3, 1, 12, 0, 0)),
        # Past one record of the legacy format (8,224 bytes): the text runs on in CONTINUE
        # records, narrow and wide characters mixed.
        ("P004", "长备注", long_text(9800, "中文and English "), 1000000, 123456789.125,
         datetime.date(2024, 2, 29), datetime.datetime(2024, 2, 29, 23, 59, 59)),
        ("P005", "x", long_text(10000, "x"), 0, 1e-7,
         datetime.date(2030, 6, 15), datetime.datetime(2030, 6, 15, 6, 7, 8)),
        ("P006", "最长", long_text(32767, "长"), 42, 3.14159,
         datetime.date(2000, 2, 28), datetime.datetime(2000, 2, 28, 0, 0, 1)),
        ("P007", "混合", long_text(20000, "xxxxxxxxxxxxxxxxxxx中"), 7, 99.99, None, None),
    ]
    return texts


def text_of(moment):
    if isinstance(moment, datetime.datetime):
        if moment.time() == datetime.time(0, 0):
            return moment.strftime("%Y-%m-%d")
        return moment.strftime("%Y-%m-%d %H:%M:%S")
    return moment.strftime("%Y-%m-%d")


def main():
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "商品资料"
    header = ["编码", "名称", "备注", "数量", "单价", "日期", "时刻", "金额", "标记"]
    sheet.append(header)
    expected = []
    for c, h in enumerate(header):
        expected.append({"row": 0, "column": c, "text": h})
    for r, (code, name, note, quantity, price, day, moment) in enumerate(rows(), start=1):
        values = [code, name, note, quantity, price, day, moment]
        for c, value in enumerate(values):
            if value is None:
                continue  # an empty cell
            cell = sheet.cell(row=r + 1, column=c + 1, value=value)
            if isinstance(value, datetime.datetime):
                cell.number_format = "yyyy-mm-dd hh:mm:ss"
                expected.append({"row": r, "column": c, "text": text_of(value)})
            elif isinstance(value, datetime.date):
                cell.number_format = "yyyy-mm-dd"
                expected.append({"row": r, "column": c, "text": text_of(value)})
            elif isinstance(value, str):
                expected.append({"row": r, "column": c, "text": value})
            else:
                expected.append({"row": r, "column": c, "number": float(value)})
        # Formulas: their cached results are what a reader sees (openpyxl writes none).
        sheet.cell(row=r + 1, column=8, value="=D%d*E%d" % (r + 1, r + 1))
        expected.append({"row": r, "column": 7, "number": float(quantity) * float(price), "formula": True})
        sheet.cell(row=r + 1, column=9, value='=A%d&"号"' % (r + 1))
        expected.append({"row": r, "column": 8, "text": code + "号", "formula": True})
    # A merged area holds its value in its first cell only.
    merged_row = len(rows()) + 3
    sheet.cell(row=merged_row, column=1, value="合并单元格")
    sheet.merge_cells(start_row=merged_row, start_column=1, end_row=merged_row + 1, end_column=3)
    expected.append({"row": merged_row - 1, "column": 0, "text": "合并单元格"})
    sheet.cell(row=merged_row + 3, column=5, value="最后")
    expected.append({"row": merged_row + 2, "column": 4, "text": "最后"})

    second = book.create_sheet("第二页")
    second.append(["名称", "数量"])
    second.append(["苹果", 2.5])
    expected_second = [{"row": 0, "column": 0, "text": "名称"}, {"row": 0, "column": 1, "text": "数量"},
                       {"row": 1, "column": 0, "text": "苹果"}, {"row": 1, "column": 1, "number": 2.5}]

    openpyxl_file = os.path.join(HERE, "good_openpyxl.xlsx")
    book.save(openpyxl_file)
    with tempfile.TemporaryDirectory() as work:
        profile = "file://" + os.path.join(work, "profile")
        for target, name in (("xls:MS Excel 97", "good_libreoffice.xls"),
                             ("xlsx:Calc MS Excel 2007 XML", "good_libreoffice.xlsx")):
            out = os.path.join(work, target.split(":")[0])
            subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                            target, "--outdir", out, openpyxl_file], check=True, stdout=subprocess.DEVNULL)
            produced = os.path.join(out, "good_openpyxl." + target.split(":")[0])
            shutil.copyfile(produced, os.path.join(HERE, name))
    with open(os.path.join(HERE, "expected.json"), "w", encoding="utf-8") as f:
        json.dump({"sheets": ["商品资料", "第二页"], "cells": [expected, expected_second]}, f,
                  ensure_ascii=False, indent=0)


if __name__ == "__main__":
    main()
