/*
 * Lists the earlier versions of one file and lets the operator open, export or restore the
 * selected one. Each row carries just the version's id, and every action reads the version again
 * through chosen() before using it. Each action checks its permission first, then the selection,
 * and writes to the log after its work is done. A successful restore sets a flag, which
 * OpenFileVersions reads once the dialog has closed to decide whether the main window must be
 * refreshed.
 */
#include "recycle/ui/file_versions_window.h"

#include "common/date_text.h"
#include "common/session.h"
#include "common/size_text.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/ui/file_contents.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/shell.h"
#include "platform/ui/ui_helpers.h"
#include "recycle/recycle_service.h"
#include "recycle/recycle_settings.h"

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

// Number, file name and version name, so a log line still identifies the version after the file is
// renamed or the version is dropped.
QString logName(const FileVersion& v)
{
    return v.fields.bh + QStringLiteral("，") + StoredFileName(v.fields.mc, v.fields.lx) + QStringLiteral("，")
           + v.Name();
}

}  // namespace

FileVersionsWindow::FileVersionsWindow(DocumentDatabase& db, qint64 fileId, QWidget* parent)
    : QDialog(parent), db_(db), fileId_(fileId)
{
    setObjectName(QStringLiteral("FileVersionsWindow"));
    setWindowTitle(QStringLiteral("历史版本"));
    setModal(true);

    auto* caption = new QLabel(QStringLiteral("历史版本:"), this);
    caption->setObjectName(QStringLiteral("标签1"));
    版本列表框 = new QTreeWidget(this);
    版本列表框->setObjectName(QStringLiteral("版本列表框"));
    版本列表框->setRootIsDecorated(false);
    版本列表框->setHeaderLabels({QStringLiteral("版本"), QStringLiteral("文件名称"), QStringLiteral("文件大小"),
                                QStringLiteral("修改人"), QStringLiteral("修改时间"), QStringLiteral("替换人"),
                                QStringLiteral("替换时间")});
    // Ties the label to the list, so it must come after both have been created.
    platform::SetCaption(caption, 版本列表框);
    打开按钮 = new QPushButton(QStringLiteral("打开"), this);
    打开按钮->setObjectName(QStringLiteral("打开按钮"));
    另存按钮 = new QPushButton(QStringLiteral("另存为..."), this);
    另存按钮->setObjectName(QStringLiteral("另存按钮"));
    恢复按钮 = new QPushButton(QStringLiteral("恢复为当前版本"), this);
    恢复按钮->setObjectName(QStringLiteral("恢复按钮"));
    关闭按钮 = new QPushButton(QStringLiteral("关闭"), this);
    关闭按钮->setObjectName(QStringLiteral("关闭按钮"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(打开按钮);
    buttons->addWidget(另存按钮);
    buttons->addWidget(恢复按钮);
    buttons->addWidget(关闭按钮);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(版本列表框, 1);
    layout->addLayout(buttons);
    resize(720, 360);

    connect(打开按钮, &QPushButton::clicked, this, &FileVersionsWindow::打开按钮_clicked);
    connect(另存按钮, &QPushButton::clicked, this, &FileVersionsWindow::另存按钮_clicked);
    connect(恢复按钮, &QPushButton::clicked, this, &FileVersionsWindow::恢复按钮_clicked);
    // Activating a row, by double click or Enter depending on the platform, takes the same path as
    // the open button, permission check included. The signal's item and column are ignored,
    // because chosen() asks the list for its current item.
    connect(版本列表框, &QTreeWidget::itemActivated, this, &FileVersionsWindow::打开按钮_clicked);
    connect(关闭按钮, &QPushButton::clicked, this, &QDialog::reject);
    fill();
}

// Rebuilds the whole list from the database. It runs at construction, after a restore attempt and
// when a selected version can no longer be read, so the rows match what is stored.
void FileVersionsWindow::fill()
{
    版本列表框->clear();
    std::vector<FileVersion> versions;
    // After a failed read the function carries on with whatever was read, usually leaving an empty
    // list instead of the old rows, which might no longer be true.
    if (!ReadVersions(db_, fileId_, &versions))
        MessageBox(QStringLiteral("读取历史版本失败!"), QStringLiteral("提示"), Icon::Error);
    for (const FileVersion& v : versions) {
        auto* item = new QTreeWidgetItem(版本列表框, {v.Name(), StoredFileName(v.fields.mc, v.fields.lx), SizeText(v.dxsz),
                                                     v.xgr, v.xgsj, v.bbr, v.bbsj});
        // The id sits in the first column's user data; chosen() has to read it from the same
        // column and role.
        item->setData(0, Qt::UserRole, v.id);
    }
    版本列表框->header()->resizeSections(QHeaderView::ResizeToContents);
    // Makes the first row current so the buttons have a target at once. In an empty list nothing
    // is current, and chosen() then reports that no record is selected.
    if (版本列表框->topLevelItemCount() > 0)
        版本列表框->setCurrentItem(版本列表框->topLevelItem(0));
}

// Gives the handlers the current version, read afresh. It shows its own message on failure, so
// they simply return when it says false.
bool FileVersionsWindow::chosen(FileVersion* version)
{
    QTreeWidgetItem* item = 版本列表框->currentItem();
    if (!item) {
        MessageBox(QStringLiteral("没有选中记录!"), QStringLiteral("提示"), Icon::Information);
        return false;
    }
    if (!ReadVersion(db_, item->data(0, Qt::UserRole).toLongLong(), version)) {
        MessageBox(QStringLiteral("读取历史版本失败!"), QStringLiteral("提示"), Icon::Error);
        // The row is probably out of date, for example when another workstation's change has
        // dropped that version, so the list is read again.
        fill();
        return false;
    }
    return true;
}

void FileVersionsWindow::打开按钮_clicked()
{
    FileVersion v;
    // The order matters: without the permission the operator gets no message about the selection
    // and nothing is read.
    if (!RequirePermission(QStringLiteral("打开文件"), this) || !chosen(&v))
        return;
    // A copy of its own for each version, read-only: an edit of it changes nothing stored.
    const QString folder =
        MakeWorkingFolder(session().OperatorName, v.fields.bh + QStringLiteral("-v") + QString::number(v.number));
    // The folder and name are joined with no separator, so the folder's text has to end with one.
    // An empty folder means it could not be made, and the empty copy path leads to the error
    // message below.
    const QString copy = folder.isEmpty() ? QString() : folder + SafeFileName(StoredFileName(v.fields.mc, v.fields.lx));
    if (!copy.isEmpty() && QFile::exists(copy)) {
        // An earlier opening left this copy read-only. Write permission is given back first,
        // because Windows does not delete a read-only file.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(copy);
    }
    if (copy.isEmpty() || !SaveVersionContents(db_, v, copy)) {
        MessageBox(QStringLiteral("下载文件失败! 错误代码: 01"), QStringLiteral("失败"), Icon::Error);
        return;
    }
    // Set after the contents are written, since a read-only file could not be filled, and before
    // the program opens it, so that it starts with a read-only file.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    platform::OpenWithAssociatedProgram(copy);
    LogWriter(QStringLiteral("阅览历史版本：") + logName(v));
}

void FileVersionsWindow::另存按钮_clicked()
{
    FileVersion v;
    if (!RequirePermission(QStringLiteral("文件另存"), this) || !chosen(&v))
        return;
    const QString lx = v.fields.lx;
    // For type "pdf" this gives "PDF文件 (*.pdf)"; a version without a type gets no filter.
    const QString filter = lx.isEmpty() ? QString() : lx.toUpper() + QStringLiteral("文件 (*.") + lx + QLatin1Char(')');
    const QString target = platform::GetSaveFileName(this, QStringLiteral("请选择保存位置"),
                                                     StoredFileName(v.fields.mc, lx), filter);
    // Cancelling the dialog ends here without a message or a log entry.
    if (target.isEmpty())
        return;
    if (!SaveVersionContents(db_, v, target)) {
        MessageBox(QStringLiteral("另存失败!"), QStringLiteral("提示"), Icon::Error);
        return;
    }
    MessageBox(target + QStringLiteral(" 另存成功 !"), QStringLiteral("提示"), Icon::Information);
    LogWriter(QStringLiteral("导出历史版本：") + logName(v));
}

void FileVersionsWindow::恢复按钮_clicked()
{
    FileVersion v;
    if (!RequirePermission(QStringLiteral("修改"), this) || !chosen(&v))
        return;
    if (MessageBox(QStringLiteral("确定将 %1 恢复为当前版本吗 ? 当前版本将保存为历史版本。").arg(v.Name()),
                   QStringLiteral("提示"), Icon::Question, Buttons::YesNo)
        != platform::AnswerYes)
        return;
    Session& s = session();
    // The service shows no windows of its own; questions that come up while placing the contents
    // are asked through this object, above this dialog.
    ContentPromptsUi prompts(this);
    // The version limit is read at this moment, so a setting changed while the dialog was open
    // already counts.
    const VersionRestore done = RestoreVersionAsCurrent(db_, v, s.OperatorName, NowStamp(), s.SizeLimitMB,
                                                        ReadRecycleSettings(db_).versionLimit, prompts);
    switch (done.result) {
    case UpdateResult::Stored:
        // Set only here, so a failed or refused restore does not make the main window reload.
        restored_ = true;
        LogWriter(QStringLiteral("恢复历史版本：") + logName(v));
        // Refilled before the message, so the list behind it already shows the outcome of the
        // restore.
        fill();
        MessageBox(QStringLiteral("已将 %1 恢复为当前版本").arg(v.Name()), QStringLiteral("提示"), Icon::Information);
        return;
    case UpdateResult::ChangedMeanwhile:
        MessageBox(QStringLiteral("文件已被其他工作站修改，未恢复 %1!").arg(v.Name()), QStringLiteral("提示"), Icon::Error);
        break;
    case UpdateResult::DeletedMeanwhile:
        // This message names the version, so it is shown in place of the reason in done.why.
        MessageBox(QStringLiteral("文件已不存在，未恢复 %1!").arg(v.Name()), QStringLiteral("提示"), Icon::Error);
        break;
    case UpdateResult::Failed:
        // A notice of the content routines has been shown already when why is empty.
        if (!done.why.isEmpty())
            MessageBox(done.why, QStringLiteral("提示"), Icon::Error);
        else
            MessageBox(QStringLiteral("恢复 %1 失败!").arg(v.Name()), QStringLiteral("提示"), Icon::Error);
        break;
    }
    // Reached by the results other than Stored. They may mean the file was changed or deleted
    // elsewhere, so the list is read again here too.
    fill();
}

void OpenFileVersions(Workspace& workspace, qint64 id)
{
    Session& s = session();
    // Without an open archive or a real row id there is nothing to show, and the call ends
    // silently.
    if (!s.db || id <= 0)
        return;
    FileVersionsWindow window(*s.db, id, workspace.window);
    window.exec();
    if (!window.restoredAny())
        return;
    // The panel showed the contents that are a version now.
    if (workspace.recordPanel)
        workspace.recordPanel->ClearRecordPanel();
    // A restore can change the name, type and size, so the list and the counts are both brought up
    // to date.
    ReloadFileList(workspace.fileList);
    ShowFileCounts(workspace);
}

void OpenVersionsOfCurrentRow(Workspace& workspace)
{
    FileListPane* list = workspace.fileList;
    // A missing list pane is treated like no current row, and both lead to the same message.
    const int row = list ? list->currentRow() : -1;
    if (row < 0) {
        MessageBox(QStringLiteral("没有选中记录!"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    OpenFileVersions(workspace, list->rowId(row));
}

}  // namespace mx
