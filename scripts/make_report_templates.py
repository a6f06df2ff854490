#!/usr/bin/env python3
"""Writes the shipped document templates into resources/report/.

The templates are the program's own XML report format. Run this after changing a layout here;
layouts changed by users in the designer live in the program folder, not in resources/.
"""
import os
import xml.sax.saxutils as su

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "report")
DS = "frxDBDataset1"
PAPER_W, PAPER_H = 241.0, 139.7  # the usual continuous business form
MARGIN_L, MARGIN_T, MARGIN_R, MARGIN_B = 8.0, 6.0, 8.0, 5.0
WIDTH = PAPER_W - MARGIN_L - MARGIN_R


def f(column):
    return '[%s."%s"]' % (DS, column)


def attr(value):
    return su.quoteattr(str(value))


def num(value):
    return ("%.2f" % value).rstrip("0").rstrip(".")


def text(x, y, w, h, content, size=9, bold=False, align="left", frame="", decimals=None, wrap=False,
         valign="middle"):
    a = 'x=%s y=%s w=%s h=%s size=%s align=%s valign=%s' % (
        attr(num(x)), attr(num(y)), attr(num(w)), attr(num(h)), attr(num(size)), attr(align), attr(valign))
    if bold:
        a += ' bold="1"'
    if wrap:
        a += ' wrap="1"'
    if decimals is not None:
        a += ' decimals=%s' % attr(decimals)
    if frame:
        a += ' frame=%s' % attr(frame)
    return '   <text %s>%s</text>' % (a, su.escape(content))


def barcode(x, y, w, h, content, symbology):
    return '   <barcode x=%s y=%s w=%s h=%s symbology=%s showText="1">%s</barcode>' % (
        attr(num(x)), attr(num(y)), attr(num(w)), attr(num(h)), attr(symbology), su.escape(content))


def line(x, y, w, width=0.3):
    return '   <line x=%s y=%s w=%s h="0" width=%s/>' % (attr(num(x)), attr(num(y)), attr(num(w)), attr(num(width)))


def band(kind, height, elements, dataset=None, columns=1):
    a = 'kind=%s height=%s' % (attr(kind), attr(num(height)))
    if dataset:
        a += ' dataset=%s' % attr(dataset)
    if columns > 1:
        a += ' columns=%s' % attr(columns)
    return '  <band %s>\n%s\n  </band>' % (a, "\n".join(elements))


def document(variables, bands, paper=(PAPER_W, PAPER_H), margins=(MARGIN_L, MARGIN_T, MARGIN_R, MARGIN_B)):
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<report version="1">', ' <variables>']
    for name in variables:
        out.append('  <variable name=%s expression="\'\'"/>' % attr(name))
    out.append(' </variables>')
    out.append(' <page width=%s height=%s left=%s top=%s right=%s bottom=%s>' % tuple(
        attr(num(v)) for v in (paper[0], paper[1]) + tuple(margins)))
    out.extend(bands)
    out.append(' </page>')
    out.append('</report>')
    return "\n".join(out) + "\n"


class Col:
    def __init__(self, heading, field, width, align="left", decimals=None, total=False, price=False, grow=0):
        self.heading, self.field, self.width = heading, field, width
        self.align, self.decimals, self.total, self.price, self.grow = align, decimals, total, price, grow


def qty(heading, column, width=18):
    return Col(heading, f(column), width, "right", total=True)


def price(heading, column, width=20):
    return Col(heading, f(column), width, "right", 2, price=True)


def amount(heading, column, width=24):
    return Col(heading, f(column), width, "right", 2, total=True, price=True)


def fit(columns, with_prices):
    cols = [c for c in columns if with_prices or not c.price]
    spare = WIDTH - sum(c.width for c in cols)
    growth = sum(c.grow for c in cols) or 1
    out = []
    for c in cols:
        c2 = Col(c.heading, c.field, c.width + spare * c.grow / growth, c.align, c.decimals, c.total, c.price, c.grow)
        out.append(c2)
    return out


def bill(title_text, info, columns, totals_lines, signatures, variables, with_prices=True, company_line="[comName]"):
    """A goods document: company and title, header cells three to a row, the lines as a ruled
    table with its totals row, the money lines, and the signatures."""
    cols = fit(columns, with_prices)
    info_rows = [info[i:i + 3] for i in range(0, len(info), 3)]
    title_h = 16 + 5.5 * len(info_rows) + 1
    title = [text(0, 0, WIDTH, 7, company_line, 14, True, "center"),
             text(0, 7, WIDTH, 8, title_text, 16, True, "center"),
             line(WIDTH / 2 - 25, 15.2, 50, 0.4)]
    widths = (WIDTH * 0.36, WIDTH * 0.30, WIDTH * 0.34)
    for r, row in enumerate(info_rows):
        x = 0.0
        for c, cell in enumerate(row):
            text_ = "%s：%s" % cell
            title.append(text(x, 16 + 5.5 * r, widths[c], 5.5, text_, 9.5))
            x += widths[c]
    header, data, footer = [], [], []
    x = 0.0
    for c in cols:
        header.append(text(x, 0, c.width, 7, c.heading, 9.5, True, "center", "ltrb"))
        data.append(text(x, 0, c.width, 6.5, c.field, 9, False, c.align, "ltrb", c.decimals,
                         wrap=c.align == "left"))
        x += c.width
    # Totals row: "合计" over the leading columns, sums under the columns that add up.
    first_total = next((i for i, c in enumerate(cols) if c.total), len(cols))
    lead = sum(c.width for c in cols[:first_total])
    footer.append(text(0, 0, lead, 6.5, "合  计", 9.5, True, "center", "ltrb"))
    x = lead
    for c in cols[first_total:]:
        content = "[SUM(%s)]" % c.field[1:-1] if c.total else ""
        footer.append(text(x, 0, c.width, 6.5, content, 9, True, c.align, "ltrb", c.decimals))
        x += c.width
    y = 7.5
    for entry in totals_lines:
        if entry is None:
            continue
        footer.append(text(0, y, WIDTH, 5.5, entry, 9.5))
        y += 5.5
    step = WIDTH / len(signatures)
    for i, s in enumerate(signatures):
        footer.append(text(i * step, y + 1.5, step, 6, s, 9.5))
    footer_h = y + 8.5
    page_footer = [text(0, 0, WIDTH * 0.7, 5, "[comAddress]　电话：[comTele]", 8),
                   text(WIDTH * 0.7, 0, WIDTH * 0.3, 5, "第[Page]页 / 共[TotalPages]页", 8, align="right")]
    bands = [band("title", title_h, title), band("pageHeader", 7, header),
             band("masterData", 6.5, data, DS), band("footer", footer_h, footer), band("pageFooter", 5, page_footer)]
    return document(variables, bands)


def goods_cols(code="g_sn", name="g_name", spec="gg_name", color="color_name", unit="dw_name"):
    cols = [Col("序号", "[Line]", 10, "center"), Col("商品编号", f(code), 22), Col("商品名称", f(name), 44, grow=2),
            Col("规格型号", f(spec), 22)]
    if color:
        cols.append(Col("颜色", f(color), 13))
    cols.append(Col("单位", f(unit), 11, "center"))
    return cols


def note_col(column):
    return Col("备注", f(column), 24, grow=1)


SIGN_PURCHASE = ["制单：%s" % f("a_name"), "经手人：[uName]", "审核：[checker]", "仓管签收：", "供货商签字："]
SIGN_SALES = ["制单：%s" % f("a_name"), "经手人：[uName]", "审核：[checker]", "仓管发货：", "客户签收："]
SIGN_STOCK = ["制单：%s" % f("a_name"), "经手人：[uName]", "审核：", "仓管："]

COMPANY = ["comName", "comTele", "comAddress"]


def write(name, content):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as out:
        out.write(content)




def main():
    os.makedirs(OUT, exist_ok=True)
    # Purchase and purchase return
    for name, title, number, q, p, a, n, extra in (
            ("cgjh", "采购进货单", "j_sn", "jh_sl", "jh_dj", "jh_zje", "jh_bz", True),
            ("cgth", "采购退货单", "gl_djh", "th_sl", "th_dj", "th_zje", "th_bz", False)):
        info = [("供货商", "[ghsName]"), ("单据日期", "[jhDate]"), ("单号", f(number)),
                ("联系人", "[ghsLxr]"), ("电话", "[ghsTele]"), ("仓库", "[ckName]"),
                ("地址", "[ghsAddress]")]
        if extra:
            info += [("结算方式", "[ghsJsfs]"), ("到货日期", "[jhRq]"), ("原始单号", "[gldjh2]")]
        cols = goods_cols() + [qty("数量", q), price("单价", p), amount("金额", a), note_col(n)]
        money = ["金额合计（大写）：[yf]",
                 ("应付金额：[xxyf]　实付金额：[xxsf]　优惠金额：[xxyh]　运费：[yunfei]　包装费：[baozfei]"
                  if extra else None),
                 "实付金额（大写）：[sf]", "备注：[Note]"]
        variables = COMPANY + ["ckName", "jhDate", "jhRq", "uName", "Note", "gldjh2", "yunfei", "baozfei",
                               "checker", "chkrq", "xxyh", "xxyf", "xxsf", "ghsName", "ghsLxr", "ghsTele",
                               "ghsAddress", "ghsJsfs", "yf", "sf"]
        write(name + ".fr3", bill(title, info, cols, money, SIGN_PURCHASE, variables))
        write(name + "2.fr3", bill(title, info, cols, ["备注：[Note]"], SIGN_PURCHASE, variables, False))

    # Sales, customer return, exchange
    sales_vars = COMPANY + ["ckName", "jhDate", "Note", "gldjh2", "yunfei", "baozfei", "checker", "chkrq", "ddh",
                            "uName", "xxyh", "xxyf", "xxsf", "khqk", "ljqkje", "khName", "khLxr", "khTele",
                            "khAddress", "khNote", "yf", "sf"]
    for name, title, q, p, a, n, retail, extra in (
            ("spxs", "销售单", "ls_sl", "sj", "ls_zje", "ls_bz", "ls_lsj", True),
            ("xsth", "销售退货单", "th_sl", "th_taxdj", "th_zje", "th_bz", "th_lsj", False)):
        info = [("客户", "[khName]"), ("单据日期", "[jhDate]"), ("单号", f("gl_djh")),
                ("联系人", "[khLxr]"), ("电话", "[khTele]"), ("仓库", "[ckName]"),
                ("地址", "[khAddress]")]
        if extra:
            info += [("订单号", "[ddh]"), ("原始单号", "[gldjh2]")]
        money = ["金额合计（大写）：[yf]",
                 ("应收金额：[xxyf]　实收金额：[xxsf]　优惠金额：[xxyh]　运费：[yunfei]　包装费：[baozfei]"
                  if extra else None),
                 "实收金额（大写）：[sf]", "上次欠款：[khqk]　累计欠款：[ljqkje]", "备注：[Note]"]
        base = goods_cols() + [qty("数量", q), price("单价", p), amount("金额", a), note_col(n)]
        with_retail = goods_cols() + [qty("数量", q), price("零售价", retail, 18), price("单价", p, 18),
                                      amount("金额", a, 22), note_col(n)]
        write(name + ".fr3", bill(title, info, base, money, SIGN_SALES, sales_vars))
        write(name + "2.fr3", bill(title, info, with_retail, money, SIGN_SALES, sales_vars))
        write(name + "4.fr3", bill(title, info, base, ["上次欠款：[khqk]　累计欠款：[ljqkje]", "备注：[Note]"],
                                   SIGN_SALES, sales_vars, False))
    info = [("客户", "[khName]"), ("单据日期", "[jhDate]"), ("单号", f("gl_djh")), ("联系人", "[khLxr]"),
            ("电话", "[khTele]"), ("仓库", "[ckName]"), ("地址", "[khAddress]"), ("原始单号", "[gldjh2]")]
    cols = goods_cols(unit="dw_name") + [qty("数量", "ls_sl"), price("单价", "ls_dj"), amount("金额", "ls_zje"),
                                         note_col("ls_bz")]
    write("xshh.fr3", bill("销售换货单", info, cols,
                           ["金额合计（大写）：[yf]", "应收金额：[xxyf]　实收金额：[xxsf]", "实收金额（大写）：[sf]",
                            "上次欠款：[khqk]　累计欠款：[ljqkje]", "备注：[Note]"], SIGN_SALES, sales_vars))

    # Transfer: at cost, or at the preset sale price
    info = [("调出仓库", "[ckOut]"), ("调入仓库", "[ckIn]"), ("单号", f("gl_djh")), ("调拨日期", "[jhDate]"),
            ("经手人", "[uName]"), ("备注", "[Note]")]
    variables = COMPANY + ["jhDate", "uName", "ckOut", "ckIn", "Note", "yf"]
    cols = goods_cols() + [qty("数量", "db_sl"), price("单价", "db_dj"), amount("金额", "db_zje"),
                           Col("批号", f("t_ph"), 20, grow=1)]
    write("kcdbd.fr3", bill("库存调拨单", info, cols, [], SIGN_STOCK, variables))
    cols = goods_cols() + [qty("数量", "db_sl"), price("预设售价", "db_sj", 22), Col("批号", f("t_ph"), 20, grow=1)]
    write("kcdbd2.fr3", bill("库存调拨单", info, cols, ["预设售价金额（大写）：[yf]"], SIGN_STOCK, variables))

    # Split and bundle: the goods split (or made) in the header, its parts as the lines
    for name, title, p in (("cfd", "商品拆分单", "cf"), ("kbd", "商品捆绑单", "kb")):
        verb = "拆分" if p == "cf" else "捆绑"
        variables = COMPANY + ["jhDate", "aName", "ckName", "uName", "gName", "gSn", "dwName", "ggName",
                               "colorName", "cfCbj", "cfSl", "cfZje", "cfNote"]
        for suffix, with_prices in (("", True), ("2", False)):
            info = [("单号", f("gl_djh")), ("%s日期" % verb, "[jhDate]"), ("仓库", "[ckName]"),
                    ("%s商品" % verb, "[gName]（[gSn]）"), ("规格/颜色", "[ggName] [colorName]"),
                    ("数量", "[cfSl] [dwName]")]
            if with_prices:
                info += [("成本价", "[cfCbj]"), ("成本金额", "[cfZje]")]
            cols = goods_cols() + [qty("数量", p + "_sl"), price("单价", p + "_dj"), amount("金额", p + "_zje"),
                                   Col("仓库", f("ck_name"), 20, grow=1)]
            write(name + suffix + ".fr3",
                  bill(title, info, cols, ["备注：[cfNote]"], ["制单：[aName]", "经手人：[uName]", "审核：", "仓管："],
                       variables, with_prices))

    # Loss and overflow share one layout; the title tells them apart
    variables = COMPANY + ["title", "jhDate", "aName", "ckName", "uName", "dNote"]
    info = [("单号", f("gl_djh")), ("日期", "[jhDate]"), ("仓库", "[ckName]")]
    cols = goods_cols() + [qty("数量", "sl"), price("单价", "dj"), amount("金额", "zje"), note_col("dnote")]
    for suffix, with_prices in (("", True), ("2", False)):
        write("bsby%s.fr3" % suffix, bill("[title]", info, cols, ["备注：[dNote]"],
                                          ["制单：[aName]", "经手人：[uName]", "审核：", "仓管："], variables,
                                          with_prices))

    # Stocktaking
    info = [("单号", f("gl_djh")), ("盘点日期", "[jhDate]"), ("备注", "[Note]")]
    cols = goods_cols() + [Col("条码", f("g_sptm"), 26), qty("账面数量", "kc_sl", 18), qty("盘点数量", "pd_sl", 18),
                           qty("盈亏数量", "cysl", 18)]
    write("kcpdd.fr3", bill("库存盘点单", info, cols, [], SIGN_STOCK, COMPANY + ["jhDate", "Note"]))

    # Customer loan and loan return
    info = [("客户", "[khName]"), ("日期", "[jhDate]"), ("单号", f("gl_djh")), ("联系人", "[khLxr]"),
            ("电话", "[khTele]"), ("仓库", "[ckName]"), ("地址", "[khAddress]")]
    cols = goods_cols() + [qty("数量", "jh_sl"), price("单价", "jh_dj"), amount("金额", "jh_zje"),
                           Col("押金", f("jh_yj"), 18, "right", 2)]
    write("khjh.fr3", bill("客户[djName]单", info, cols, ["备注：[Note]"], SIGN_SALES,
                           COMPANY + ["djName", "ckName", "jhDate", "Note", "uName", "khName", "khLxr", "khTele",
                                      "khAddress"]))

    # Processing order: each product with its materials
    info = [("单号", f("gl_djh")), ("加工日期", "[jhDate]"), ("仓库", "[ckName]"), ("部门", "[deName]"),
            ("经手人", "[uName]"), ("总数量", "[zsl]")]
    cols = [Col("序号", "[Line]", 10, "center"), Col("产品编号", f("g_sn"), 20), Col("产品名称", f("g_name"), 32, grow=1),
            qty("加工数量", "jg_sl", 16), Col("材料编号", f("pl_gsn"), 20), Col("材料名称", f("gname"), 32, grow=1),
            Col("规格", f("ggnme"), 18), Col("单位", f("dwname"), 10, "center"), qty("用量", "pl_zsl", 16),
            price("单价", "pl_dj", 18), amount("材料成本", "pl_zcb", 22)]
    for suffix, with_prices in (("", True), ("2", False)):
        write("cpjgd%s.fr3" % suffix,
              bill("生产加工单", info, cols, ["总成本：[zcb]　报废数量：[bfsl]" if with_prices else "报废数量：[bfsl]"],
                   SIGN_STOCK, COMPANY + ["ckName", "uName", "jhDate", "deName", "zsl", "zcb", "bfsl"], with_prices))

    # Production receipt and return
    for name, title in (("scrkd", "生产入库单"), ("sctkd", "生产退库单")):
        info = [("单号", f("gl_djh")), ("日期", "[jhDate]"), ("仓库", "[ckName]"), ("部门", "[deName]"),
                ("经手人", "[uName]")]
        cols = goods_cols() + [qty("数量", "sc_sl"), price("单价", "sc_dj"), amount("金额", "sc_zje"), note_col("sc_bz")]
        for suffix, with_prices in (("", True), ("2", False)):
            write(name + suffix + ".fr3", bill(title, info, cols, ["备注：[Note]"], SIGN_STOCK,
                                               COMPANY + ["ckName", "uName", "jhDate", "deName", "Note"], with_prices))

    # Department requisition, return and scrap
    for name, title in (("bmlyd", "部门领用单"), ("bmthd", "部门退回单"), ("bmbfd", "部门报废单")):
        info = [("单号", f("gl_djh")), ("日期", "[jhDate]"), ("仓库", "[ckName]"), ("部门", "[deName]"),
                ("经手人", "[uName]"), ("审核", "[chker]")]
        cols = goods_cols() + [qty("数量", "ly_sl"), price("单价", "ly_dj"), amount("金额", "ly_zje"),
                               Col("批号", f("t_ph"), 20, grow=1)]
        for suffix, with_prices in (("", True), ("2", False)):
            write(name + suffix + ".fr3", bill(title, info, cols, ["备注：[Note]"],
                                               ["制单：%s" % f("a_name"), "领用人：", "审核：[chker]", "仓管："],
                                               COMPANY + ["ckName", "uName", "jhDate", "deName", "Note", "chker"],
                                               with_prices))

    # Outsourcing: processing, receipt, material adjustment (company set by the program)
    supplier = [("加工厂商", "[ghsName]"), ("联系人", "[ghsLxr]"), ("电话", "[ghsTele]")]
    outsourcing_vars = COMPANY + ["gldjh", "uName", "jhDate", "de_name", "Note", "zsl", "zfy", "ckName", "ghsName",
                                  "ghsLxr", "ghsTele", "ghsAddress"]
    cols = [Col("序号", "[Line]", 10, "center"), Col("产品编号", f("g_sn"), 20), Col("产品名称", f("g_name"), 32, grow=1),
            qty("加工数量", "wf_sl", 16), price("加工单价", "wf_dj", 18), Col("材料编号", f("pl_gsn"), 20),
            Col("材料名称", f("gname"), 30, grow=1), Col("单位", f("dwname"), 10, "center"), qty("用量", "pl_zsl", 16),
            price("材料单价", "pl_dj", 18), amount("材料成本", "pl_zcb", 20)]
    info = [("单号", "[gldjh]"), ("发单日期", "[jhDate]"), ("部门", "[de_name]")] + supplier + [("地址", "[ghsAddress]")]
    for suffix, with_prices in (("", True), ("2", False)):
        write("wfjgd%s.fr3" % suffix,
              bill("外发加工单", info, cols, ["加工总数：[zsl]　加工费合计：[zfy]" if with_prices else "加工总数：[zsl]",
                                           "备注：[Note]"], SIGN_PURCHASE[:3] + ["加工厂商签字："], outsourcing_vars,
                   with_prices))
    info = [("单号", "[gldjh]"), ("收货日期", "[jhDate]"), ("仓库", "[ckName]"), ("部门", "[de_name]")] + supplier
    cols = goods_cols() + [qty("发出数量", "wf_sl", 16), qty("收货数量", "ws_sl", 16), qty("报废", "ws_bfsl", 14),
                           price("单价", "ws_dj", 18), amount("加工费", "ws_yfje", 20)]
    for suffix, with_prices in (("", True), ("2", False)):
        write("wfshd%s.fr3" % suffix, bill("外发收货单", info, cols, ["备注：[Note]"],
                                           SIGN_PURCHASE[:3] + ["仓管签收："], outsourcing_vars, with_prices))
    info = [("单号", "[gldjh]"), ("日期", "[jhDate]"), ("仓库", "[ckName]")] + supplier
    cols = [Col("序号", "[Line]", 10, "center"), Col("材料编号", f("pl_gsn"), 22), Col("材料名称", f("g_name"), 44, grow=2),
            Col("规格型号", f("gg_name"), 22), Col("单位", f("dw_name"), 11, "center"), qty("调整数量", "pl_zsl", 18),
            price("单价", "pl_dj"), amount("金额", "pl_zcb"), Col("备注", f("pl_note"), 24, grow=1)]
    for suffix, with_prices in (("", True), ("2", False)):
        write("wftzd%s.fr3" % suffix, bill("物料调整单", info, cols, ["备注：[Note]"], SIGN_STOCK, outsourcing_vars,
                                           with_prices))

    write("posxsd.fr3", receipt())
    write("txm.fr3", labels())
    write("wxcx.fr3", mobile_payments())
    write("spxxgl.fr3", goods_list())
    write("goodsprice.fr3", price_tags())


def receipt():
    """The till receipt on 80 mm paper."""
    w = 72.0
    title = [text(0, 0, w, 6, "[comName]", 11, True, "center"),
             text(0, 6, w, 6, "[sTitle]", 12, True, "center"),
             text(0, 12, w, 4.5, "单号：%s" % f("gl_djh"), 8),
             text(0, 16.5, w, 4.5, "时间：%s" % f("pos_xsrq"), 8),
             text(0, 21, w, 4.5, "收银员：%s" % f("a_name"), 8),
             line(0, 26.5, w, 0.2)]
    header = [text(0, 0, 30, 5, "商品", 8, True), text(30, 0, 12, 5, "数量", 8, True, "right"),
              text(42, 0, 14, 5, "单价", 8, True, "right"), text(56, 0, 16, 5, "金额", 8, True, "right")]
    data = [text(0, 0, w, 4.5, "%s %s" % (f("g_sn"), f("g_name")), 8),
            text(30, 4.5, 12, 4.5, f("pos_sl"), 8, align="right"),
            text(42, 4.5, 14, 4.5, f("zhdj"), 8, align="right", decimals=2),
            text(56, 4.5, 16, 4.5, f("pos_zje"), 8, align="right", decimals=2)]
    footer = [line(0, 0.5, w, 0.2),
              text(0, 1, w, 5, "合计：[SUM(%s.\"pos_zje\")]　共[COUNT(%s)]种" % (DS, DS), 9, True),
              text(0, 6, w, 5, "应收：%s" % f("pos_yfje"), 8, decimals=2),
              text(0, 11, w, 5, "（大写）[yf]", 8),
              text(0, 16, w, 5, "实收：%s" % f("pos_sfje"), 8, decimals=2),
              text(0, 21, w, 5, "（大写）[sf]", 8),
              text(0, 26, w, 5, "找零：%s" % f("pos_zlje"), 8, decimals=2),
              line(0, 31.5, w, 0.2),
              text(0, 32, w, 4.5, "会员卡号：[hybh]　[hyname]", 8),
              text(0, 36.5, w, 4.5, "卡内余额：[hyye]　积分：[hyjf]", 8),
              text(0, 41, w, 4.5, "手机：[hymobile]", 8),
              text(0, 47, w, 5, "谢谢惠顾，欢迎再次光临！", 9, align="center")]
    bands = [band("title", 27, title), band("pageHeader", 5, header), band("masterData", 9, data, DS),
             band("footer", 53, footer)]
    return document(["comName", "sTitle", "yf", "sf", "hybh", "hyname", "hyye", "hyjf", "hymobile"], bands,
                    paper=(80, 297), margins=(4, 4, 4, 4))


def mobile_payments():
    """The list of mobile-wallet payments on A4 landscape: title, period and print time, the rows
    as a ruled table, the amount total. The query form hands its rows as the dataset "wxcx"."""
    w = 277.0
    ds = "wxcx"

    def field(column):
        return '[%s."%s"]' % (ds, column)

    title = [text(0, 0, w, 9, "微信支付宝付款信息表", 15, True, "center"),
             text(0, 9.5, w * 0.6, 6, "日期：[date1] 至 [date2]", 9.5),
             text(w * 0.6, 9.5, w * 0.4, 6, "打印日期：[printDate]", 9.5, align="right")]
    cols = [Col("单据号", field("gl_djh"), 34), Col("发生金额", field("xsje"), 26, "right", 2),
            Col("交易类型", field("trade_type"), 38), Col("发生时间", field("wx_time"), 38),
            Col("操作员", field("a_name"), 24), Col("机器订单号", field("transaction_id"), 60),
            Col("授权码", field("auth_code"), 57)]
    header, data = [], []
    x = 0.0
    for c in cols:
        header.append(text(x, 0, c.width, 7, c.heading, 9.5, True, "center", "ltrb"))
        data.append(text(x, 0, c.width, 6.5, c.field, 9, False, c.align, "ltrb", c.decimals))
        x += c.width
    footer = [text(0, 1, w, 6, "金额合计：[SUM(%s.\"xsje\")]" % ds, 9.5, True)]
    page_footer = [text(0, 0, w, 5, "第[Page]页 / 共[TotalPages]页", 8, align="right")]
    bands = [band("title", 16, title), band("pageHeader", 7, header), band("masterData", 6.5, data, ds),
             band("footer", 8, footer), band("pageFooter", 5, page_footer)]
    return document(["date1", "date2", "printDate"], bands, paper=(297, 210), margins=(10, 10, 10, 10))


def labels():
    """Goods labels, three across an A4 sheet of 70 x 37 mm labels: name, price and the barcode,
    EAN-13 for shop codes and Code 128 for the rest."""
    data = [text(3, 2, 64, 5.5, f("g_name"), 10, True, "center"),
            text(3, 7.5, 64, 4.5, "%s　%s　%s" % (f("gg_name"), f("color_name"), f("dw_name")), 8, align="center"),
            text(3, 12, 64, 5, "零售价：￥%s" % f("g_sj"), 10, True, "center", decimals=2),
            barcode(8, 17.5, 54, 17, f("tm_code"), "auto")]
    return document(["comName"], [band("masterData", 37, data, DS, 3)], paper=(210, 297), margins=(0, 0, 0, 0))

def goods_list():
    """The goods list on A4 landscape: the class (variable "goodsclass"), date and time in the page
    header, and per goods code, name, class, unit, preset purchase and sale price, stock,
    size and model, colour, maker and note. The goods list hands its rows as the dataset "Q_Goods"."""
    w = 277.0
    ds = "Q_Goods"

    def field(column):
        return '[%s."%s"]' % (ds, column)

    title = [text(0, 0, w, 9, "商品信息", 15, True, "center")]
    cols = [Col("商品编码", field("g_sn"), 24), Col("商品名称", field("g_name"), 46), Col("商品类别", field("gc_name"), 24),
            Col("单位", field("dw_name"), 12, "center"), Col("预设进价", field("g_jj"), 20, "right", 2),
            Col("预设售价", field("g_sj"), 20, "right", 2), Col("当前库存", field("g_kc"), 20, "right", 2),
            Col("规格型号", field("gg_name"), 24), Col("颜色", field("color_name"), 16),
            Col("生产厂商", field("g_sccs"), 30), Col("备注", field("g_bz"), 41)]
    header = [text(0, 0, w * 0.6, 6, "商品类别：[goodsclass]", 9.5),
              text(w * 0.6, 0, w * 0.4, 6, "打印时间：[Date] [Time]", 9.5, align="right")]
    data = []
    x = 0.0
    for c in cols:
        header.append(text(x, 7, c.width, 7, c.heading, 9.5, True, "center", "ltrb"))
        data.append(text(x, 0, c.width, 6.5, c.field, 9, False, c.align, "ltrb", c.decimals))
        x += c.width
    footer = [text(0, 1, w, 6, "商品合计：[COUNT(%s)]" % ds, 9.5, True)]
    page_footer = [text(0, 0, w, 5, "第[Page]页 / 共[TotalPages]页", 8, align="right")]
    bands = [band("title", 10, title), band("pageHeader", 14, header), band("masterData", 6.5, data, ds),
             band("footer", 8, footer), band("pageFooter", 5, page_footer)]
    return document(["goodsclass", "Date", "Time"], bands, paper=(297, 210), margins=(10, 10, 10, 10))


def price_tags():
    """Price tags, two across an A4 sheet: the title "标价签", the company short name, and name, code,
    size and model, unit, grade, origin and the preset sale price. The goods list hands its rows as
    the dataset "Q_GoodsPrin" with the column company."""
    ds = "Q_GoodsPrin"

    def field(column):
        return '[%s."%s"]' % (ds, column)

    w = 90.0
    data = [text(2, 2, w - 4, 7, "标价签", 13, True, "center"),
            text(2, 9, w - 4, 5, field("company"), 9, align="center"),
            text(2, 15, w - 4, 5.5, "品名：%s" % field("g_name"), 9.5, frame="b"),
            text(2, 21, (w - 4) / 2, 5.5, "货号：%s" % field("g_sn"), 9, frame="b"),
            text(2 + (w - 4) / 2, 21, (w - 4) / 2, 5.5, "规格：%s" % field("gg_name"), 9, frame="b"),
            text(2, 27, (w - 4) / 2, 5.5, "单位：%s" % field("dw_name"), 9, frame="b"),
            text(2 + (w - 4) / 2, 27, (w - 4) / 2, 5.5, "等级：", 9, frame="b"),
            text(2, 33, (w - 4) / 2, 5.5, "产地：", 9, frame="b"),
            text(2 + (w - 4) / 2, 33, (w - 4) / 2, 7, "单价：%s" % field("g_sj"), 12, True, decimals=2)]
    page_footer = [text(0, 0, 190, 5, "第 [Page] 页  共  [TotalPages]  页", 8, align="center")]
    bands = [band("masterData", 44, data, ds, columns=2), band("pageFooter", 5, page_footer)]
    return document([], bands, paper=(210, 297), margins=(10, 10, 10, 10))


if __name__ == "__main__":
    main()
