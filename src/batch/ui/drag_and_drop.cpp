#include "batch/ui/drag_and_drop.h"

#include "batch/batch_export.h"
#include "batch/ui/batch_import_window.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "files/file_contents_paths.h"
#include "files/ui/file_list_pane.h"
#include "groups/group_store.h"
#include "groups/ui/group_edit.h"
#include "groups/ui/group_picker_window.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/file_copy.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_drops.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

const QString kTitle = QStringLiteral("提示");

// The files directly in folder, by name.
QStringList FilesIn(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        files.append(info.absoluteFilePath());
    return files;
}

// The folders directly in folder, by name.
QStringList FoldersIn(const QString& folder)
{
    QStringList folders;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name))
        folders.append(info.absoluteFilePath());
    return folders;
}

// Every file below folder, folder by folder.
QStringList FilesBelow(const QString& folder)
{
    QStringList files = FilesIn(folder);
    for (const QString& sub : FoldersIn(folder))
        files += FilesBelow(sub);
    return files;
}

// The groups a dropped folder becomes, parents first: the group path below
// the target group and the files that go into it.
struct FolderGroup {
    QString path;
    QStringList files;
};

void CollectFolderGroups(const QString& folder, const QString& path, std::vector<FolderGroup>* groups)
{
    groups->push_back({path, FilesIn(folder)});
    for (const QString& sub : FoldersIn(folder))
        CollectFolderGroups(sub, path + QLatin1Char('/') + QFileInfo(sub).fileName(), groups);
}

// The node of the group path, -1 when the tree has none.
int NodeOfPath(const platform::TreeBox* tree, const QString& path)
{
    for (int i = 1; i <= session().TreeLastItem; ++i) {
        if (NodePath(tree, i) == path)
            return i;
    }
    return -1;
}

// Makes every group of the paths that the tree lacks (parents come first)
// and stores the tree once. False, with the message shown, when a folder's
// name cannot be a group's name or the tree cannot be stored.
bool MakeGroups(GroupTreePane* tree, const std::vector<FolderGroup>& groups)
{
    for (const FolderGroup& group : groups) {
        const QString name = group.path.section(QLatin1Char('/'), -1);
        if (name.isEmpty() || HasControlCharacter(name) || !IsValidGroupName(name)) {
            MessageBox(QStringLiteral("文件夹名 ") + name + QStringLiteral(" 不能作为分组名，没有导入任何文件。"), kTitle,
                       Icon::Warning);
            return false;
        }
    }
    qint64 largest = LargestGroupId(Db());
    if (largest < 0) {
        MessageBox(QStringLiteral("保存失败!"), kTitle);
        return false;
    }
    bool added = false;
    for (const FolderGroup& group : groups) {
        if (NodeOfPath(tree, group.path) >= 0)
            continue;
        const int parent = NodeOfPath(tree, group.path.section(QLatin1Char('/'), 0, -2));
        if (parent < 0)
            return false;
        tree->AddNode(parent, group.path.section(QLatin1Char('/'), -1), GroupImage, OpenGroupImage, ++largest);
        session().TreeLastItem = tree->Count() - 1;
        added = true;
    }
    return !added || tree->SaveGroupTree();
}

void ImportInto(Workspace& workspace, const QStringList& files, const QString& groupPath)
{
    if (files.isEmpty())
        return;
    BatchImportWindow importer(workspace, files, groupPath, workspace.window);
    importer.exec();
}

// Writes the rows into a folder of their own below the operator's private
// temporary folder; the files written, each logged as an export. Rows that
// cannot be written (damaged, their outside copy gone) are left out.
class DragExport : public ExportPrompts {
public:
    void Exporting(int, const ExportRow&, const QString&) override {}
    bool CopyOutside(const QString& source, const QString& target) override
    {
        return platform::CopyFileWithProgress(source, target);
    }
    void Exported(const ExportRow& row) override
    {
        LogWriter(QStringLiteral("导出文件：") + row.bh + QStringLiteral("，") + StoredFileName(row.mc, row.lx));
        written.append(current + QLatin1Char('/') + StoredFileName(row.mc, row.lx));
    }
    void Skipped(const ExportRow&, Skip) override {}
    void Failed(Failure) override {}
    bool KeepRunning() override { return true; }

    QString current;
    QStringList written;
};

QList<QUrl> SaveRowsForDesktop(const QList<qint64>& ids)
{
    QList<QUrl> urls;
    if (!session().db)
        return urls;
    DocumentDatabase& db = *session().db;
    const QString base = platform::TempFolder() + session().OperatorName + QStringLiteral("/拖出/")
                         + QString::number(QDateTime::currentMSecsSinceEpoch());
    DragExport prompts;
    // One folder per row: two rows of the same name stay two files.
    for (qint64 id : ids) {
        ExportRow row;
        if (!ReadExportRow(db, id, &row))
            continue;
        prompts.current = base + QLatin1Char('/') + row.bh;
        if (!QDir().mkpath(prompts.current))
            continue;
        ExportFiles(db, {row}, prompts.current, false, prompts);
    }
    for (const QString& path : prompts.written) {
        if (QFileInfo::exists(path))
            urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

}  // namespace

void ImportDroppedPaths(Workspace& workspace, int node, const QStringList& paths)
{
    GroupTreePane* tree = workspace.groupTree;
    if (!tree || !session().db || !RequirePermission(QStringLiteral("批量导入"), workspace.window))
        return;
    // The group is chosen as a click would choose it (a closed group asks
    // for its password); the files go where 批量导入 of its menu would put them.
    if (tree->Selected() != node)
        tree->SetSelected(node);
    else if (IsClosedGroup(tree, node))
        tree->SelectionSteps(node, platform::TreeBox::SelectionCause::Mouse);
    tree->PrepareTreeMenu();
    const QAction* entry = workspace.menuAction(QStringLiteral("树"), QStringLiteral("批量导入"));
    if (tree->Selected() != node || !entry || !entry->isEnabled())
        return;
    const QString group = tree->SelectedGroupPath();
    QStringList files;
    QStringList folders;
    for (const QString& path : paths)
        (QFileInfo(path).isDir() ? folders : files).append(path);
    if (folders.isEmpty()) {
        ImportInto(workspace, files, group);
        return;
    }
    const int answer = MessageBox(QStringLiteral("拖入的内容中有 %1 个文件夹。是否把每个文件夹建成【").arg(folders.size())
                                      + group + QStringLiteral("】下的子分组?\r\n是: 文件夹成为子分组; 否: 文件夹里的文件都导入到【")
                                      + group + QStringLiteral("】。"),
                                  kTitle, Icon::Question, Buttons::YesNoCancel);
    if (answer == platform::AnswerNo) {
        for (const QString& folder : folders)
            files += FilesBelow(folder);
        ImportInto(workspace, files, group);
        return;
    }
    if (answer != platform::AnswerYes || !RequirePermission(QStringLiteral("文件分组"), workspace.window))
        return;
    std::vector<FolderGroup> groups;
    for (const QString& folder : folders)
        CollectFolderGroups(folder, group + QLatin1Char('/') + QFileInfo(folder).fileName(), &groups);
    if (!MakeGroups(tree, groups))
        return;
    ImportInto(workspace, files, group);
    for (const FolderGroup& sub : groups)
        ImportInto(workspace, sub.files, sub.path);
}

void RegroupDroppedRows(Workspace& workspace, int node)
{
    GroupTreePane* tree = workspace.groupTree;
    if (!tree || !session().db || !RequirePermission(QStringLiteral("修改"), workspace.window))
        return;
    if (IsClosedGroup(tree, node) && !PermissionCheck(QStringLiteral("权限管理"))) {
        MessageBox(QStringLiteral("你选择了加密分组，但该分组并未打开！ 双击打开或选择其他未加密分组。"), kTitle,
                   Icon::Information);
        return;
    }
    const QString path = NodePath(tree, node);
    if (!path.isEmpty())
        RegroupSelectedFiles(workspace, path);
}

QMimeData* DraggedRows(const QList<qint64>& ids)
{
    const QString rowsFormat = QString::fromLatin1(kListRowsFormat);
    QStringList formats{rowsFormat};
    // Files for the desktop only for an operator who may save files out.
    if (PermissionCheck(QStringLiteral("文件另存")))
        formats.append(QStringLiteral("text/uri-list"));
    return new platform::LazyMimeData(formats, [ids, rowsFormat](const QString& format) -> QVariant {
        if (format == rowsFormat) {
            QStringList lines;
            for (qint64 id : ids)
                lines.append(QString::number(id));
            return lines.join(QLatin1Char('\n')).toLatin1();
        }
        QVariantList urls;
        for (const QUrl& url : SaveRowsForDesktop(ids))
            urls.append(url);
        return urls;
    });
}

}  // namespace mx
