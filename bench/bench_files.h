#pragma once
// Shared steps of the benchmarks that run the file subsystem: a file stored
// as 保存 stores a new one, a stored file opened as OpenCurrentFile opens it,
// and a file list shown with the configured columns.

#include "bench_archive.h"

#include "common/ui/workspace.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "files/ui/file_contents.h"
#include "app/main_window.h"
#include "files/ui/file_list_pane.h"
#include "files/ui/quick_filter_bar.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace mx::bench {

// Stores source as a new file named mc with the next file number; its id.
inline qint64 StoreNewFile(DocumentDatabase& db, const QString& source, const QString& mc)
{
    FileFields f;
    const QString next = NextFileNumberText(db);
    f.bh = PaddedFileNumber(next);
    f.mc = mc;
    f.lx = QStringLiteral("bin");
    f.fz = QStringLiteral("人事/2021/合同");
    const std::optional<StoredContents> contents = PlaceNewContents(source, f.bh, f.mc, f.lx);
    qint64 id = 0;
    if (!contents
        || InsertFile(db, f, *contents, next, QStringLiteral("Admin"), QStringLiteral("2024-01-01 00:00:00"), &id)
               != InsertResult::Stored)
        Fail("store", db.LastError());
    return id;
}

// The storage steps of OpenCurrentFile for the row (the row read, its bytes
// streamed into the working copy, the view count raised with its light
// commit); the seconds.
inline double TimeOpen(DocumentDatabase& db, qint64 id)
{
    return TimeSeconds([&] {
        StoredRow row;
        if (!ReadFileRow(db, id, &row))
            Fail("row", db.LastError());
        const QString folder = MakeWorkingFolder(QStringLiteral("Admin"), row.fields.bh);
        const QString copy = folder + SafeFileName(StoredFileName(row.fields.mc, row.fields.lx));
        if (folder.isEmpty() || ExtractToWorkingCopy(db, id, folder, row.fields).isEmpty())
            Fail("contents", db.LastError());
        DocumentDatabase::LightCommits light(db);
        if (!RaiseViewCount(db, id, row.ylcs))
            Fail("count", db.LastError());
    });
}

// The session of Admin with every right on db, and the list shown with the
// configured columns of wj.
inline void ShowList(FileListPane& list, DocumentDatabase& db)
{
    Session& s = session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.AllRights = true;
    list.resize(1200, 800);
    list.SetListLook();
    list.show();
    BuildListColumns(&list, QStringLiteral("wj"));
    QApplication::processEvents();
}

// The main window of the list benchmarks, shown at 1280 x 1000 in display
// mode 1 with the list's columns built; its file list.
inline FileListPane* ShowMainWindow(MainWindow& window)
{
    window.resize(1280, 1000);
    window.show();
    BuildListColumns(window.fileList(), QStringLiteral("wj"));
    return window.fileList();
}

// The quick filter ready for typing into 文件名称, as an operator leaves it:
// its first click takes the placeholder away (and loads every file). Its box.
inline QLineEdit* ReadyQuickFilter(MainWindow& window)
{
    QuickFilterBar* bar = window.quickFilter();
    bar->FillFieldChooser();  // 文件名称 chosen
    QLineEdit* box = bar->textBox();
    QApplication::processEvents();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    return box;
}

}  // namespace mx::bench
