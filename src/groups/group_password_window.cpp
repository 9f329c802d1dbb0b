/*
 * Changes or removes the password of one group of the tree. The constructor takes the node's value
 * as the group's key and reads the stored password and the name with it. The confirm handler
 * checks the old password against that stored form, asks for confirmation, stores the new form
 * under the same key and then changes the node's icons. GroupOldPassword carries the stored form
 * from one to the other.
 */
#include "groups/group_password_window.h"

#include "common/permission.h"
#include "groups/group_password.h"
#include "groups/group_store.h"
#include "groups/group_tree.h"
#include "platform/dialogs.h"
#include "platform/tree_box.h"
#include "platform/ui_helpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

// The tree is dereferenced in the initialiser list, so it must not be null. The key is read once
// here, while node_ is used later to reach the icons, so the node must keep its index while the
// window is open.
GroupPasswordWindow::GroupPasswordWindow(platform::TreeBox* tree, int node, QWidget* parent)
    : QDialog(parent), tree_(tree), node_(node), value_(tree->Value(node))
{
    setObjectName(QStringLiteral("GroupPasswordWindow"));
    setWindowTitle(QStringLiteral("设置分组密码"));
    setModal(true);

    auto* 标签3 = new QLabel(QStringLiteral("当前分组名："), this);
    标签3->setObjectName(QStringLiteral("标签3"));
    分组名编辑框 = new QLineEdit(this);
    分组名编辑框->setObjectName(QStringLiteral("分组名编辑框"));
    分组名编辑框->setReadOnly(true);
    auto* 标签1 = new QLabel(QStringLiteral("输入旧密码："), this);
    标签1->setObjectName(QStringLiteral("标签1"));
    编辑框1 = new QLineEdit(this);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    编辑框1->setEchoMode(QLineEdit::Password);
    auto* 标签2 = new QLabel(QStringLiteral("输入新密码："), this);
    标签2->setObjectName(QStringLiteral("标签2"));
    编辑框2 = new QLineEdit(this);
    编辑框2->setObjectName(QStringLiteral("编辑框2"));
    编辑框2->setEchoMode(QLineEdit::Password);
    platform::SetCaption(标签3, 分组名编辑框);
    platform::SetCaption(标签1, 编辑框1);
    platform::SetCaption(标签2, 编辑框2);

    确定按钮 = new QPushButton(QStringLiteral("确定"), this);
    确定按钮->setObjectName(QStringLiteral("确定按钮"));
    确定按钮->setDefault(true);
    取消按钮 = new QPushButton(QStringLiteral("取消"), this);
    取消按钮->setObjectName(QStringLiteral("取消按钮"));
    // Without this, Cancel would become the default button when focused, and Enter would no longer
    // confirm.
    取消按钮->setAutoDefault(false);

    auto* form = new QGridLayout;
    form->addWidget(标签3, 0, 0);
    form->addWidget(分组名编辑框, 0, 1);
    form->addWidget(标签1, 1, 0);
    form->addWidget(编辑框1, 1, 1);
    form->addWidget(标签2, 2, 0);
    form->addWidget(编辑框2, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(确定按钮);
    buttons->addWidget(取消按钮);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(320);

    connect(确定按钮, &QPushButton::clicked, this, &GroupPasswordWindow::确定按钮_clicked);
    connect(取消按钮, &QPushButton::clicked, this, &QDialog::reject);

    QString name;
    loaded_ = ReadGroupPasswordAndName(value_, &GroupOldPassword, &name);
    分组名编辑框->setText(name);
    编辑框1->setFocus();
}

void GroupPasswordWindow::确定按钮_clicked()
{
    const QString title = QStringLiteral("提示");
    // The permission is consulted only when the old password does not match, so a holder of 权限管理
    // can replace a password without knowing it. For a group with no password the old-password box
    // must be left empty to match.
    if (!GroupPasswordMatches(编辑框1->text(), GroupOldPassword) && !PermissionCheck(QStringLiteral("权限管理"))) {
        platform::MessageBox(QStringLiteral("旧密码不对!"), title, platform::Icon::Information);
        return;
    }
    if (platform::MessageBox(QStringLiteral("确定修改分组密码吗 ?"), title, platform::Icon::Question,
                             platform::Buttons::YesNo)
        != platform::AnswerYes)
        return;
    // The plain text is kept beside its stored form because an empty form alone is ambiguous. Text
    // "" with an empty form removes the password, while a non-empty text with an empty form is a
    // failure.
    const QString entered = 编辑框2->text();
    const QString form = GroupPasswordForm(entered);
    // A digest that could not be made must not be stored as "no password".
    if ((!entered.isEmpty() && form.isEmpty()) || !StoreGroupPassword(value_, form)) {
        platform::MessageBox(QStringLiteral("密码修改失败! "), title);
        return;
    }
    platform::MessageBox(QStringLiteral("密码修改成功!"), title, platform::Icon::Information);
    // The icons change only after the store has succeeded. They matter beyond display:
    // MoveGroupCommand recognises a protected neighbour by LockImage.
    if (entered.isEmpty()) {
        tree_->SetImage(node_, GroupImage);
        tree_->SetSelectedImage(node_, OpenGroupImage);
    } else {
        tree_->SetImage(node_, LockImage);
        tree_->SetSelectedImage(node_, LockImage);
    }
    GroupOldPassword.clear();
    accept();
}

}  // namespace mx
