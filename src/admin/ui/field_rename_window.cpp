#include "admin/ui/field_rename_window.h"

#include "admin/field_store.h"
#include "platform/ui/dialogs.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace mx {

FieldRenameWindow::FieldRenameWindow(DocumentDatabase& db, QWidget* parent) : QDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("FieldRenameWindow"));
    setWindowTitle(QStringLiteral("字段改名"));
    setModal(true);
    setFixedSize(360, 452);
    auto* 标签9 = new QLabel(QStringLiteral("新名称建议 4个汉字(双击进行修改)"), this);
    标签9->setObjectName(QStringLiteral("标签9"));
    标签9->setGeometry(10, 8, 340, 20);
    高级表格1 = new QTableWidget(15, 3, this);
    高级表格1->setObjectName(QStringLiteral("高级表格1"));
    高级表格1->setAccessibleName(QStringLiteral("字段名称"));
    高级表格1->setGeometry(10, 32, 340, 374);
    高级表格1->setHorizontalHeaderLabels({QStringLiteral("字段"), QStringLiteral("自定义名称"), QStringLiteral("类型")});
    高级表格1->verticalHeader()->hide();
    高级表格1->setEditTriggers(QAbstractItemView::DoubleClicked);
    高级表格1->setSelectionMode(QAbstractItemView::SingleSelection);
    高级表格1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    保存按钮 = new QPushButton(QStringLiteral("保存"), this);
    保存按钮->setObjectName(QStringLiteral("保存按钮"));
    保存按钮->setGeometry(270, 414, 80, 28);
    connect(保存按钮, &QPushButton::clicked, this, &FieldRenameWindow::保存按钮_clicked);

    const std::vector<FieldTitle> titles = ReadFieldTitles(db_);
    for (int i = 1; i <= 15; ++i) {
        auto* field = new QTableWidgetItem(QStringLiteral("备用字段") + QString::number(i));
        field->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        auto* title = new QTableWidgetItem(size_t(i) <= titles.size() ? titles[size_t(i - 1)].title : QString());
        title->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        auto* kind = new QTableWidgetItem(i > 12 ? QStringLiteral("日期型") : QStringLiteral("文本型"));
        kind->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        高级表格1->setItem(i - 1, 0, field);
        高级表格1->setItem(i - 1, 1, title);
        高级表格1->setItem(i - 1, 2, kind);
    }
}

void FieldRenameWindow::保存按钮_clicked()
{
    if (platform::MessageBox(QStringLiteral("确定保存吗 ?"), QStringLiteral("提示"), platform::Icon::Question,
                             platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    QStringList titles;
    for (int row = 0; row < 15; ++row)
        titles << 高级表格1->item(row, 1)->text();
    const QString code = SaveFieldTitles(db_, titles);
    if (!code.isEmpty()) {
        platform::MessageBox(QStringLiteral("修改失败，错误代码：") + code, QStringLiteral("失败"), platform::Icon::Error);
        return;
    }
    Q_EMIT titlesSaved();
    platform::MessageBox(QStringLiteral("修改完成!"), QStringLiteral("成功"), platform::Icon::Information);
}

}  // namespace mx
