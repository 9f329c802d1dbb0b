#include "batch/ui/batch_modify_window.h"

#include "common/session.h"

#include "files/ui/file_list_pane.h"
#include "groups/ui/window_parts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace mx {

namespace {

const QString kTitle = QStringLiteral("提示");

}  // namespace

BatchModifyWindow::BatchModifyWindow(FileListPane* list, QWidget* parent) : QDialog(parent), list_(list)
{
    setObjectName(QStringLiteral("BatchModifyWindow"));
    setWindowTitle(QStringLiteral("批量修改"));
    setModal(true);

    QLabel* 标签3 = NamedLabel("标签3", QStringLiteral("修改范围："), this);
    单选框1 = new QRadioButton(QStringLiteral("选中记录"), this);
    单选框1->setObjectName(QStringLiteral("单选框1"));
    单选框1->setChecked(true);
    单选框2 = new QRadioButton(QStringLiteral("全部记录"), this);
    单选框2->setObjectName(QStringLiteral("单选框2"));
    QLabel* 标签1 = NamedLabel("标签1", QStringLiteral("选择字段："), this);
    组合框1 = new QComboBox(this);
    组合框1->setObjectName(QStringLiteral("组合框1"));
    标签2 = NamedLabel("标签2", QStringLiteral("修改值："), this);
    修改值组合框 = new QComboBox(this);
    修改值组合框->setObjectName(QStringLiteral("修改值组合框"));
    修改值组合框->setEditable(true);
    修改值组合框->setInsertPolicy(QComboBox::NoInsert);
    日期框1 = new QDateEdit(QDate::currentDate(), this);
    日期框1->setObjectName(QStringLiteral("日期框1"));
    日期框1->setCalendarPopup(true);
    日期框1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    日期框1->hide();
    platform::SetCaption(标签1, 组合框1);
    // Both value inputs answer to the caption; the one shown is its buddy.
    platform::SetCaption(标签2, 日期框1);
    platform::SetCaption(标签2, 修改值组合框);
    const OkCancelRow buttons = MakeOkCancelRow(this);
    确定按钮 = buttons.ok;
    取消按钮 = buttons.cancel;
    进度条1 = new QProgressBar(this);
    进度条1->setObjectName(QStringLiteral("进度条1"));
    进度条1->setRange(0, 1);
    进度条1->setValue(0);

    auto* scope = new QHBoxLayout;
    scope->addWidget(标签3);
    scope->addWidget(单选框1);
    scope->addWidget(单选框2);
    scope->addStretch(1);
    auto* form = new QGridLayout;
    form->addWidget(标签1, 0, 0);
    form->addWidget(组合框1, 0, 1);
    form->addWidget(标签2, 1, 0);
    // The date picker takes the place of the value box for a date field.
    form->addWidget(修改值组合框, 1, 1);
    form->addWidget(日期框1, 1, 1);
    form->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(scope);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    layout->addWidget(进度条1);
    setMinimumWidth(380);

    const int selected = list_ ? int(list_->selectedRowList().size()) : 0;
    单选框1->setText(QStringLiteral("选中记录(") + QString::number(selected) + QLatin1Char(')'));
    组合框1->clear();
    ReadBatchFields(Db(), &fields_);
    for (const BatchField& f : fields_)
        组合框1->addItem(f.title);
    // No field is chosen until the operator picks one.
    组合框1->setCurrentIndex(-1);

    connect(组合框1, &QComboBox::currentIndexChanged, this, &BatchModifyWindow::组合框1_changed);
    connect(确定按钮, &QPushButton::clicked, this, &BatchModifyWindow::确定按钮_clicked);
}

bool BatchModifyWindow::IsDateField(int position)
{
    return position >= 12 && position <= 14;
}

void BatchModifyWindow::组合框1_changed(int position)
{
    if (position < 0 || position >= int(fields_.size()))
        return;
    if (IsDateField(position)) {
        日期框1->show();
        修改值组合框->hide();
        标签2->setBuddy(日期框1);
        return;
    }
    日期框1->hide();
    修改值组合框->show();
    标签2->setBuddy(修改值组合框);
    修改值组合框->clear();
    const QStringList options = ReadFieldOptions(Db(), fields_[size_t(position)].number);
    修改值组合框->addItems(options);
    if (!options.isEmpty())
        修改值组合框->setCurrentIndex(0);
}

void BatchModifyWindow::确定按钮_clicked()
{
    const int position = 组合框1->currentIndex();
    if (position < 0 || position >= int(fields_.size())) {
        platform::MessageBox(QStringLiteral("请先选择要修改的字段!"), kTitle, platform::Icon::Information);
        return;
    }
    if (platform::MessageBox(QStringLiteral("确定进行批量修改吗 ?"), QStringLiteral("询问"), platform::Icon::Information,
                             platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    const QString column = fields_[size_t(position)].column;
    const QString value = 修改值组合框->isVisibleTo(this) ? 修改值组合框->currentText()
                                                          : 日期框1->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (单选框1->isChecked())
        modifySelected(column, value);
    else
        modifyAll(column, value);
}

void BatchModifyWindow::modifySelected(const QString& column, const QString& value)
{
    const QList<int> rows = list_ ? list_->selectedRowList() : QList<int>();
    进度条1->setRange(0, qMax(int(rows.size()), 1));
    进度条1->setValue(0);
    if (rows.isEmpty()) {
        platform::MessageBox(QStringLiteral("没有选择任何记录!"), kTitle);
        return;
    }
    // The ids first: the pending messages processed below must not change
    // which rows are meant.
    QList<qint64> ids;
    for (int row : rows)
        ids.append(list_->rowId(row));
    for (int i = 0; i < ids.size(); ++i) {
        if (!SetFileField(Db(), column, value, ids[i])) {
            platform::MessageBox(QStringLiteral("修改失败!"), kTitle);
            return;
        }
        platform::ProcessPendingMessages();
        进度条1->setValue(i + 1);
    }
    platform::MessageBox(QStringLiteral("成功修改了 ") + QString::number(ids.size()) + QStringLiteral(" 条文件记录!"),
                         kTitle, platform::Icon::Information);
}

void BatchModifyWindow::modifyAll(const QString& column, const QString& value)
{
    bool done = false;
    {
        platform::WaitCursor wait;
        done = SetFieldOfAllFiles(Db(), column, value);
    }
    if (!done) {
        platform::MessageBox(QStringLiteral("修改失败!"), kTitle);
        return;
    }
    platform::MessageBox(QStringLiteral("修改全部完成!"), kTitle, platform::Icon::Information);
    accept();
}

}  // namespace mx
