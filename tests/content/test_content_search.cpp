// The list condition of "文件内容" finds exactly what a plain scan of the
// stored texts finds, on either backend: a Chinese term of any length
// wherever it stands, across a wrapped line too, Latin words and numbers
// whole in any case, a term of several kinds as it is written. Long texts
// are found throughout: a term where the server's index cuts the text into
// stretches, and after a pair that repeats more often than one stretch
// keeps positions for.

#include "../db/db_fixture.h"
#include "../db/generated_texts.h"
#include "content/content_index_store.h"
#include "db/content_match.h"
#include "db/password_hash.h"
#include "db/postgres/pg_content_index.h"

#include <QTest>

#include <memory>

using mx::testing::TempDatabase;
using namespace mxtest::generated;

class ContentSearchTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> db_;
    QStringList texts_;
    QList<qint64> ids_;  // the row of each text

    qint64 add(const QString& text)
    {
        db_->exec(QStringLiteral("insert into wj(xh,bh,mc,fz,lx,scr) values (?,?,?,?,?,?)"),
                  {QString::number(ids_.size() + 1), QString::number(ids_.size() + 1), QStringLiteral("t.txt"),
                   QStringLiteral("组"), QStringLiteral("txt"), QStringLiteral("甲")});
        const qint64 id = db_->db.LastInsertId();
        texts_ << text;
        ids_ << id;
        return id;
    }

    // Every queued row gets its text, as the indexer would store it.
    void store()
    {
        std::vector<mx::ExtractedFile> files;
        for (const mx::QueuedFile& file : mx::NextQueuedFiles(db_->db, 1 << 20))
            files.push_back({file, mx::Finished(texts_.at(ids_.indexOf(file.id)))});
        QVERIFY(mx::StoreExtractedTexts(db_->db, files));
        QCOMPARE(mx::QueuedFileCount(db_->db), 0);
    }

    // The texts (by their place in texts_) the condition finds.
    QList<int> found(const QString& term, bool contains = true)
    {
        QList<int> rows;
        const int h = db_->db.OpenStoredTable(QStringLiteral("select wj.id from wj where ")
                                              + mx::ContentMatchCondition(term, contains) + QStringLiteral(" order by wj.id"));
        if (!h)
            return {-1};
        for (db_->db.MoveFirst(h); !db_->db.IsEOF(h); db_->db.MoveNext(h))
            rows << int(ids_.indexOf(db_->db.ReadInt(h, 1)));
        db_->db.CloseTable(h);
        return rows;
    }

    QList<int> scanned(const QString& term, bool plain = false)
    {
        QList<int> rows;
        for (int i = 0; i < texts_.size(); ++i) {
            if (plain ? texts_[i].contains(term, Qt::CaseInsensitive) : ScanFinds(texts_[i], term))
                rows << i;
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        mx::UseFastPasswordHashing(true);
        db_ = std::make_unique<TempDatabase>(QStringLiteral("pw"), TempDatabase::Prepared);
        QRandomGenerator gen(20270102);
        for (int i = 0; i < 300; ++i)
            add(Text(gen));
        add(QStringLiteral("本合同\n采购部签署"));  // 300: a line wrapped inside a word
        add(QStringLiteral("He said \"quoted\" twice, it's 50%_ done"));
        // 302: a term where the server's first stretch of 4096 tokens ends.
        QString numbers;
        for (int n = 0; n < 4094; ++n)
            numbers += QString::number(n) + QLatin1Char(' ');
        add(numbers + QStringLiteral("档案管理处"));
        // 303, 304: a pair, a word repeated beyond what one stretch keeps
        // positions for.
        add(QString(QStringLiteral("合同 ")).repeated(700) + QStringLiteral("合同违约金"));
        add(QString(QStringLiteral("w ")).repeated(3000) + QStringLiteral("w penalty"));
        store();
    }

    // Terms cut from the texts, so most are found somewhere, and a few that
    // are found nowhere.
    void equalsScan()
    {
        QRandomGenerator gen(7);
        int hits = 0;
        for (int i = 0; i < 300; ++i) {
            const QString term = i % 10 == 9 ? QStringLiteral("违约付款") : Term(gen, texts_[gen.bounded(300)]);
            const QList<int> got = found(term);
            if (!Mixed(term)) {
                QVERIFY2(got == scanned(term), qPrintable(term));
                hits += got.isEmpty() ? 0 : 1;
                continue;
            }
            // A term of several kinds: where it stands as written, words
            // inside longer ones too.
            for (int row : scanned(term))
                QVERIFY2(got.contains(row), qPrintable(term));
            for (int row : got)
                QVERIFY2(scanned(term, true).contains(row), qPrintable(term));
        }
        QVERIFY2(hits > 150, qPrintable(QString::number(hits)));
    }

    void cases_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("pair across a line break") << QStringLiteral("同采") << QList<int>{300};
        QTest::newRow("word across a line break") << QStringLiteral("合同采购部") << QList<int>{300};
        QTest::newRow("one character at a run's end") << QStringLiteral("署") << QList<int>{300};
        QTest::newRow("one character starting a pair") << QStringLiteral("签") << QList<int>{300};
        QTest::newRow("quote inside the term") << QStringLiteral("\"quoted\"") << QList<int>{301};
        QTest::newRow("apostrophe") << QStringLiteral("it's") << QList<int>{301};
        QTest::newRow("Latin word whole") << QStringLiteral("quote") << QList<int>{};
        QTest::newRow("like marks as they are") << QStringLiteral("50%_") << QList<int>{301};
        QTest::newRow("no letter at all") << QStringLiteral("%_") << QList<int>{301};
        QTest::newRow("where a stretch ends") << QStringLiteral("档案管理处") << QList<int>{302};
        QTest::newRow("after many repeats") << QStringLiteral("合同违约") << QList<int>{303};
        QTest::newRow("after a word repeated") << QStringLiteral("w penalty") << QList<int>{304};
    }

    void cases()
    {
        QFETCH(QString, term);
        QFETCH(QList<int>, rows);
        QList<int> got;
        for (int row : found(term)) {
            if (row >= 300 || row < 0)
                got << row;
        }
        QCOMPARE(got, rows);
    }

    // The server's reading of the conditions: each term's tokens as a
    // phrase, quotes doubled at both levels; quoted texts left as written.
    void serverForms_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("server");
        QTest::newRow("pairs") << QStringLiteral("select rowid from nrwbsy where nrwbsy match '\"合同采购\"'")
                               << QStringLiteral("select id from nrwbsy where sy @@ '''合同'' <-> ''同采'' <-> ''采购'''::tsquery");
        QTest::newRow("one character") << QStringLiteral("select rowid from nrwbsy where nrwbsy match '\"同\"*'")
                                       << QStringLiteral("select id from nrwbsy where sy @@ '''同'':*'::tsquery");
        QTest::newRow("a quote in the term")
            << QStringLiteral("select rowid from nrwbsy where nrwbsy match '\"\"\"it''s\"\"\"'")
            << QStringLiteral("select id from nrwbsy where sy @@ '''it'' <-> ''s'''::tsquery");
        QTest::newRow("nothing to find") << QStringLiteral("select rowid from nrwbsy where nrwbsy match '\"，\"'")
                                         << QStringLiteral("select id from nrwbsy where false");
        QTest::newRow("a text that names it")
            << QStringLiteral("select id from wj where mc = 'nrwbsy match ''x'''")
            << QStringLiteral("select id from wj where mc = 'nrwbsy match ''x'''");
    }
    void serverForms()
    {
        QFETCH(QString, sql);
        QFETCH(QString, server);
        QCOMPARE(mx::postgres::RewriteContentMatch(sql), server);
    }

    void notContaining()
    {
        const QList<int> with = found(QStringLiteral("合同"));
        const QList<int> without = found(QStringLiteral("合同"), false);
        QCOMPARE(with.size() + without.size(), texts_.size());
        for (int row : with)
            QVERIFY(!without.contains(row));
    }
};

QTEST_GUILESS_MAIN(ContentSearchTest)
#include "test_content_search.moc"
