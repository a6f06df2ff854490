/*
 * Builds the empty import workbooks: the goods, customer and supplier headings are drawn from the
 * schema's import catalogue and so follow it, while the auxiliary-unit headings are written out
 * here.
 */
#include "masterdata/importtemplates.h"

#include "schema/systemreference.h"

namespace masterdata {

namespace {

// The catalogue's titles of a table, in catalogue order.
QStringList catalogueTitles(const char* table) {
    // A table the catalogue does not mention gives an empty list.
    QStringList titles;
    for (const schema::ImportField& field : schema::importFields())
        if (QString(field.table) == table) titles << QString::fromUtf8(field.fieldName);
    return titles;
}

} // namespace

QVector<ImportTemplate> importTemplates() {
    return {{"商品信息模板.xlsx", {"Sheet1", catalogueTitles("jxc_goods"), {}, {}}},
            {"客户模板.xlsx", {"Sheet1", catalogueTitles("jxc_khxx"), {}, {}}},
            {"供货商模板.xlsx", {"Sheet1", catalogueTitles("jxc_ghsxx"), {}, {}}},
            {"商品辅助单位模板.xlsx",
             {"Sheet1", {"商品编号", "商品名称", "单位", "转换系数", "商品条码"}, {}, {}}}};
}

} // namespace masterdata
