#include "platform/ui/captions.h"
#include "platform/ui/formbase.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QLineEdit* box(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// The shapes the screens build their rows in: a form row, a form row whose field is a row of a
// box with its unit, a discount box with an inline caption and a value label, a header grid's
// caption and field, and a row of captions and boxes.
class CaptionForm : public ui::FormBase {
public:
    CaptionForm() {
        auto* outer = new QVBoxLayout(this);
        auto* rows = new QFormLayout;
        quantity = box(this, "tsl");
        rows->addRow("数量：", quantity);
        tax = box(this, "ttax");
        auto* taxRow = new QHBoxLayout;
        taxRow->addWidget(tax);
        percent = new QLabel("%");
        taxRow->addWidget(percent);
        rows->addRow("税率：", taxRow);
        discount = box(this, "tdzl");
        discounted = new QLabel(this);
        discounted->setObjectName("lzhj");
        auto* discountRow = new QHBoxLayout;
        discountRow->addWidget(discount);
        discountCaption = new QLabel("折后价：");
        discountRow->addWidget(discountCaption);
        discountRow->addWidget(discounted);
        rows->addRow("打折率：", discountRow);
        outer->addLayout(rows);
        auto* header = new QGridLayout;
        due = box(this, "tyfje");
        dueCaption = new QLabel("应付金额：");
        header->addWidget(dueCaption, 0, 0);
        header->addWidget(due, 0, 1);
        outer->addLayout(header);
        auto* charges = new QHBoxLayout;
        freightCaption = new QLabel("运费：");
        freight = box(this, "tyf");
        charges->addWidget(freightCaption);
        charges->addWidget(freight);
        outer->addLayout(charges);
        rowsLayout = rows;
    }
    QLabel* rowCaption(QWidget* field) const {
        return qobject_cast<QLabel*>(rowsLayout->labelForField(field));
    }

    QFormLayout* rowsLayout;
    QLineEdit *quantity, *tax, *discount, *due, *freight;
    QLabel *percent, *discounted, *discountCaption, *dueCaption, *freightCaption;
};

TEST(CaptionTest, EveryCaptionHidesShowsAndGreysWithItsField) {
    CaptionForm form;
    QLabel* taxCaption = qobject_cast<QLabel*>(form.rowsLayout->itemAt(1, QFormLayout::LabelRole)->widget());
    QLabel* discountRowCaption =
        qobject_cast<QLabel*>(form.rowsLayout->itemAt(2, QFormLayout::LabelRole)->widget());
    ASSERT_TRUE(taxCaption && discountRowCaption);
    // Hidden before the activation binds them (as a setting hides a box in the constructor).
    form.tax->hide();
    form.due->hide();
    form.runActivation();
    EXPECT_TRUE(taxCaption->isHidden());
    EXPECT_TRUE(form.percent->isHidden()) << "the unit goes with its box";
    EXPECT_TRUE(form.dueCaption->isHidden());
    EXPECT_FALSE(form.rowCaption(form.quantity)->isHidden());

    // Hidden and shown afterwards (as a right or a setting decides on activation).
    form.discount->hide();
    form.discounted->hide();
    EXPECT_TRUE(discountRowCaption->isHidden());
    EXPECT_TRUE(form.discountCaption->isHidden());
    form.discounted->show();
    EXPECT_FALSE(discountRowCaption->isHidden()) << "the row still shows the discounted price";
    EXPECT_FALSE(form.discountCaption->isHidden());
    form.tax->show();
    form.due->show();
    EXPECT_FALSE(taxCaption->isHidden());
    EXPECT_FALSE(form.percent->isHidden());
    EXPECT_FALSE(form.dueCaption->isHidden());
    form.freight->setVisible(false);
    EXPECT_TRUE(form.freightCaption->isHidden());

    form.quantity->setEnabled(false);
    EXPECT_FALSE(form.rowCaption(form.quantity)->isEnabled());
    form.quantity->setEnabled(true);
    EXPECT_TRUE(form.rowCaption(form.quantity)->isEnabled());

    // Binding again binds once; each caption names its field.
    form.runActivation();
    EXPECT_EQ(ui::captionFields(form.dueCaption), QList<QWidget*>{form.due});
    EXPECT_EQ(ui::captionFields(form.percent), QList<QWidget*>{form.tax});
    EXPECT_EQ(form.dueCaption->findChildren<QObject*>("captionFollower").size(), 1);
}

} // namespace
