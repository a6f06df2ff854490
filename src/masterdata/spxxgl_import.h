#pragma once

#include "forms/importwizard.h"
#include "masterdata/masterimports.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

namespace masterdata {

class GoodsClassTree;

// The cells of a listed row by the fields the catalogue mapped.
ImportCells importCellsOf(const forms::ImportWizard& wizard, const db::ResultSet& rows, int row,
                          const QStringList& fields);

// "导入商品信息": goods of one class (a class without child classes) from a workbook, numbered
// in the class or by their code cells, with their units, sizes, colours and opening stock.
class TF_Spxxgl_Import : public forms::ImportWizard {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Import(QWidget* parent = nullptr);

    // "准备开始": the class tree with its first class without children chosen.
    void btnStartClick() override;
    // "下一步" of the class step: the mapping, empty until a workbook is opened.
    void btnNext2Click();
    // A class without child classes becomes the chosen one; false for one with children.
    bool selectNode(int classId);
    void DBTreeViewClick();

    GoodsClassTree* DBTreeView;
    QLabel* leibie;
    QWidget* RzPanel2;
    QPushButton* btnPriv2;
    QPushButton* btnNext2;
    QPushButton* btnExit2;
    QCheckBox* chkAutoBH;
    QCheckBox* chkRepeat;

protected:
    void FormActivate() override;
    bool listed(const db::ResultSet& rows, int row) const override;
    QString shownText(const db::ResultSet& rows, int row) const override;
    RowCheck checkRow(const db::ResultSet& rows, int row) const override;
    bool importRow(const db::ResultSet& rows, int row, QString& status) override;
    void listingStarting() override;
    void runStarting() override;
    void afterImport() override;

private:
    GoodsImportOptions options() const;
    ImportCells cells(const db::ResultSet& rows, int row) const;

    int classId_ = 0;
    QString classCode_;
    qlonglong listingCode_ = 0;
    QString runningCode_;
    // The run under way, from its start to its end.
    std::unique_ptr<GoodsImportRun> run_;
};

// "导入客户数据" and "导入供货商信息": partners from a workbook; a name that exists is refused.
class PartnerImport : public forms::ImportWizard {
    Q_OBJECT
public:
    PartnerImport(PartnerSide side, QWidget* parent);

protected:
    void FormActivate() override;
    bool listed(const db::ResultSet& rows, int row) const override;
    QString shownText(const db::ResultSet& rows, int row) const override;
    RowCheck checkRow(const db::ResultSet& rows, int row) const override;
    bool importRow(const db::ResultSet& rows, int row, QString& status) override;
    void afterImport() override;

private:
    ImportCells cells(const db::ResultSet& rows, int row) const;
    PartnerSide side_;
};

class TF_Khgl_Import : public PartnerImport {
    Q_OBJECT
public:
    explicit TF_Khgl_Import(QWidget* parent = nullptr) : PartnerImport(PartnerSide::Customer, parent) {}
};

class TF_Ghsgl_Import : public PartnerImport {
    Q_OBJECT
public:
    explicit TF_Ghsgl_Import(QWidget* parent = nullptr) : PartnerImport(PartnerSide::Supplier, parent) {}
};

} // namespace masterdata
