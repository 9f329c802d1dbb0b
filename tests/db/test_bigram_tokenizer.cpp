// The mx_bigram tokenizer finds exactly the texts a plain scan finds: a
// Chinese term of any length wherever it stands (inside a longer word too),
// Latin words and numbers whole and in any case; a term that mixes kinds
// finds at least those.

#include "db/password_hash.h"
#include "db/sqlite/sqlite_access.h"
#include "db/sqlite/sqlite_bigram_tokenizer.h"
#include "db_fixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using mx::testing::TempDatabase;

namespace {

// A small alphabet, so that pairs and longer runs repeat across texts.
const QString kHan = QStringLiteral("合同采购违约金甲乙方付款日期会议纪要档案人事的了在是");
const char* const kWords[] = {"Report", "REPORT", "report", "contract", "Contract2024", "GB2312", "No", "abc", "ab"};
const char* const kGaps[] = {" ", "，", "。", "、", "  ", ": ", "-", "(", ")"};

enum Kind { Gap, Cjk, Letter, Digit };

Kind KindOf(QChar c)
{
    if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
        return Cjk;
    if (c.unicode() < 0x80 && c.isDigit())
        return Digit;
    if (c.unicode() < 0x80 && c.isLetter())
        return Letter;
    return Gap;
}

QString Text(QRandomGenerator& gen)
{
    QString text;
    for (int piece = 0, n = 3 + gen.bounded(30); piece < n; ++piece) {
        switch (gen.bounded(4)) {
        case 0:
        case 1:
            for (int k = 0, m = 1 + gen.bounded(8); k < m; ++k)
                text += kHan.at(gen.bounded(int(kHan.size())));
            break;
        case 2:
            text += QString::fromUtf8(kWords[gen.bounded(int(std::size(kWords)))]);
            break;
        default:
            text += QString::number(gen.bounded(3000));
        }
        if (gen.bounded(3))
            text += QString::fromUtf8(kGaps[gen.bounded(int(std::size(kGaps)))]);
    }
    return text;
}

// Whether the scan finds the term: a case-blind substring whose Latin or
// digit ends are not inside a longer word or number.
bool ScanFinds(const QString& text, const QString& term)
{
    const QString hay = text.toCaseFolded();
    const QString needle = term.toCaseFolded();
    const Kind first = KindOf(needle.front());
    const Kind last = KindOf(needle.back());
    for (qsizetype at = hay.indexOf(needle); at >= 0; at = hay.indexOf(needle, at + 1)) {
        const qsizetype after = at + needle.size();
        const bool startOk = first == Cjk || at == 0 || KindOf(hay.at(at - 1)) != first;
        const bool endOk = last == Cjk || after == hay.size() || KindOf(hay.at(after)) != last;
        if (startOk && endOk)
            return true;
    }
    return false;
}

// Whether the term changes kind (Chinese to Latin, letters to digits).
bool Mixed(const QString& term)
{
    for (qsizetype i = 1; i < term.size(); ++i) {
        if (KindOf(term.at(i)) != KindOf(term.at(i - 1)))
            return true;
    }
    return false;
}

// A piece of a text with no gap inside, starting and ending at a letter,
// digit or CJK character.
QString Term(QRandomGenerator& gen, const QString& text)
{
    for (int tries = 0; tries < 50; ++tries) {
        const int at = gen.bounded(int(text.size()));
        const int length = 1 + gen.bounded(6);
        const QString piece = text.mid(at, length);
        bool ok = !piece.isEmpty();
        for (QChar c : piece)
            ok = ok && KindOf(c) != Gap;
        if (ok)
            return piece;
    }
    return kHan.mid(gen.bounded(int(kHan.size()) - 2), 2);
}

}  // namespace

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
