/*
 * Asks for a name and a scope, then stores the search window's two condition lists, encoded, as
 * one record. The constructor builds the units and, in replace mode, reads the picker's selected
 * row once and fills in its name and scope. 确定按钮_clicked does the checking and the writing: it
 * updates that row or inserts a new one, and a failed write leaves the window open for another
 * try. The search window and the picker are held by QPointer, so each is tested for null before it
 * is used.
 */
#include "search/ui/save_condition_window.h"

#include "common/session.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"
#include "search/search_store.h"
#include "search/stored_condition.h"
#include "search/ui/condition_picker_window.h"
#include "search/ui/search_window.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mx {

SaveConditionWindow::SaveConditionWindow(SearchWindow* search, ConditionPickerWindow* picker, QWidget* parent)
    : QDialog(parent), search_(search), picker_(picker)
{
    setObjectName(QStringLiteral("SaveConditionWindow"));
    setWindowTitle(QStringLiteral("保存条件"));
    setModal(true);
    setFixedSize(300, 160);
    标签1 = new QLabel(QStringLiteral("请输入要保存的条件名称："), this);
    标签1->setObjectName(QStringLiteral("标签1"));
    标签1->setGeometry(12, 10, 276, 18);
    编辑框1 = new QLineEdit(this);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    编辑框1->setGeometry(12, 32, 276, 24);
    platform::SetCaption(标签1, 编辑框1);
    单选框1 = new QRadioButton(QStringLiteral("仅自己使用"), this);
    单选框1->setObjectName(QStringLiteral("单选框1"));
    单选框1->setGeometry(12, 64, 130, 22);
    单选框1->setChecked(true);
    单选框2 = new QRadioButton(QStringLiteral("其他用户也能使用"), this);
    单选框2->setObjectName(QStringLiteral("单选框2"));
    单选框2->setGeometry(148, 64, 140, 22);
    分组框1 = new QGroupBox(this);
    分组框1->setObjectName(QStringLiteral("分组框1"));
    分组框1->setGeometry(12, 94, 276, 2);
    确定按钮 = new QPushButton(QStringLiteral("确定"), this);
    确定按钮->setObjectName(QStringLiteral("确定按钮"));
    确定按钮->setGeometry(108, 114, 84, 30);
    // QLineEdit lets Enter travel on to the dialog after returnPressed, and the dialog would then
    // click an autoDefault button. With both buttons set to false, Enter in 编辑框1 runs 确定按钮_clicked
    // just once.
    确定按钮->setAutoDefault(false);
    取消按钮 = new QPushButton(QStringLiteral("取消"), this);
    取消按钮->setObjectName(QStringLiteral("取消按钮"));
    取消按钮->setGeometry(204, 114, 84, 30);
    取消按钮->setAutoDefault(false);
    connect(编辑框1, &QLineEdit::returnPressed, this, &SaveConditionWindow::确定按钮_clicked);
    connect(确定按钮, &QPushButton::clicked, this, &SaveConditionWindow::确定按钮_clicked);
    connect(取消按钮, &QPushButton::clicked, this, &QDialog::reject);

    // If the stored head can't be read, the name stays empty and 仅自己使用 stays ticked. rowId_ is
    // kept as the row that UpdateCondition replaces later.
    if (replaceMode() && search_) {
        rowId_ = picker_->selectedRowId();
        QString syr;
        QString mc;
        if (ReadConditionHead(search_->database(), rowId_, &syr, &mc)) {
            (syr == SharedConditionUser() ? 单选框2 : 单选框1)->setChecked(true);
            编辑框1->setText(mc);
            编辑框1->selectAll();
        }
    }
    编辑框1->setFocus();
}

void SaveConditionWindow::确定按钮_clicked()
{
    // 1. A name of spaces alone (half or full width) is no name.
    QString bare = 编辑框1->text();
    // The spaces go from a copy made for this test: a name of two spaces is refused, while " 合同 "
    // passes and is stored with its spaces, since name is read from the box again.
    bare.remove(QLatin1Char(' '));
    bare.remove(QChar(0x3000));
    if (bare.isEmpty()) {
        platform::MessageBox(QStringLiteral("名称不能为空!"), QStringLiteral("提示"), platform::Icon::Warning);
        编辑框1->setFocus();
        return;
    }
    if (!search_) {
        reject();
        return;
    }
    // 2. and 3.
    const QString& me = session().OperatorName;
    // Radio buttons under one parent exclude each other, so 单选框1 alone tells the scope.
    const bool shared = !单选框1->isChecked();
    const QString name = 编辑框1->text();
    // The first value depends on the scope; the second is the present operator in both cases, so a
    // shared condition still carries him.
    const ConditionRecord record{shared ? SharedConditionUser() : me, me, name,
                                 EncodeConditionLines(search_->conditionLines()),
                                 EncodeConditionLines(search_->conditionFragments())};
    DocumentDatabase& db = search_->database();
    // 4. Replace mode: the picker's row follows.
    if (replaceMode()) {
        if (!UpdateCondition(db, rowId_, record)) {
            platform::MessageBox(QStringLiteral("加入失败！"), QStringLiteral("提示"), platform::Icon::Warning);
            return;
        }
        if (picker_)
            picker_->UpdateSelectedRow(name, shared ? QStringLiteral("公共") : me);
        accept();
        return;
    }
    // 5. New mode.
    if (!InsertCondition(db, record)) {
        platform::MessageBox(QStringLiteral("加入失败！"), QStringLiteral("提示"), platform::Icon::Warning);
        return;
    }
    platform::MessageBox(QStringLiteral("保存成功！"), QStringLiteral("提示"), platform::Icon::Information);
    accept();
}

}  // namespace mx
