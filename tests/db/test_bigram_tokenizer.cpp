// Test runs: sqlite (SQLite's tokenizer).
// The mx_bigram tokenizer finds exactly the texts a plain scan finds: a
// Chinese term of any length wherever it stands (inside a longer word too),
// Latin words and numbers whole and in any case; a term that mixes kinds
// finds at least those.

#include "db/password_hash.h"
#include "db/sqlite/sqlite_access.h"
#include "db/sqlite/sqlite_bigram_tokenizer.h"
#include "db_fixture.h"
#include "generated_texts.h"

#include <QTest>

#include <memory>

using mx::testing::TempDatabase;

using namespace mxtest::generated;

class BigramTokenizerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDatabase> db_;
    QStringList texts_;

    sqlite3* raw() { return mx::SqliteHandle(db_->db); }

    QList<int> Found(const QString& match)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw(), "select rowid from t where t match ?1 order by rowid", -1, &stmt, nullptr)
            != SQLITE_OK)
            qFatal("prepare: %s", sqlite3_errmsg(raw()));
        const QByteArray value = match.toUtf8();
        sqlite3_bind_text(stmt, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        QList<int> rows;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            rows << sqlite3_column_int(stmt, 0);
        if (rc != SQLITE_DONE)
            rows << -1;  // a query the engine refused
        sqlite3_finalize(stmt);
        return rows;
    }

    QList<int> Scanned(const QString& term)
    {
        QList<int> rows;
        for (int i = 0; i < texts_.size(); ++i) {
            if (ScanFinds(texts_[i], term))
                rows << i + 1;
        }
        return rows;
    }

    void add(const QString& text)
    {
        texts_ << text;
        db_->exec(QStringLiteral("insert into t(rowid, x) values (?, ?)"), {QString::number(texts_.size()), text});
    }

private slots:
    void initTestCase()
    {
        mx::UseFastPasswordHashing(true);
        if (mxtest::OnPostgres())
            QSKIP("the tokenizer is SQLite's");
        db_ = std::make_unique<TempDatabase>();
        db_->exec(QStringLiteral("create virtual table t using fts5(x, tokenize='mx_bigram')"));
        QRandomGenerator gen(20270102);
        for (int i = 0; i < 400; ++i)
            add(Text(gen));
        add(QStringLiteral("本合同\n采购部签署"));  // a line wrapped inside a word
        add(QStringLiteral("He said \"quoted\" twice"));
    }

    // Terms cut from the texts, so most are found somewhere, and a few that
    // are found nowhere.
    void equalsScan()
    {
        QRandomGenerator gen(7);
        int found = 0;
        for (int i = 0; i < 600; ++i) {
            const QString term = i % 10 == 9 ? QStringLiteral("违约付款") : Term(gen, texts_[gen.bounded(400)]);
            const QList<int> scanned = Scanned(term);
            const QList<int> got = Found(mx::sqlite::BigramMatchPhrase(term));
            found += scanned.isEmpty() ? 0 : 1;
            if (!Mixed(term)) {
                QVERIFY2(got == scanned, qPrintable(term));
                continue;
            }
            // Where the kinds meet, a gap in the text is no bar.
            for (int row : scanned)
                QVERIFY2(got.contains(row), qPrintable(term));
        }
        QVERIFY2(found > 300, qPrintable(QString::number(found)));
    }

    void cases_data()
    {
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QList<int>>("rows");
        const int wrapped = 401;
        const int quoted = 402;
        QTest::newRow("pair across a line break") << QStringLiteral("同采") << false << QList<int>{wrapped};
        QTest::newRow("word across a line break") << QStringLiteral("合同采购部") << false << QList<int>{wrapped};
        QTest::newRow("quote inside the term") << QStringLiteral("\"quoted\"") << false << QList<int>{quoted};
        QTest::newRow("Latin prefix") << QStringLiteral("quo") << true << QList<int>{quoted};
        QTest::newRow("Latin word whole") << QStringLiteral("quo") << false << QList<int>{};
        QTest::newRow("one character at a run's end") << QStringLiteral("署") << false << QList<int>{wrapped};
        QTest::newRow("one character starting a pair") << QStringLiteral("签") << false << QList<int>{wrapped};
    }

    void cases()
    {
        QFETCH(QString, term);
        QFETCH(bool, prefix);
        QFETCH(QList<int>, rows);
        QList<int> got;
        for (int row : Found(mx::sqlite::BigramMatchPhrase(term, prefix))) {
            if (row > 400)
                got << row;
        }
        QCOMPARE(got, rows);
    }

    void nothingToFind()
    {
        QVERIFY(mx::sqlite::BigramMatchPhrase(QStringLiteral(" ，。 ")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(BigramTokenizerTest)
#include "test_bigram_tokenizer.moc"
