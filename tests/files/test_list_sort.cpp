// Test runs: sqlite (what it checks does not depend on the backend).
// The order of the header-click sort: FindInsertPosition and the insertion
// order it builds, against the plain one-array insertion of every key.
#include "files/list_sort.h"
#include "files/ui/file_list_model.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace mx;

namespace {

// The order built by inserting the texts one by one.
std::vector<std::uint32_t> Order(const QStringList& texts, int kind, bool plain)
{
    SortKeys keys(kind);
    for (const QString& t : texts)
        keys.add(t);
    return plain ? InsertionOrderPlain(keys) : InsertionOrder(keys);
}

QStringList Sorted(const QStringList& texts, int kind)
{
    QStringList out;
    for (std::uint32_t i : Order(texts, kind, false))
        out.append(texts[int(i)]);
    return out;
}

}  // namespace

class ListSortTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // FindInsertPosition on an ascending array, 1-based.
    void findInsertPosition_data()
    {
        QTest::addColumn<QStringList>("array");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << QStringList{} << "5" << 0 << 1;
        QTest::newRow("above last") << QStringList{"1", "2", "3"} << "7" << 0 << 4;
        QTest::newRow("equal to last goes after") << QStringList{"1", "2", "3"} << "3" << 0 << 4;
        QTest::newRow("equal to first goes before") << QStringList{"1", "2", "3"} << "1" << 0 << 1;
        QTest::newRow("below first") << QStringList{"1", "2", "3"} << "0" << 0 << 1;
        QTest::newRow("between") << QStringList{"1", "3", "5", "7"} << "4" << 0 << 3;
        // lo 1, hi 5: mid 3 equals, so the key goes after position 3.
        QTest::newRow("stops on the equal mid") << QStringList{"1", "2", "2", "2", "9"} << "2" << 0 << 4;
        QTest::newRow("within tolerance is equal") << QStringList{"1", "2", "3"} << "3.00000005" << 0 << 4;
        QTest::newRow("no number counts as 0") << QStringList{"1", "2", "3"} << "abc" << 0 << 1;
        QTest::newRow("text 10 before 9") << QStringList{"1", "10", "2"} << "9" << 1 << 4;
        QTest::newRow("text case-sensitive") << QStringList{"A", "B", "a"} << "Z" << 1 << 3;
        QTest::newRow("dates") << QStringList{"2021-01-01", "2021-03-01", "2021-12-01"} << "2021-02-01 08:00:00" << 2
                               << 2;
    }
    void findInsertPosition()
    {
        QFETCH(QStringList, array);
        QFETCH(QString, key);
        QFETCH(int, kind);
        QFETCH(int, expected);
        SortKeys keys(kind);
        for (const QString& t : array)
            keys.add(t);
        keys.add(key);
        const auto k = std::uint32_t(array.size());
        const std::size_t p = FindInsertPosition(
            std::size_t(array.size()), [](std::size_t i) { return std::uint32_t(i - 1); }, k, keys);
        QCOMPARE(int(p), expected);
    }

    void trimsAsciiAndFullWidthBlanks()
    {
        QCOMPARE(TrimBlanks(u"  　甲 乙　 "), QStringView(u"甲 乙"));
        QCOMPARE(Sorted({QStringLiteral("　b"), QStringLiteral("a "), QStringLiteral(" c")}, 1),
                 QStringList({QStringLiteral("a "), QStringLiteral("　b"), QStringLiteral(" c")}));
    }

    void numbersAndTexts()
    {
        const QStringList ids = {"10", "9", "100", "1"};
        QCOMPARE(Sorted(ids, 0), QStringList({"1", "9", "10", "100"}));
        QCOMPARE(Sorted(ids, 1), QStringList({"1", "10", "100", "9"}));
        // Another kind is taken as text.
        QCOMPARE(Sorted(ids, 7), QStringList({"1", "10", "100", "9"}));
        // Characters beyond the basic plane sort after every other character.
        const QString high = QString::fromUcs4(U"\U0001F600");
        QCOMPARE(Sorted({high, QStringLiteral("\uFF21"), QStringLiteral("a")}, 1),
                 QStringList({QStringLiteral("a"), QStringLiteral("\uFF21"), high}));
    }

    // The blocks give the order of the one-array insertion, equal keys included.
    void blocksMatchPlainInsertion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("seed");
        QTest::newRow("whole numbers, many equal") << 0 << 3000 << 20 << 1;
        QTest::newRow("whole numbers, distinct") << 0 << 5000 << 1000000 << 2;
        QTest::newRow("fractions near the tolerance") << 0 << 3000 << -1 << 3;
        QTest::newRow("texts, few values") << 1 << 4000 << 3 << 4;
        QTest::newRow("texts, some equal") << 1 << 5000 << 700 << 5;
        QTest::newRow("texts, all equal") << 1 << 2000 << 1 << 6;
        QTest::newRow("dates") << 2 << 3000 << 50 << 7;
    }
    void blocksMatchPlainInsertion()
    {
        QFETCH(int, kind);
        QFETCH(int, rows);
        QFETCH(int, distinct);
        QFETCH(int, seed);
        QRandomGenerator random{quint32(seed)};
        QStringList texts;
        for (int i = 0; i < rows; ++i) {
            if (distinct < 0) {
                // Values 1e-7 apart and less: the tolerance joins neighbours.
                texts.append(QString::number(1 + random.bounded(40) * 0.00000004, 'g', 12));
            } else {
                const int v = int(random.bounded(quint32(distinct)));
                if (kind == 0)
                    texts.append(QString::number(v - distinct / 3));
                else if (kind == 1)
                    texts.append((v % 5 == 0 ? QStringLiteral(" ") : QString()) + QStringLiteral("名%1").arg(v));
                else
                    texts.append(QDate(2020, 1, 1).addDays(v).toString(QStringLiteral("yyyy-MM-dd")));
            }
        }
        QCOMPARE(Order(texts, kind, false), Order(texts, kind, true));
    }

    // Texts that share long beginnings (past the twelve units a key holds),
    // equal long texts, texts that end where others hold U+0000, characters
    // outside the basic plane and blanks: in runs large enough for the
    // radix passes and small enough for the comparisons.
    void longTextsMatchPlainInsertion()
    {
        QRandomGenerator random{11};
        const QString parts[] = {QStringLiteral("IMG_20150304_"), QStringLiteral("IMG_2015030"), QStringLiteral("合同书合同书合同书合同"),
                                 QStringLiteral("a"), QString(QChar(0)), QString::fromUcs4(U"\U0001F600"),
                                 QStringLiteral("\uFF21"), QStringLiteral("　"), QStringLiteral("2021-03-05 10:00:00")};
        QStringList texts;
        for (int i = 0; i < 6000; ++i) {
            QString t;
            for (int k = 0, n = 1 + int(random.bounded(4u)); k < n; ++k)
                t += parts[random.bounded(quint32(std::size(parts)))];
            if (random.bounded(3u) == 0)
                t += QString::number(random.bounded(30u));
            texts.append(t);
        }
        QCOMPARE(Order(texts, 1, false), Order(texts, 1, true));
    }

    // Many texts past the twelve units of the keys alike (times of one
    // hour, long names of one beginning), some ending early, some holding
    // U+0000 where others end, some equal: sorted by the units past the
    // keys in runs large and small.
    void manyTextsPastTheKeysMatchPlainInsertion()
    {
        QRandomGenerator random{29};
        const QString tails[] = {QString(), QString(QChar(0)), QStringLiteral("0"), QStringLiteral("\uFF10"),
                                 QString::fromUcs4(U"\U0001F600"), QStringLiteral("0000")};
        QStringList texts;
        for (int i = 0; i < 5000; ++i) {
            QString t = random.bounded(2u) ? QStringLiteral("2021-03-05 1%1:%2:%3")
                                                 .arg(random.bounded(3u))
                                                 .arg(random.bounded(60u), 2, 10, QLatin1Char('0'))
                                                 .arg(random.bounded(4u), 2, 10, QLatin1Char('0'))
                                           : QStringLiteral("项目归档资料汇编第一卷第二册之%1").arg(random.bounded(200u));
            t += tails[random.bounded(quint32(std::size(tails)))];
            if (random.bounded(5u) == 0)
                t += tails[random.bounded(quint32(std::size(tails)))];
            texts.append(t);
        }
        QCOMPARE(Order(texts, 1, false), Order(texts, 1, true));
    }

    // Sorted input, reversed input and runs of equal keys at both ends.
    void edgesMatchPlainInsertion()
    {
        QStringList rising;
        QStringList falling;
        QStringList ends;
        for (int i = 0; i < 1500; ++i) {
            rising.append(QString::number(i / 3));
            falling.prepend(QString::number(i / 3));
            ends.append(QString::number(i % 2 ? 0 : 9));
        }
        for (const QStringList& texts : {rising, falling, ends}) {
            QCOMPARE(Order(texts, 0, false), Order(texts, 0, true));
            QCOMPARE(Order(texts, 1, false), Order(texts, 1, true));
        }
    }

    // The model's kept keys of two columns (taken in parallel parts for a
    // list this long) stay each row's own key through reorderings by
    // either column, a swap and a changed row.
    void keptKeysFollowTheRows()
    {
        FileListModel model;
        model.setColumns({ListColumn{QStringLiteral("mc"), QStringLiteral("a")},
                          ListColumn{QStringLiteral("fz"), QStringLiteral("b")}});
        constexpr int kRows = 120000;
        FileListRows rows(2);
        QRandomGenerator random{5};
        for (int r = 0; r < kRows; ++r) {
            rows.beginRow(r + 1);
            rows.appendCell(0, QString::number(random.bounded(1000000u)));
            rows.appendCell(1, QStringLiteral("组%1").arg(random.bounded(90u)));
        }
        model.assignRows(std::move(rows));
        auto check = [&](int column) {
            const FileListModel::TextSortKeysView keys = model.textSortKeys(column);
            for (int r = 0; r < kRows; ++r) {
                const TextSortKey want = MakeTextSortKey(model.cellView(r, column));
                const TextSortKey& got = keys[size_t(r)];
                if (!std::equal(want.key, want.key + 3, got.key) || want.trimFrom != got.trimFrom || want.trimSize != got.trimSize)
                    return false;
            }
            return true;
        };
        auto sortBy = [&](int column) {
            SortKeys keys(1);
            const FileListModel::TextSortKeysView taken = model.textSortKeys(column);
            for (int r = 0; r < kRows; ++r)
                keys.add(model.cellView(r, column), taken[size_t(r)]);
            model.reorderRows(InsertionOrder(keys));
        };
        sortBy(0);
        sortBy(1);
        QVERIFY(check(0));
        model.swapRows(3, kRows - 2);
        model.setRowTexts(7, {QStringLiteral("  x"), QStringLiteral("组0")});
        QVERIFY(check(1));
        sortBy(0);
        QVERIFY(check(0));
        QVERIFY(check(1));
        for (int r = 1; r < kRows; ++r)
            QVERIFY(model.cellView(r - 1, 0).trimmed().compare(model.cellView(r, 0).trimmed()) <= 0);
    }
};

QTEST_MAIN(ListSortTest)
#include "test_list_sort.moc"
