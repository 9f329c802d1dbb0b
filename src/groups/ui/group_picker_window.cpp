#include "groups/ui/group_picker_window.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "groups/group_password.h"
#include "groups/group_store.h"
#include "groups/ui/group_password_gate.h"
#include "groups/ui/group_tree.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/tree_box.h"

#include <QLineEdit>
#include <QPointer>

namespace mx {

namespace {

const QString kChoose = QStringLiteral("选择");
const QString kRegroup = QStringLiteral("调整");
const QString kTitle = QStringLiteral("提示");

}  // namespace

GroupPickerWindow::GroupPickerWindow(Workspace& workspace, QWidget* parent) : QDialog(parent), workspace_(workspace)
{
    setObjectName(QStringLiteral("GroupPickerWindow"));
    setWindowTitle(QStringLiteral("双击选择分组"));
    resize(260, 360);
    树型框1 = new platform::TreeBox(this);
    树型框1->setObjectName(QStringLiteral("树型框1"));
    树型框1->setAccessibleName(windowTitle());
    树型框1->setGeometry(rect());
    树型框1->SetWillExpand([this](int node) { return MayExpandGroup(树型框1, node); });
    connect(树型框1, &platform::TreeBox::nodeDoubleClicked, this, &GroupPickerWindow::NodeDoubleClicked);
    // A fresh copy: every protected group starts closed, whatever the main tree shows.
    LoadGroupTree(树型框1, QStringLiteral("wjfz"));
}

void GroupPickerWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    树型框1->setGeometry(0, 0, width(), height());
}

bool GroupPickerWindow::MayClose()
{
    const int node = 树型框1->Selected();
    if (PermissionCheck(QStringLiteral("权限管理")) || !IsClosedGroup(树型框1, node))
        return true;
    platform::MessageBox(QStringLiteral("你选择了加密分组，但该分组并未打开！ 双击打开或选择其他未加密分组。"), kTitle,
                         platform::Icon::Information);
    return false;
}

void GroupPickerWindow::done(int result)
{
    // Every way out (the close box, Esc, a choice made) asks first.
    if (!MayClose())
        return;
    QDialog::done(result);
}

void GroupPickerWindow::NodeDoubleClicked(int node)
{
    if (node < 0)
        return;
    QPointer<GroupPickerWindow> alive(this);
    if (IsClosedGroup(树型框1, node)) {
        QString stored;
        if (!ReadGroupPassword(Db(), 树型框1->Value(node), &stored))
            return;  // the password cannot be checked: the group stays shut
        if (!stored.isEmpty() && !GroupPasswordGate(树型框1, node, stored))
            return;
        if (!alive)
            return;
    }
    const WorkspaceHooks& hooks = workspace_.hooks;
    if (hooks.mediaPlayerOpen && hooks.mediaPlayerOpen()) {
        const QString path = SelectedGroupPath(树型框1);
        if (path.isEmpty())
            return;
        if (platform::MessageBox(QStringLiteral("系统自动搜索 ") + path
                                     + QStringLiteral(" 里的媒体文件, 根据文件数量可能花费一些时间, 是否继续 ?"),
                                 kTitle, platform::Icon::Question, platform::Buttons::YesNo)
                == platform::AnswerYes
            && hooks.mediaSearch)
            hooks.mediaSearch(path);
        return;
    }
    if (树型框1->Selected() <= 0)
        return;
    // No group ever has the empty path; an empty one (a node beyond the
    // main tree's last) is no choice.
    const QString path = SelectedGroupPath(树型框1);
    if (path.isEmpty())
        return;
    if (mode_ == kChoose)
        chooseInto(path);
    else if (mode_ == kRegroup)
        regroupSelectedFiles(path);
}

void GroupPickerWindow::chooseInto(const QString& path)
{
    mode_.clear();
    QLineEdit* box = target_;
    if (!box && workspace_.recordPanel)
        box = workspace_.recordPanel->findChild<QLineEdit*>(QStringLiteral("分组编辑框"));
    if (box)
        box->setText(path);
    accept();
}

void GroupPickerWindow::regroupSelectedFiles(const QString& path)
{
    mode_.clear();
    if (RegroupSelectedFiles(workspace_, path))
        accept();
}

bool RegroupSelectedFiles(Workspace& workspace, const QString& path)
{
    FileListPane* list = workspace.fileList;
    if (!list)
        return false;
    const QList<int> rows = list->selectedRowList();
    if (platform::MessageBox(QStringLiteral("当前选择文件数：") + QString::number(rows.size())
                                 + QStringLiteral("，确定调整这些文件到新分组【") + path + QStringLiteral("】吗？"),
                             kTitle, platform::Icon::Question, platform::Buttons::YesNo)
        != platform::AnswerYes)
        return false;
    // The ids first: nothing below may change which rows are meant. The rows
    // are handled from the last to the first.
    QList<qint64> ids;
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        ids.append(list->rowId(*row));
    for (qint64 id : ids) {
        // The log names the file and the group it really came from (the
        // list may show a search result spanning many groups).
        QString name;
        QString former;
        const bool read = ReadFileNameAndGroup(Db(), id, &name, &former);
        if (!read || !MoveFileToGroup(Db(), id, path)) {
            platform::MessageBox(QStringLiteral("调整失败!"), kTitle, platform::Icon::Error);
            return false;
        }
        LogWriter(QStringLiteral("修改文件：调整分组") + name + QStringLiteral("，原分组:") + former
                  + QStringLiteral(" 到 新分组:") + path);
    }
    // Shown again by the list's own condition: every file would bring in the
    // files of protected groups, which the root refuses to list.
    ReloadFileList(list);
    ShowFileCounts(workspace);
    platform::MessageBox(QStringLiteral("调整完成!"), QStringLiteral("OK"), platform::Icon::Information);
    return true;
}

void PickGroupForPanel(Workspace& workspace, RecordPanel* panel)
{
    QWidget* owner = panel ? panel->window() : nullptr;
    GroupPickerWindow picker(workspace, owner);
    picker.SetPickerMode(QStringLiteral("选择"));
    if (panel)
        picker.SetTargetBox(panel->findChild<QLineEdit*>(QStringLiteral("分组编辑框")));
    picker.exec();
}

}  // namespace mx
