#pragma once
// A program folder with files stored and changed as the record panel does
// it (the content service without windows), for the tests of the recycle
// bin and the versions.

#include "common/size_text.h"
#include "db/document_database.h"
#include "files/content_digest.h"
#include "files/content_service.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "program_folder.h"
#include "recycle/recycle_service.h"
#include "../files/quiet_prompts.h"

#include <QBuffer>
#include <QFile>

namespace recycletest {

inline const QString kStamp = QStringLiteral("2026-03-01 10:00:00");

struct Archive {
    mxtest::ProgramFolder folder;
    contenttest::QuietPrompts prompts;
    qint64 limitMB = 10;

    Archive() { folder.openSession(); }
    mx::DocumentDatabase& db() { return folder.db(); }

    // Stores a new file in group fz; its id (0 on a failure).
    qint64 add(const QString& name, const QByteArray& bytes, const QString& fz = QString())
    {
        QString mc, lx;
        mx::SplitSourceName(name, &mc, &lx);
        const QString source = folder.writeSource(name, bytes);
        const QString next = mx::NextFileNumberText(db());
        const QString bh = mx::PaddedFileNumber(next);
        std::optional<mx::StoredContents> c = mx::PlaceNewContents(source, bh, mc, lx, limitMB, prompts);
        if (!c)
            return 0;
        mx::FileFields f{bh, mc, fz, lx, mx::SizeText(bytes.size()), {QStringLiteral("b1 of ") + name}, QStringLiteral("note")};
        qint64 id = 0;
        return mx::StoreNewContents(db(), f, &*c, next, QStringLiteral("Admin"), kStamp, &id) == mx::InsertResult::Stored
                   ? id
                   : 0;
    }

    // Changes the file's contents (and its first custom field) as the
    // record panel's 修改 with a newly chosen source does.
    mx::UpdateResult change(qint64 id, const QByteArray& bytes, int versionLimit, int* kept = nullptr,
                            const QString& who = QStringLiteral("Admin"), const QString& stamp = kStamp)
    {
        mx::SeenRow seen;
        if (!mx::ReadSeenRow(db(), id, &seen))
            return mx::UpdateResult::Failed;
        const mx::FileFields& now = seen.row.fields;
        const QString source = folder.writeSource(mx::StoredFileName(now.mc, now.lx), bytes);
        mx::ShownFile shown;
        shown.id = id;
        shown.bh = now.bh;
        shown.storedLj = seen.row.lj;
        shown.source = source;
        shown.workingCopy = source;
        shown.sourcePicked = true;
        shown.sourceLarge = mx::IsLargeSize(bytes.size(), limitMB);
        shown.seen = seen;
        std::optional<mx::ChangedContents> placed =
            mx::PlaceChangedContents(db(), shown, now.bh, now.mc, now.lx, prompts);
        if (!placed)
            return mx::UpdateResult::Failed;
        mx::FileFields f = now;
        f.dx = mx::SizeText(bytes.size());
        f.b = QStringList{QStringLiteral("b1 for ") + QString::fromLatin1(bytes.left(8))};
        return mx::StoreChangeKeepingVersions(db(), id, f, *placed, who, stamp, versionLimit, &seen, nullptr, kept);
    }

    // The current contents of the file (from the row or its outside copy).
    QByteArray contents(qint64 id)
    {
        mx::StoredRow row;
        if (!mx::ReadFileRow(db(), id, &row))
            return "<no row>";
        if (!row.lj.isEmpty())
            return contenttest::Read(mx::ResolveOutsidePath(row.lj, row.fields.bh));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        return mx::ReadContents(db(), id, buffer) ? buffer.data() : QByteArray("<unreadable>");
    }

    QByteArray versionBytes(const mx::FileVersion& v)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        return mx::ReadVersionContents(db(), v, buffer) ? buffer.data() : QByteArray("<unreadable>");
    }

    std::vector<mx::FileVersion> versions(qint64 id)
    {
        std::vector<mx::FileVersion> found;
        mx::ReadVersions(db(), id, &found);
        return found;
    }
};

}  // namespace recycletest
