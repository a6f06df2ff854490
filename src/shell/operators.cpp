/*
 * Keeps the operators in jxc_admin and the roles in jxc_role, and holds the fixed tree of rights
 * that roles are built from. Input is checked and names are brought to their stored form before a
 * transaction opens; refusals of bad input leave as business::Refusal with the text to show.
 * Deletions work differently: a refusal function returns the reason as text, and the delete
 * function asks it again and does nothing when there is one. An operator points to its role by
 * r_sn and to warehouse lists and documents by name, so a rename has to reach the lists too.
 * Passwords go through storePassword, which finds the row by name.
 */
#include "shell/operators.h"

#include "business/rounding.h"
#include "shell/passwords.h"

#include "business/numbering.h"
#include "business/session.h"
#include "business/texthelpers.h"
#include "platform/db/like.h"
#include "platform/db/transaction.h"
#include "schema/datamodule.h"

namespace shell {

namespace {

// Cuts at the ASCII comma only, so "拆分、捆绑" with its ideographic comma stays one entry. Where a
// list runs over several adjacent literals, each line but the last must end in a comma, or two
// entries fuse and all later rights move down by one.
QStringList split(const char* entries) {
    return QString::fromUtf8(entries).split(',');
}

// Both passwords are compared trimmed because passwordText trims before hashing too; two empty
// ones agree and pass. Called before any database work, so a refusal here leaves nothing to roll
// back.
void requireBasics(const OperatorInput& input) {
    if (input.name.trimmed().isEmpty()) throw business::Refusal("用户名称必须填写！");
    if (input.password.trimmed() != input.verification.trimmed())
        throw business::Refusal("两次密码输入不一致！");
    // The till takes at most this much off a bill; a negative limit would add to it.
    if (input.zreoje < 0) throw business::Refusal("抹零金额不能小于零！");
}

// These names are pasted into the SQL of addRole and modifyRole as column names, which cannot be
// bound as values. They must therefore stay fixed names of jxc_role columns and match the module
// keys of rightsGroups.
const QStringList& moduleColumns() {
    static const QStringList columns = {"cggl", "xsgl", "scjg", "scjh", "kcgl",
                                        "wlzk", "tjgl", "rcgl", "qtcz"};
    return columns;
}

} // namespace

// The position of an entry is its meaning: rights are asked for by module and number, counted from
// 1. The till authorisation asks for ("xsgl", 8), which is 顾客退货审核, and ("tjgl", 18), which is
// 收银员出入款管理. Inserting, removing or reordering entries would shift the rights behind them, so new
// ones belong at the end of their group.
const QVector<RightsGroup>& rightsGroups() {
    static const QVector<RightsGroup> groups = {
        {"cggl", "采购管理",
         split("采购进货,采购退货,往来账务,进退货查询,当前库存查询,采购进货审核,采购退货审核,商品入库,"
               "商品入库审核,采购进货取消审核,采购退货取消审核,商品入库取消审核")},
        {"xsgl", "销售管理",
         split("商品销售,顾客退货,往来账务,销售退货查询,当前库存查询,商品出库,商品销售审核,顾客退货审核,"
               "商品出库审核,快递打印,商品销售取消审核,顾客退货取消审核,商品出库取消审核,商品换货,"
               "商品换货审核,商品换货取消审核,允许修改销售成本价")},
        {"scjg", "生产加工",
         split("产品配料,产品加工,库存调拨,报损报溢,生产查询,库存变动情况,外发加工,外发收货,物料调整,"
               "外发查询,生产入库,部门领用,生产退库,部门退回,产品加工审核,外发加工审核,外发收货审核,"
               "物料调整审核,生产入库审核,部门领用审核,生产退库审核,部门退回审核,产品入库,产品入库审核,"
               "单据追踪,产品加工取消审核,外发加工取消审核,外发收货取消审核,物料调整取消审核,"
               "生产入库取消审核,部门领用取消审核,生产退库取消审核,部门退回取消审核,产品入库取消审核")},
        {"scjh", "生产计划", split("计划查询,销售排单,库存查询,进货排单")},
        {"kcgl", "库存管理",
         split("库存调拨,库存盘点,库存报损报溢,库存报警查询,拆分、捆绑,库存变动情况,库存成本统计,"
               "库存调拨审核,库存盘点审核,报损报溢审核,拆分捆绑审核,库存调拨取消审核,库存盘点取消审核,"
               "报损报溢取消审核,拆分捆绑取消审核,库存核对,修改商品均价")},
        {"wlzk", "往来帐款",
         split("应收登记,收款登记,应收帐表,应付登记,付款登记,应付帐表,应收登记审核,收款登记审核,"
               "应付登记审核,付款登记审核,修改收付款日期,进货发票管理,销售发票管理,进货发票审核,"
               "销售发票审核")},
        {"tjgl", "统计报表",
         split("进货月报,商品采购统计,业务员采购统计,出库月报,商品销售统计,业务员销售统计,库存变动查询,"
               "库存成本统计,营业分析,商品销售排行,单据查询,库存查询,进销存统计,POS销售流水账,"
               "POS商品销售统计,POS销售排行,收银员收银统计,收银员出入款管理")},
        {"rcgl", "日常管理",
         split("供货商管理,客户综合管理,合同管理,客户借货管理,业务员管理,报价管理,费用及收入,现金银行,"
               "固定资产,财务报表,库存变动查询,维修管理,费用及收入审核,现金银行审核")},
        {"qtcz", "其它操作",
         split("商品管理,供货商设置,客户设置,员工设置,仓库设置,操作员设置,显示商品成本价,允许更改单据日期,"
               "显示商品销售价,系统设置,备份/恢复数据库,查看日志,清除日志,商品期初建账,报表设计,"
               "显示配料信息,条码打印")},
    };
    return groups;
}

// An empty keyword lists all operators that have a role row; the inner join leaves out an operator
// whose r_sn matches no role. A keyword is looked for inside both name and number, and needs two
// binds because the statement has two placeholders.
db::Statement operatorListStatement(const QString& keyword) {
    db::Statement select("select a.id, a.a_sn, a.a_name, a.r_sn, r.r_name, a.a_zreoje from jxc_admin a "
                         "join jxc_role r on r.r_sn = a.r_sn");
    if (!keyword.isEmpty()) {
        select.sql += " where lower(a.a_name) like ? escape '\\' or lower(a.a_sn) like ? escape '\\'";
        select.bind(db::likeContains(db::lowerAscii(keyword)))
            .bind(db::likeContains(db::lowerAscii(keyword)));
    }
    select.sql += " order by a.id";
    return select;
}

QString normalisedName(const QString& typed) {
    return business::cleanInputKeepBrackets(typed.trimmed());
}

QString addOperator(const OperatorInput& input) {
    requireBasics(input);
    const QString name = normalisedName(input.name);
    // The comparison uses the normalised name, the form in which it is stored; comparing the typed
    // text could miss a duplicate that appears only after cleaning.
    if (!schema::getValue({"select id from jxc_admin where a_name = ? limit 1", {name}}).isEmpty())
        throw business::Refusal("用户名称不能重复！");
    db::Transaction tx(schema::database());
    // The number is drawn inside the transaction that inserts its row, so both belong to one
    // action.
    const QString sn = business::getNextCode("jxc_admin", "a_sn");
    schema::execSQL({"insert into jxc_admin (a_sn, a_name, r_sn, a_zreoje, a_pwd) values (?, ?, ?, ?, '')",
                     {sn, name, input.roleSn, business::roundTo(input.zreoje, 2)}});
    // The row must exist by now, as storePassword updates by name. It runs within this
    // transaction, so if hashing throws, the commit is not reached and the new row is not kept
    // with an empty password.
    storePassword(name, input.password);
    tx.commit();
    return sn;
}

void modifyOperator(qint64 id, const OperatorInput& input) {
    requireBasics(input);
    const QString name = normalisedName(input.name);
    // The operator's own row is left out by id, so saving without changing the name is no
    // duplicate.
    if (!schema::getValue({"select id from jxc_admin where a_name = ? and id <> ? limit 1", {name, id}})
             .isEmpty())
        throw business::Refusal("用户名称不能重复！");
    db::ResultSet row =
        schema::database().select({"select a_sn, a_name, r_sn from jxc_admin where id = ?", {id}});
    // An id without a row ends quietly: no change and no refusal.
    if (row.isEmpty()) return;
    row.first();
    const QString oldName = row.text("a_name");
    // The built-in operator keeps the built-in role.
    const QString role = row.text("a_sn") == builtInNumber ? row.text("r_sn") : input.roleSn;
    db::Transaction tx(schema::database());
    schema::execSQL({"update jxc_admin set a_name = ?, r_sn = ?, a_zreoje = ? where id = ?",
                     {name, role, business::roundTo(input.zreoje, 2), id}});
    // The new name is already written at this point, and storePassword looks for exactly that
    // name. Called before the update above, it would find no row for a renamed operator.
    if (!input.password.trimmed().isEmpty()) storePassword(name, input.password);
    if (name != oldName) renameInWarehouseLists(oldName, name);
    tx.commit();
    business::Session& session = business::session();
    // When the operator changed is the one logged in, the session follows, but only after the
    // commit, so a failed change leaves it as it was. The till authorisation compares names with
    // session.a_name and depends on this.
    if (session.a_sn == row.text("a_sn")) {
        session.a_name = name;
        session.r_sn = role;
    }
}

void renameInWarehouseLists(const QString& oldName, const QString& newName) {
    if (oldName.isEmpty() || oldName == newName) return;
    // The pattern only narrows down the rows: looking for "Ann," also finds a list holding
    // "Joann,". The comparison of whole entries below decides, and such a row is written back with
    // its text unchanged.
    db::ResultSet rows =
        schema::database().select({"select id, ck_aname from jxc_ckxx where ck_aname like ? escape '\\'",
                                   {db::likeContains(oldName + ",")}});
    db::Transaction tx(schema::database());
    for (rows.first(); !rows.eof(); rows.next()) {
        // Empty parts are kept by split, so "Ann,Bob," becomes "Ann", "Bob" and an empty last
        // entry, and join gives back the closing comma that the search pattern relies on.
        QStringList entries = rows.text("ck_aname").split(',');
        for (QString& entry : entries)
            if (entry == oldName) entry = newName;
        schema::execSQL(
            {"update jxc_ckxx set ck_aname = ? where id = ?", {entries.join(','), rows.value("id")}});
    }
    tx.commit();
}

// Documents refer to the operator by name, so the number is first turned into the name. The first
// reason that applies is returned: documents in jxc_jhd or jxc_lsxsd, then the built-in operator,
// then the one logged in.
QString deleteOperatorRefusal(const QString& sn) {
    const QString name =
        schema::getValue({"select a_name from jxc_admin where a_sn = ? order by id limit 1", {sn}});
    const bool hasDocuments =
        !schema::getValue({"select 1 from jxc_jhd where a_name = ? limit 1", {name}}).isEmpty() ||
        !schema::getValue({"select 1 from jxc_lsxsd where a_name = ? limit 1", {name}}).isEmpty();
    if (hasDocuments) return "该操作员已发生过业务，不能删除！";
    if (sn == builtInNumber) return "内置系统管理员不能删除！";
    if (sn == business::session().a_sn) return "当前登录的操作员不能删除！";
    return QString();
}

// Asks for the refusal again, so a caller that skipped the question still cannot delete a
// protected operator; it gets no message in that case.
void deleteOperator(const QString& sn) {
    if (!deleteOperatorRefusal(sn).isEmpty()) return;
    db::Transaction tx(schema::database());
    schema::execSQL({"delete from jxc_admin where a_sn = ?", {sn}});
    tx.commit();
}

// The password is taken as stored, not as text, so the pasted operator accepts the same password
// as the copied one. An unknown number gives a copy with empty fields.
OperatorCopy copyOperator(const QString& sn) {
    db::ResultSet row = schema::database().select(
        {"select a_name, r_sn, a_pwd, a_zreoje from jxc_admin where a_sn = ? order by id", {sn}});
    OperatorCopy copy;
    if (row.isEmpty()) return copy;
    row.first();
    copy.name = "复制 " + row.text("a_name");
    copy.roleSn = row.text("r_sn");
    copy.storedPassword = row.text("a_pwd");
    copy.zreoje = row.number("a_zreoje");
    return copy;
}

QString pasteOperator(const OperatorCopy& copy) {
    db::Transaction tx(schema::database());
    const QString sn = business::getNextCode("jxc_admin", "a_sn");
    // The number makes the name distinct: "复制 Till" pasted as number 100007 is stored as "复制
    // Till100007", and a second paste of the same copy gets another number and so another name.
    schema::execSQL({"insert into jxc_admin (a_sn, a_name, r_sn, a_pwd, a_zreoje) values (?, ?, ?, ?, ?)",
                     {sn, copy.name + sn, copy.roleSn, copy.storedPassword, copy.zreoje}});
    tx.commit();
    return sn;
}

namespace {

// Returns the name in its stored form or raises the refusal. exceptId is the role being modified,
// which may keep its own name; addRole passes -1 so that no existing role is skipped.
QString checkedRoleName(const QString& typedName, qint64 exceptId) {
    if (typedName.trimmed().isEmpty()) throw business::Refusal("角色名称必须填写！");
    const QString name = normalisedName(typedName);
    if (!schema::getValue({"select id from jxc_role where r_name = ? and id <> ? limit 1", {name, exceptId}})
             .isEmpty())
        throw business::Refusal("角色名称已经存在，请重新输入！");
    return name;
}

} // namespace

QString addRole(const QString& typedName, const RightsTexts& texts) {
    const QString name = checkedRoleName(typedName, -1);
    db::Transaction tx(schema::database());
    const QString sn = business::getNextCode("jxc_role", "r_sn");
    db::Statement insert("insert into jxc_role (r_sn, r_name");
    QString marks = "?, ?";
    insert.bind(sn).bind(name);
    // Column, mark and bound value are added in the same step and must stay in step, since values
    // are matched to columns by position. A module missing from texts binds an empty text.
    for (const QString& column : moduleColumns()) {
        insert.sql += ", " + column;
        marks += ", ?";
        insert.bind(texts.value(column));
    }
    insert.sql += ") values (" + marks + ")";
    schema::execSQL(insert);
    tx.commit();
    return sn;
}

void modifyRole(qint64 id, const QString& typedName, const RightsTexts& texts) {
    const QString name = checkedRoleName(typedName, id);
    const QString sn = schema::getValue({"select r_sn from jxc_role where id = ?", {id}});
    if (sn == builtInNumber) throw business::Refusal("系统管理员不能修改！");
    // The statement grows with the groups that were passed. With texts for "cggl" alone it becomes
    // "set r_name = ?, cggl = ? where id = ?", bound in the order name, text, id.
    db::Statement update("update jxc_role set r_name = ?");
    update.bind(name);
    for (const QString& column : moduleColumns()) {
        if (!texts.contains(column)) continue; // a group that was not shown keeps its rights
        update.sql += ", " + column + " = ?";
        update.bind(texts.value(column));
    }
    update.sql += " where id = ?";
    update.bind(id);
    db::Transaction tx(schema::database());
    schema::execSQL(update);
    tx.commit();
}

QString modifyRoleRefusal(const QString& sn) {
    return sn == builtInNumber ? QString("系统管理员不能修改！") : QString();
}

// A role is in use as soon as one operator carries its number; deleting it would drop that
// operator from the list, which joins the role.
QString deleteRoleRefusal(const QString& sn) {
    if (!schema::getValue({"select 1 from jxc_admin where r_sn = ? limit 1", {sn}}).isEmpty())
        return "该角色已在使用，不能删除！";
    if (sn == builtInNumber) return "系统管理员不能删除！";
    return QString();
}

void deleteRole(const QString& sn) {
    if (!deleteRoleRefusal(sn).isEmpty()) return;
    db::Transaction tx(schema::database());
    schema::execSQL({"delete from jxc_role where r_sn = ?", {sn}});
    tx.commit();
}

} // namespace shell
