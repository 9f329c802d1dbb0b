/*
 * Lists sets of files with equal contents in a two-level tree and hands work on a file to the main
 * window's list. reload() fills sets_ and the tree together, and the id stored in each line tells
 * a file from a set. Opening and deleting first go through showCurrentInList(), which narrows the
 * main list to the current file's set and makes that file current there; the shared routines for
 * the main list then do the work. After a deletion the sets are read again.
 */
#include "files/ui/duplicate_files_window.h"

#include "common/session.h"
#include "common/ui/workspace.h"
#include "files/file_contents_paths.h"
#include "files/ui/content_twin_question.h"
#include "files/ui/file_contents.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "platform/ui/dialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mx {

namespace {

// Holds the file's id in column 0 of each line, and 0 on the line of a set.
constexpr int kIdRole = Qt::UserRole + 1;

}  // namespace

DuplicateFilesWindow::DuplicateFilesWindow(Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace)
{
    setObjectName(QStringLiteral("DuplicateFilesWindow"));
    setWindowTitle(QStringLiteral("查找重复文件"));
    setAccessibleName(QStringLiteral("查找重复文件"));
    resize(640, 420);
    说明标签 = new QLabel(this);
    说明标签->setObjectName(QStringLiteral("说明标签"));
    重复文件列表 = new QTreeWidget(this);
    重复文件列表->setObjectName(QStringLiteral("重复文件列表"));
    重复文件列表->setAccessibleName(QStringLiteral("内容相同的文件"));
    重复文件列表->setAccessibleDescription(QStringLiteral("每组是内容相同的文件；回车打开，Del 删除"));
    重复文件列表->setColumnCount(5);
    重复文件列表->setHeaderLabels({QStringLiteral("文件编号"), QStringLiteral("文件名称"), QStringLiteral("所属分组"),
                                  QStringLiteral("文件大小"), QStringLiteral("上传人")});
    重复文件列表->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    重复文件列表->setSelectionMode(QAbstractItemView::SingleSelection);
    重复文件列表->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Alt+L in the label's text moves the focus to the list; the text has that key only when there
    // are sets.
    说明标签->setBuddy(重复文件列表);
    打开按钮 = new QPushButton(QStringLiteral("打开(&O)"), this);
    打开按钮->setObjectName(QStringLiteral("打开按钮"));
    打开按钮->setAccessibleName(QStringLiteral("打开"));
    删除按钮 = new QPushButton(QStringLiteral("删除(&D)"), this);
    删除按钮->setObjectName(QStringLiteral("删除按钮"));
    删除按钮->setAccessibleName(QStringLiteral("删除"));
    刷新按钮 = new QPushButton(QStringLiteral("刷新(&R)"), this);
    刷新按钮->setObjectName(QStringLiteral("刷新按钮"));
    刷新按钮->setAccessibleName(QStringLiteral("刷新"));
    关闭按钮 = new QPushButton(QStringLiteral("关闭"), this);
    关闭按钮->setObjectName(QStringLiteral("关闭按钮"));
    关闭按钮->setAccessibleName(QStringLiteral("关闭"));
    // Push buttons in a QDialog are auto-default, so Enter in the list would also press one of
    // them.
    for (QPushButton* b : {打开按钮, 删除按钮, 刷新按钮, 关闭按钮})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {打开按钮, 删除按钮, 刷新按钮, 关闭按钮})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(说明标签);
    layout->addWidget(重复文件列表, 1);
    layout->addLayout(buttons);
    setTabOrder(重复文件列表, 打开按钮);
    setTabOrder(打开按钮, 删除按钮);
    setTabOrder(删除按钮, 刷新按钮);
    setTabOrder(刷新按钮, 关闭按钮);

    connect(打开按钮, &QPushButton::clicked, this, &DuplicateFilesWindow::打开按钮_clicked);
    connect(删除按钮, &QPushButton::clicked, this, &DuplicateFilesWindow::删除按钮_clicked);
    connect(刷新按钮, &QPushButton::clicked, this, &DuplicateFilesWindow::reload);
    connect(关闭按钮, &QPushButton::clicked, this, &QDialog::reject);
    // Enter (and a double click) opens a file; Del deletes it.
    connect(重复文件列表, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kIdRole).toLongLong() > 0)
            打开按钮_clicked();
    });
    auto* del = new QShortcut(QKeySequence(QKeySequence::Delete), 重复文件列表);
    // Del works only while the list itself has the focus. It needs no test for a set's line, since
    // showCurrentInList() turns down id 0.
    del->setContext(Qt::WidgetShortcut);
    connect(del, &QShortcut::activated, this, &DuplicateFilesWindow::删除按钮_clicked);
    connect(重复文件列表, &QTreeWidget::currentItemChanged, this, &DuplicateFilesWindow::currentChanged);
    reload();
}

void DuplicateFilesWindow::reload()
{
    // Read before clear(), which deletes the items the id is taken from.
    const qint64 current = currentId();
    重复文件列表->clear();
    sets_.clear();
    // On failure the tree stays empty and both file buttons go off, so nothing can be done with
    // sets read earlier.
    if (!session().db || !ReadContentTwinSets(*session().db, SessionTwinViewer(workspace_), &sets_)) {
        说明标签->setText(QStringLiteral("无法读取文件摘要。"));
        currentChanged();
        return;
    }
    QTreeWidgetItem* again = nullptr;
    for (int i = 0; i < sets_.size(); ++i) {
        const QList<ContentTwin>& set = sets_.at(i);
        auto* top = new QTreeWidgetItem(重复文件列表);
        top->setText(0, QStringLiteral("第 %1 组").arg(i + 1));
        top->setText(1, QStringLiteral("内容相同的 %1 个文件").arg(set.size()));
        top->setData(0, kIdRole, qint64(0));
        for (const ContentTwin& t : set) {
            auto* item = new QTreeWidgetItem(top);
            item->setText(0, t.bh);
            item->setText(1, StoredFileName(t.mc, t.lx));
            item->setText(2, t.fz);
            item->setText(3, t.dx);
            item->setText(4, t.scr);
            item->setData(0, kIdRole, t.id);
            if (t.id == current)
                again = item;
        }
    }
    重复文件列表->expandAll();
    说明标签->setText(sets_.isEmpty() ? QStringLiteral("没有内容相同的文件。")
                                      : QStringLiteral("内容相同的文件(&L)：共 %1 组").arg(sets_.size()));
    // The file that was current stays current if it is still listed, otherwise the first file of
    // the first set is taken. With the sets 4, 9 and 12, 15, 20, deleting 15 makes 4 current.
    if (again)
        重复文件列表->setCurrentItem(again);
    else if (重复文件列表->topLevelItemCount() > 0)
        重复文件列表->setCurrentItem(重复文件列表->topLevelItem(0)->child(0));
    // Called directly as well, because an empty tree has no item to make current and the buttons
    // must still be set.
    currentChanged();
}

// Nothing current gives 0 just as a set's line does, so callers need only test for an id above 0.
qint64 DuplicateFilesWindow::currentId() const
{
    const QTreeWidgetItem* item = 重复文件列表 ? 重复文件列表->currentItem() : nullptr;
    return item ? item->data(0, kIdRole).toLongLong() : 0;
}

void DuplicateFilesWindow::currentChanged()
{
    const bool file = currentId() > 0;
    打开按钮->setEnabled(file);
    删除按钮->setEnabled(file);
}

// Works from sets_ as last read, so a file deleted since then is still looked for and simply not
// found among the rows. With the sets 4, 9 and 12, 15, 20, the id 15 puts 12, 15 and 20 into the
// main list.
bool DuplicateFilesWindow::showInList(qint64 id)
{
    FileListPane* list = workspace_.fileList;
    if (!list)
        return false;
    QList<qint64> ids;
    for (const QList<ContentTwin>& set : sets_) {
        bool in = false;
        for (const ContentTwin& t : set)
            in = in || t.id == id;
        if (!in)
            continue;
        for (const ContentTwin& t : set)
            ids.append(t.id);
    }
    if (ids.isEmpty())
        return false;
    // From here on the main list shows the set, even when the file turns out to be missing and the
    // result is false.
    ShowList(workspace_, ListCondition::Files(ids));
    for (int row = 0; row < list->rowCountNow(); ++row) {
        if (list->rowId(row) == id) {
            list->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

// The precondition of both opening and deleting: true only when the main list has the file as its
// current row. A set's line gives false without a message.
bool DuplicateFilesWindow::showCurrentInList()
{
    const qint64 id = currentId();
    if (id <= 0)
        return false;
    // The window stays open beside the panel: a file being added or changed
    // there is not replaced unasked.
    if (workspace_.recordPanel && workspace_.recordPanel->HasUnsavedEdits()) {
        platform::MessageBox(QStringLiteral("请先保存或取消正在编辑的文件!"), QStringLiteral("提示"),
                             platform::Icon::Information);
        return false;
    }
    if (showInList(id))
        return true;
    // Deleted or moved out of reach elsewhere since the sets were read.
    platform::MessageBox(QStringLiteral("文件已不存在，请刷新。"), QStringLiteral("提示"), platform::Icon::Information);
    reload();
    return false;
}

void DuplicateFilesWindow::打开按钮_clicked()
{
    // OpenFileEntry() takes the main list's current row, not this window's, so it may run only
    // after the file was found there.
    if (showCurrentInList())
        OpenFileEntry(workspace_);
}

// The permission and the question come from DeleteSelectedFiles(), which works on the rows
// selected in the main list.
void DuplicateFilesWindow::删除按钮_clicked()
{
    if (!showCurrentInList())
        return;
    DeleteSelectedFiles(workspace_);
    // DeleteSelectedFiles() returns no result, so the sets are read again even after a No;
    // reload() then keeps the file current.
    reload();
}

void FindDuplicateFilesCommand(Workspace& workspace)
{
    if (!session().db)
        return;
    // Each call opens a window of its own, which deletes itself on closing. It keeps a reference
    // to workspace, which must outlive it.
    auto* window = new DuplicateFilesWindow(workspace, workspace.window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

}  // namespace mx
