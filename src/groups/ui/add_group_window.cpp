/*
 * One dialog serves two tasks: adding a group below the selected node and renaming the selected
 * group. The constructor sets the captions and, for a rename, splits the group's path into parent
 * and name. The confirm handler validates the name, refuses one already used by a sibling and
 * passes it to addGroup or renameGroup. Files refer to groups by path, so a rename changes the
 * file rows and the group table in one transaction, and the node's text goes back if that fails.
 * The selection is read again at each step, so it must not change while the dialog is open.
 */
#include "groups/ui/add_group_window.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "db/document_database.h"
#include "groups/group_store.h"
#include "groups/ui/group_edit.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/window_parts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tree_box.h"
#include "platform/ui/ui_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mx {

namespace {

// A mode other than this text is handled as a rename.
const QString kAdd = QStringLiteral("增加");
const QString kTitle = QStringLiteral("提示");

}  // namespace

AddGroupWindow::AddGroupWindow(platform::TreeBox* tree, const QString& mode, QWidget* parent)
    : QDialog(parent), tree_(tree), mode_(mode)
{
    setObjectName(QStringLiteral("AddGroupWindow"));
    setModal(true);
    标签1 = NamedLabel("标签1", QStringLiteral("新增分组："), this);
    编辑框1 = new QLineEdit(this);
    编辑框1->setObjectName(QStringLiteral("编辑框1"));
    const OkCancelRow buttons = MakeOkCancelRow(this);
    确定按钮 = buttons.ok;
    取消按钮 = buttons.cancel;

    auto* row = new QHBoxLayout;
    row->addWidget(标签1);
    row->addWidget(编辑框1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons.row);
    setMinimumWidth(320);

    connect(确定按钮, &QPushButton::clicked, this, &AddGroupWindow::确定按钮_clicked);

    if (mode_ == kAdd) {
        setWindowTitle(QStringLiteral("增加分组"));
        标签1->setText(QStringLiteral("增加分组"));
    } else {
        setWindowTitle(QStringLiteral("修改分组"));
        标签1->setText(QStringLiteral("修改分组"));
        OldGroupPath = SelectedGroupPath(tree_);
        // 人事/2020 has its last slash at 2, giving the prefix "人事/" and the name "2020". A
        // top-level group has no slash: -1 gives an empty prefix, and mid(0) takes the whole path
        // as the name.
        const int slash = OldGroupPath.lastIndexOf(QLatin1Char('/'));
        ParentPathPrefix = slash < 0 ? QString() : OldGroupPath.left(slash + 1);
        编辑框1->setText(OldGroupPath.mid(slash + 1));
    }
    // Named by the caption the mode gave it.
    platform::SetCaption(标签1, 编辑框1);
    编辑框1->setFocus();
}

void AddGroupWindow::确定按钮_clicked()
{
    const QString name = 编辑框1->text();
    if (name.isEmpty()) {
        platform::MessageBox(QStringLiteral("分组名不能为空!"), kTitle);
        return;
    }
    if (HasControlCharacter(name)) {
        platform::MessageBox(QStringLiteral("分组名不能包含控制字符，请重新输入!"), kTitle, platform::Icon::Warning);
        return;
    }
    // "/" separates the levels of a path, so a name containing it would look like a group and its
    // sub-group.
    if (!IsValidGroupName(name)) {
        platform::MessageBox(QStringLiteral("分组名不能包含字符 \"/\"，请重新输入!"), kTitle, platform::Icon::Warning);
        return;
    }
    if (tree_->Selected() < 0)
        return;
    if (siblingNamed(name)) {
        platform::MessageBox(QStringLiteral("分组名已存在，请重新输入!"), kTitle, platform::Icon::Warning);
        return;
    }
    if (mode_ == kAdd)
        addGroup(name);
    else
        renameGroup(name);
}

// Two groups of one name under one parent would share one path, and with
// it their files.
bool AddGroupWindow::siblingNamed(const QString& name) const
{
    const int selected = tree_->Selected();
    // A new group is compared with the children of the selected node, a renamed one with the
    // children of its parent.
    const int parent = mode_ == kAdd ? selected : tree_->Parent(selected);
    for (int i = 0; i < tree_->Count(); ++i) {
        // Skipping the selected node lets a group keep its own name in a rename.
        if (i != selected && tree_->Parent(i) == parent && tree_->Text(i) == name)
            return true;
    }
    return false;
}

void AddGroupWindow::addGroup(const QString& name)
{
    const int parent = tree_->Selected();
    {
        platform::WaitCursor wait;
        // An empty table gives 0, so the first node gets 1; with a largest id of 7 the new node
        // gets 8. A negative result means the query failed, and the tree is left unchanged.
        const qint64 largest = LargestGroupId(Db());
        if (largest < 0) {
            platform::MessageBox(QStringLiteral("保存失败!"), kTitle);
            return;
        }
        const int node = tree_->AddNode(parent, name, GroupImage, OpenGroupImage, largest + 1);
        // The count first, so that the selection below already sees the new
        // node as a group.
        session().TreeLastItem = tree_->Count() - 1;
        tree_->Expand(parent);
        tree_->SetSelected(node);
        tree_->setFocus();
        SaveGroupTree(tree_);
    }
    accept();
}

void AddGroupWindow::renameGroup(const QString& name)
{
    const int node = tree_->Selected();
    // Node 0 is the root, which has no path and cannot be renamed here.
    if (node < 1 || node > session().TreeLastItem || OldGroupPath.isEmpty())
        return;
    const QString newPath = ParentPathPrefix + name;
    {
        platform::WaitCursor wait;
        // The files' paths and the group table change in one transaction:
        // a kill or a failure leaves both as they were, or both renamed.
        DocumentDatabase& db = Db();
        // The transaction is opened first so that MoveGroupFiles joins it and leaves the commit to
        // this method. When MoveGroupFiles fails it has already rolled back, hence the
        // InTransaction test before doing so here.
        if (!db.BeginWriteTrans() || !MoveGroupFiles(db, OldGroupPath, newPath)) {
            if (db.InTransaction())
                db.RollbackTrans();
            platform::MessageBox(QStringLiteral("批量调整失败!"), kTitle, platform::Icon::Error);
            return;
        }
        // SaveGroupTree is given only the tree, so the node must carry the new name before the
        // save. The old name is kept to put back on failure.
        const QString oldName = tree_->Text(node);
        tree_->SetText(node, name);
        if (!SaveGroupTree(tree_)) {
            // Rolled back as a whole (the rewrite has said so): the files
            // stay under the old name, and the tree shows it again.
            if (db.InTransaction())
                db.RollbackTrans();
            tree_->SetText(node, oldName);
            return;
        }
        // Until this commit neither the file paths nor the group table is final. If it fails, the
        // old name is put back and the tree is loaded again from wjfz.
        if (!db.CommitTrans()) {
            db.RollbackTrans();
            tree_->SetText(node, oldName);
            LoadGroupTree(tree_, QStringLiteral("wjfz"));
            platform::MessageBox(QStringLiteral("批量调整失败!"), kTitle, platform::Icon::Error);
            return;
        }
    }
    platform::MessageBox(QStringLiteral("批量调整完成! 原分组: ") + OldGroupPath + QStringLiteral(" 新分组: ") + newPath,
                         QStringLiteral("OK"), platform::Icon::Information);
    // Reached only after the commit, so the log holds no rename that was rolled back.
    LogWriter(QStringLiteral("修改文件：批量调整分组，原分组: ") + OldGroupPath + QStringLiteral(" 新分组: ") + newPath);
    accept();
}

}  // namespace mx
