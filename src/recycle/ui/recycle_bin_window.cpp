/*
 * Shows the deleted files the viewer may see and restores or purges the selected ones.
 * OpenRecycleBin first purges the expired files, then opens the dialog with the limits of the
 * current session, and refreshes the main window only if something was restored. Rows carry just
 * the id; both actions read each file again and test its visibility before touching it. Files are
 * handled one after another, each in its own store call, so a failure part way leaves the earlier
 * ones done and logged.
 */
#include "recycle/ui/recycle_bin_window.h"

#include "common/session.h"
#include "common/size_text.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "groups/ui/group_tree.h"
#include "groups/ui/group_tree_pane.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"
#include "recycle/bin_store.h"
#include "recycle/recycle_settings.h"

#include <QDateTime>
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

// Built from the binned row, so it has to be called with a file that was read successfully.
QString logName(const BinnedFile& f)
{
    return f.bh + QStringLiteral("，") + f.FileName();
}

}  // namespace

RecycleBinWindow::RecycleBinWindow(DocumentDatabase& db, const BinViewer& viewer, QWidget* parent)
    : QDialog(parent), db_(db), viewer_(viewer)
{
    setObjectName(QStringLiteral("RecycleBinWindow"));
    setWindowTitle(QStringLiteral("回收站"));
    setModal(true);

    auto* caption = new QLabel(QStringLiteral("已删除的文件:"), this);
    caption->setObjectName(QStringLiteral("标签1"));
    回收站列表框 = new QTreeWidget(this);
    回收站列表框->setObjectName(QStringLiteral("回收站列表框"));
    回收站列表框->setRootIsDecorated(false);
    // Several files can be selected and handled in one go, unlike in the versions window, which
    // acts on the current row.
    回收站列表框->setSelectionMode(QAbstractItemView::ExtendedSelection);
    回收站列表框->setHeaderLabels({QStringLiteral("文件编号"), QStringLiteral("文件名称"), QStringLiteral("文件分组"),
                                  QStringLiteral("文件大小"), QStringLiteral("删除人"), QStringLiteral("删除时间")});
    platform::SetCaption(caption, 回收站列表框);
    合计标签 = new QLabel(this);
    合计标签->setObjectName(QStringLiteral("合计标签"));
    还原按钮 = new QPushButton(QStringLiteral("还原"), this);
    还原按钮->setObjectName(QStringLiteral("还原按钮"));
    彻底删除按钮 = new QPushButton(QStringLiteral("彻底删除"), this);
    彻底删除按钮->setObjectName(QStringLiteral("彻底删除按钮"));
    关闭按钮 = new QPushButton(QStringLiteral("关闭"), this);
    关闭按钮->setObjectName(QStringLiteral("关闭按钮"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(合计标签, 1);
    buttons->addWidget(还原按钮);
    buttons->addWidget(彻底删除按钮);
    buttons->addWidget(关闭按钮);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(回收站列表框, 1);
    layout->addLayout(buttons);
    resize(720, 420);

    connect(还原按钮, &QPushButton::clicked, this, &RecycleBinWindow::还原按钮_clicked);
    connect(彻底删除按钮, &QPushButton::clicked, this, &RecycleBinWindow::彻底删除按钮_clicked);
    connect(关闭按钮, &QPushButton::clicked, this, &QDialog::reject);
    fill();
}

// Rebuilds the list and its totals from the database, at construction and after each run of an
// action, whether or not it succeeded.
void RecycleBinWindow::fill()
{
    回收站列表框->clear();
    std::vector<BinnedFile> files;
    if (!ReadBin(db_, &files))
        MessageBox(QStringLiteral("读取回收站失败!"), QStringLiteral("提示"), Icon::Error);
    qint64 bytes = 0;
    int shown = 0;
    for (const BinnedFile& f : files) {
        // Skipped before counting, so the totals cover the listed files and do not reveal that
        // hidden ones exist.
        if (!BinShows(viewer_, f))
            continue;
        auto* item = new QTreeWidgetItem(回收站列表框, {f.bh, f.FileName(), f.fz, f.dx, f.hsr, f.hssj});
        item->setData(0, Qt::UserRole, f.id);
        bytes += f.dxsz;
        ++shown;
    }
    回收站列表框->header()->resizeSections(QHeaderView::ResizeToContents);
    // NoUpdate makes the first row current for the keyboard without selecting it. Otherwise a
    // click on the purge button straight after opening would already have a file to act on.
    if (回收站列表框->topLevelItemCount() > 0)
        回收站列表框->setCurrentItem(回收站列表框->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
    合计标签->setText(QStringLiteral("共 %1 个文件，%2").arg(shown).arg(SizeText(bytes)));
}

// The ids of the selected rows, after the permission check. An empty result means a refusal or no
// selection; the operator has been told by then, so callers just return.
QList<qint64> RecycleBinWindow::chosenIds()
{
    QList<qint64> ids;
    if (!RequirePermission(QStringLiteral("删除"), this))
        return ids;
    for (QTreeWidgetItem* item : 回收站列表框->selectedItems())
        ids.append(item->data(0, Qt::UserRole).toLongLong());
    if (ids.isEmpty())
        MessageBox(QStringLiteral("没有选中记录!"), QStringLiteral("提示"), Icon::Information);
    return ids;
}

void RecycleBinWindow::还原按钮_clicked()
{
    // The ids are copied out before the work starts, so the loop does not depend on list items,
    // which fill() destroys.
    const QList<qint64> ids = chosenIds();
    if (ids.isEmpty())
        return;
    QStringList toRoot;
    bool failed = false;
    for (const qint64 id : ids) {
        BinnedFile f;
        // Checked again: the file may have gone, or its group been closed, meanwhile.
        if (!ReadBinned(db_, id, &f) || !BinShows(viewer_, f))
            continue;
        bool root = false;
        // Anything but Done stops the run, a file gone in the meantime included. With five files
        // and a failure at the third, two stay restored, and the last two are not tried.
        if (RestoreFromBin(db_, id, &f, &root) != BinResult::Done) {
            failed = true;
            break;
        }
        restored_ = true;
        LogWriter(QStringLiteral("还原文件：") + logName(f) + (root ? QStringLiteral("（原分组已不存在，还原到根分组）") : QString()));
        // Gathered for one message at the end, so the run is not interrupted for each file whose
        // group is gone.
        if (root)
            toRoot.append(logName(f));
    }
    // Refilled before the messages, so the list already lacks the files that were restored, even
    // after a failure.
    fill();
    if (failed)
        MessageBox(QStringLiteral("还原失败!"), QStringLiteral("提示"), Icon::Error);
    // Shown after a failure as well, because files restored before it may have landed in the root.
    if (!toRoot.isEmpty())
        MessageBox(QStringLiteral("原分组已不存在，以下文件已还原到根分组:\n") + toRoot.join(QLatin1Char('\n')),
                   QStringLiteral("提示"), Icon::Information);
}

void RecycleBinWindow::彻底删除按钮_clicked()
{
    const QList<qint64> ids = chosenIds();
    if (ids.isEmpty())
        return;
    // Asked once for the whole selection and before any file is touched; any answer but yes leaves
    // everything in the bin.
    if (MessageBox(QStringLiteral("确定彻底删除选择的 %1 个文件吗 ? 彻底删除后无法恢复。").arg(ids.size()),
                   QStringLiteral("彻底删除"), Icon::Question, Buttons::YesNo)
        != platform::AnswerYes)
        return;
    bool failed = false;
    for (const qint64 id : ids) {
        BinnedFile f;
        if (!ReadBinned(db_, id, &f) || !BinShows(viewer_, f))
            continue;
        const BinResult result = PurgeFromBin(db_, id, &f);
        // Failed alone ends the run. Gone means the file has already left the bin, so the loop
        // goes on without logging a purge that this call did not make.
        if (result == BinResult::Failed) {
            failed = true;
            break;
        }
        if (result == BinResult::Done)
            LogWriter(QStringLiteral("彻底删除文件：") + logName(f));
    }
    fill();
    if (failed)
        MessageBox(QStringLiteral("彻底删除失败!"), QStringLiteral("提示"), Icon::Error);
}

// Collects the limits of the bin's list from the session and the group tree as they stand at the
// call.
BinViewer SessionBinViewer(const Workspace& workspace)
{
    BinViewer viewer;
    viewer.operatorName = session().OperatorName;
    viewer.seesAll = PermissionCheck(QStringLiteral("全局参数"));
    const GroupTreePane* tree = workspace.groupTree;
    // Starts at 1, so the first node is never put among the hidden groups. Without a tree the loop
    // does not run at all.
    for (int i = 1; tree && i < tree->Count(); ++i) {
        if (IsClosedGroup(tree, i))
            viewer.hiddenGroups.append(NodePath(tree, i));
    }
    return viewer;
}

void OpenRecycleBin(Workspace& workspace)
{
    Session& s = session();
    // The same permission as for deleting files is needed, since opening the bin can itself purge
    // expired ones.
    if (!s.db || !RequirePermission(QStringLiteral("删除"), workspace.window))
        return;
    if (!HasRecycleBin(*s.db)) {
        MessageBox(QStringLiteral("此数据库没有回收站，删除的文件不再保留。"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    // Done before the dialog reads the bin, so expired files are not listed. With 30 days, a file
    // deleted 31 days ago goes now. Each purged file is logged with a note that its time was up,
    // which tells it apart from one purged by hand.
    for (const BinnedFile& f : PurgeExpired(*s.db, ReadRecycleSettings(*s.db).binDays, QDateTime::currentDateTime()))
        LogWriter(QStringLiteral("彻底删除文件：") + logName(f) + QStringLiteral("（超过保留天数）"));
    RecycleBinWindow window(*s.db, SessionBinViewer(workspace), workspace.window);
    window.exec();
    // Purging needs no reload: a binned file had already left the main list and its counts, so
    // only a restore changes them.
    if (!window.restoredAny())
        return;
    ReloadFileList(workspace.fileList);
    ShowFileCounts(workspace);
}

}  // namespace mx
