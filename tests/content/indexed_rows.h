#pragma once
// Rows of wj put in with their bytes for the content index's tests, found
// again by a term once the indexer has read them.

#include "../db/db_fixture.h"
#include "content/content_index_store.h"
#include "content/content_indexer.h"
#include "db/content_match.h"
#include "stored_rows.h"

#include <QMap>
#include <QTest>

namespace mxtest {

class IndexedRows {
public:
    explicit IndexedRows(mx::testing::TempDatabase& db) : db_(db) {}

    // A row of the file name holding bytes; its id.
    qint64 add(const QString& name, const QByteArray& bytes)
    {
        qint64 id = 0;
        if (!InsertWithContents(db_.db, QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dxsz,scr) values (?,?,?,?,?,?,?)"),
                                {QString::number(ids_.size() + 1),
                                 QStringLiteral("%1").arg(ids_.size() + 1, 10, 10, QLatin1Char('0')), name,
                                 QStringLiteral("组"), QStringLiteral("bin"), QString::number(bytes.size()),
                                 QStringLiteral("甲")},
                                bytes, &id))
            qFatal("cannot add a row: %s", qPrintable(db_.db.LastError()));
        ids_.insert(name, id);
        return id;
    }
    qint64 id(const QString& name) const { return ids_.value(name); }
    const QMap<QString, qint64>& ids() const { return ids_; }

    // 1 when the row of id is found by the term, else 0.
    qint64 found(const QString& term, qint64 id)
    {
        return stored(QStringLiteral("select count(*) from wj where ") + mx::ContentMatchCondition(term)
                      + QStringLiteral(" and wj.id = ") + QString::number(id));
    }

    // The count of a query in the stored forms (the content conditions').
    qint64 stored(const QString& sql)
    {
        QString translated;
        if (!db_.db.TranslateStored(sql, &translated))
            qFatal("not a stored form: %s: %s", qPrintable(sql), qPrintable(db_.db.LastError()));
        return db_.scalar(translated).toLongLong();
    }

    // Every queued file indexed, with the time limit per file.
    void indexAll(int msPerFile)
    {
        mx::ContentIndexer indexer(db_.db, mx::ExtractorLimits{msPerFile, qint64(2) << 30});
        QVERIFY(indexer.IndexAll());
        QCOMPARE(mx::QueuedFileCount(db_.db), 0);
    }

private:
    mx::testing::TempDatabase& db_;
    QMap<QString, qint64> ids_;
};

}  // namespace mxtest
