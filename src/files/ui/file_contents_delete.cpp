// Deleting the selected files of the file list into the recycle bin, or at
// once with their outside copies (recycle/recycle_service.h), with the
// questions, progress and messages.

#include "files/ui/file_contents.h"

#include "common/date_text.h"
#include "common/session.h"
#include "common/ui/session_checks.h"
#include "common/ui/workspace.h"
#include "db/document_database.h"
#include "files/ui/deleting_window.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/record_panel.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/ui_helpers.h"
#include "recycle/recycle_service.h"
#include "recycle/recycle_settings.h"

#include <QSet>
#include <optional>

namespace mx {

namespace {

using platform::Buttons;
using platform::Icon;
using platform::MessageBox;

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
        const int columns = model->storedColumnCount();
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

void DeleteSelectedFiles(Workspace& workspace)
{
    Session& s = session();
    QWidget* window = workspace.window;
    if (!RequirePermission(QStringLiteral("删除"), window))
        return;
    FileListPane* list = workspace.fileList;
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
    // Into the recycle bin, unless it keeps files 0 days.
    const int binDays = ReadRecycleSettings(db).binDays;
    const QString stamp = NowStamp();
    // From the last to the first, so that removing a row moves none still to come.
    for (int i = k - 1; i >= 0; --i) {
        const int row = selected[i];
        const DeletedFile file = DeleteFileKeepingBin(db, list->rowId(row), s.OperatorName, stamp, binDays);
        switch (file.result) {
        case DeletedFile::Result::EmptyNumber:
            fail(QStringLiteral("编号为空，禁止删除!"), Icon::Information);
            return;
        case DeletedFile::Result::SetAsideFailed:
            fail(QStringLiteral("删除失败! 01"), Icon::Error);
            return;
        case DeletedFile::Result::RowFailed:
            // The database's words: a refusal, a lost connection, a
            // deletion the server did not confirm (the list, read again,
            // shows whether the file is gone).
            fail(QStringLiteral("删除失败! 02\n") + db.LastError()
                     + (db.OutcomeUnknown() ? QStringLiteral("\n请在连接恢复后刷新文件列表，查看该文件是否仍在。") : QString()),
                 Icon::Error);
            return;
        case DeletedFile::Result::Deleted:
            break;
        }
        ++done;
        progress.SetDone(done);
        removal.remove(row);
        if (file.known)
            LogWriter(QStringLiteral("删除文件：") + file.bh + QStringLiteral("，") + file.mc + QLatin1Char('.') + file.lx);
    }
    progress.close();
    removal.finish();
    wait.reset();
    if (RecordPanel* panel = workspace.recordPanel)
        panel->ClearRecordPanel();
}

}  // namespace mx
