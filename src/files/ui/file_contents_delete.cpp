// Deleting the selected files of the file list with their outside copies.

#include "files/ui/file_contents.h"

#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/file_contents_paths.h"
#include "files/ui/deleting_window.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <filesystem>
#include <optional>
#include <system_error>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

bool renamePath(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            error);
    return !error;
}

void removePath(const QString& path)
{
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// An outside copy set aside while its row is deleted: put back when the
// row stays, removed when the row has gone.
class SetAside {
public:
    // Moves the folder Data/Lf/<bh>/ (or, when the folder is not this row's
    // alone, the copy itself) to a name of its own beside it. False when it
    // cannot be moved.
    bool take(const QString& outside, const QString& bh, bool wholeFolder)
    {
        const QString folder = LargeFileFolder(bh);
        const bool inFolder = wholeFolder && !folder.isEmpty()
                              && QFileInfo(outside).absolutePath() + QLatin1Char('/') == folder;
        original_ = inFolder ? folder.chopped(1) : outside;
        const QFileInfo info(original_);
        aside_ = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".mx-deleting");
        removePath(aside_);
        if (renamePath(original_, aside_))
            return true;
        aside_.clear();
        return false;
    }
    void restore()
    {
        if (!aside_.isEmpty())
            renamePath(aside_, original_);
        aside_.clear();
    }
    void discard()
    {
        if (!aside_.isEmpty())
            removePath(aside_);
        aside_.clear();
    }

private:
    QString original_;
    QString aside_;
};

// An outside copy of this archive lies in the folder Data/Lf/<bh>/ under the
// program folder; a stored path that names any other file (another
// program folder's Data/Lf/<bh>/ among them) is not deleted with the row.
bool isArchiveCopy(const QString& path, const QString& bh)
{
    const QString own = LargeFileFolder(bh);
    if (own.isEmpty())
        return false;
    const QString folder = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    return !folder.isEmpty() && folder == QFileInfo(own).canonicalFilePath();
}

// The row's outside copy that goes with it: the copy of the same name in
// this archive's Data/Lf/<bh>/ when there is one, else what lj names.
QString outsideCopyOf(const QString& lj, const QString& bh)
{
    const QString found = ResolveOutsidePath(lj, bh);
    if (lj.isEmpty() || isArchiveCopy(found, bh))
        return found;
    const QString own = LargeFilePath(bh, FileNameOfPath(lj));
    return FileThere(own) ? own : found;
}

// Takes the deleted rows out of the list. The model removes a row itself
// when it can; otherwise the rows are handed over again without them, once
// for the whole run.
class ListRemoval {
public:
    explicit ListRemoval(FileListPane* list) : list_(list) {}
    ~ListRemoval() { finish(); }
    ListRemoval(const ListRemoval&) = delete;
    ListRemoval& operator=(const ListRemoval&) = delete;

    void remove(int row)
    {
        if (!rebuild_ && list_->listModel()->removeRows(row, 1))
            return;
        rebuild_ = true;
        gone_.insert(row);
    }
    void finish()
    {
        if (!rebuild_ || gone_.isEmpty())
            return;
        FileListModel* model = list_->listModel();
        const int columns = model->columnCount();
        FileListRows rows(columns);
        rows.reserve(model->rowCountNow() - int(gone_.size()));
        for (int r = 0; r < model->rowCountNow(); ++r) {
            if (gone_.contains(r))
                continue;
            rows.beginRow(model->rowId(r));
            for (int c = 0; c < columns; ++c)
                rows.appendCell(c, model->cellView(r, c));
        }
        model->assignRows(std::move(rows));
        gone_.clear();
    }

private:
    FileListPane* list_;
    bool rebuild_ = false;
    QSet<int> gone_;
};

}  // namespace

void DeleteSelectedFiles()
{
    Session& s = session();
    QWidget* window = ActiveMainWindow();
    if (!RequirePermission(QStringLiteral("删除"), window))
        return;
    FileListPane* list = RecordPanel::fileList();
    if (!list || !s.db)
        return;
    DocumentDatabase& db = *s.db;
    const QList<int> selected = list->selectedRowList();
    const int k = int(selected.size());
    if (k == 0) {
        MessageBox(QStringLiteral("没有选中记录! Shift+光标键(或单击)连续多选;Ctrl+光标键(或单击)隔行多选;Ctrl+A 全选"),
                   QStringLiteral("提示"), Icon::Information);
        return;
    }
    if (MessageBox(QStringLiteral("确定删除选择的 %1 个文件吗 ? ").arg(k), QStringLiteral("删除"), Icon::Question,
                   Buttons::YesNo)
        != platform::AnswerYes)
        return;
    DeletingWindow progress(window);
    progress.SetMaximum(k);
    progress.show();
    std::optional<platform::WaitCursor> wait(std::in_place);
    auto fail = [&](const QString& text, Icon icon) {
        progress.close();
        wait.reset();
        MessageBox(text, QStringLiteral("提示"), icon);
    };
    ListRemoval removal(list);
    int done = 0;
    // From the last to the first, so that removing a row moves none still to come.
    for (int i = k - 1; i >= 0; --i) {
        const int row = selected[i];
        const qint64 id = list->rowId(row);
        QString lj;
        QString bh;
        QString mc;
        QString lx;
        // A row already gone is deleted again as a no-op, without a log line.
        const bool known = ReadFileIdentity(db, id, &lj, &bh, &mc, &lx);
        SetAside aside;
        const QString outside = outsideCopyOf(lj, bh);
        if (FileThere(outside)) {
            if (bh.isEmpty()) {
                fail(QStringLiteral("编号为空，禁止删除!"), Icon::Information);
                return;
            }
            if (isArchiveCopy(outside, bh) && !aside.take(outside, bh, !OtherRowsUseFolder(db, id, bh))) {
                fail(QStringLiteral("删除失败! 01"), Icon::Error);
                return;
            }
        }
        if (!DeleteFileRow(db, id)) {
            aside.restore();
            fail(QStringLiteral("删除失败! 02"), Icon::Error);
            return;
        }
        aside.discard();
        ++done;
        progress.SetDone(done);
        removal.remove(row);
        if (known)
            LogWriter(QStringLiteral("删除文件：") + bh + QStringLiteral("，") + mc + QLatin1Char('.') + lx);
    }
    progress.close();
    removal.finish();
    wait.reset();
    if (RecordPanel* panel = RecordPanel::current())
        panel->ClearRecordPanel();
}

}  // namespace mx
