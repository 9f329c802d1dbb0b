// The header-click sort of the file list (SortListByColumn) over 100,000
// rows of 8 columns, against the same work done plainly (the keys read, a
// std::stable_sort of them, the rows reordered), in the same run. Every
// round starts from the same shuffled rows; the sort writes every cell of
// the list once.

#include "bench_archive.h"

#include "common/ui/workspace.h"
#include "files/list_sort.h"
#include "files/ui/file_list_model.h"
#include "files/ui/file_list_pane.h"

#include <QApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 7;

// The order must match the cells MakeRows appends: column 0 holds the ID and column 1 the file
// name, the two columns sorted below.
const char* const kTitles[] = {"ID", "文件名称", "文件类型", "文件大小", "文件分组", "上传人", "上传时间", "阅览次数"};

// Both generators seeded here have fixed seeds, so the shuffled IDs and the draws of n are the
// same in each run. The IDs are a permutation of 1 to kRows, so no two rows tie when sorted by ID.
mx::FileListRows MakeRows()
{
    QRandomGenerator random(42);
    mx::bench::ArchiveRandom names;
    mx::FileListRows rows(8);
    rows.reserve(kRows);
    std::vector<int> ids(kRows);
    std::iota(ids.begin(), ids.end(), 1);
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    const QStringList groups = {QStringLiteral("人事/2020/合同"), QStringLiteral("财务/报表"), QStringLiteral("技术/文档")};
    const QStringList types = {QStringLiteral("pdf"), QStringLiteral("docx"), QStringLiteral("jpg")};
    for (int r = 0; r < kRows; ++r) {
        const int id = ids[size_t(r)];
        rows.beginRow(id);
        rows.appendCell(0, qint64(id));
        // The archive's names, some with blanks around them.
        const quint32 n = random.bounded(40000u);
        // One draw of n decides both the blanks and the size: 12100 is divisible by 11, so that
        // name gets a full-width space before it and a plain one after, and its size is 12100 %
        // 5000 = 2100KB. The blanks make the trimming of keys count in the text sort.
        QString name = QString::fromStdString(mx::bench::ArchiveName(names, r));
        if (n % 11 == 0)
            name = QStringLiteral("　") + name + QStringLiteral(" ");
        rows.appendCell(1, QStringView(name));
        rows.appendCell(2, QStringView(types[r % 3]));
        rows.appendCell(3, QStringView(QStringLiteral("%1KB").arg(n % 5000)));
        rows.appendCell(4, QStringView(groups[r % 3]));
        rows.appendCell(5, QStringView(QStringLiteral("Admin")));
        // The day stays between 01 and 28: row 30 gives 1 + 30 % 28 = 3, written as 03.
        rows.appendCell(6, QStringView(QStringLiteral("2021-03-%1 10:00:00").arg(1 + r % 28, 2, 10, QLatin1Char('0'))));
        rows.appendCell(7, qint64(r % 17));
    }
    return rows;
}

// The same work done plainly: the column's keys (trimmed texts or numbers)
// read, std::stable_sort of (key, row) pairs, and the rows reordered by it.
double BaselineSort(mx::FileListModel* model, int column, bool numbers)
{
    // Reading the keys and reordering the rows are timed along with the sort itself.
    return mx::bench::TimeSeconds([&] {
        const int n = model->rowCountNow();
        // order[i] is the old row that moves to place i: keys 30, 10, 20 in rows 0, 1, 2 give 1,
        // 2, 0.
        std::vector<std::uint32_t> order(static_cast<size_t>(n));
        if (numbers) {
            std::vector<std::pair<double, std::uint32_t>> keys;
            keys.reserve(size_t(n));
            for (int r = 0; r < n; ++r)
                keys.emplace_back(mx::TrimBlanks(model->cellView(r, column)).toDouble(), std::uint32_t(r));
            // Only the keys are compared, so rows with equal keys keep their former order through
            // the stable sort.
            std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (int r = 0; r < n; ++r)
                order[size_t(r)] = keys[size_t(r)].second;
        } else {
            // These keys are views that own no text. The model's cells must stay as they are until
            // the sort is done, so the rows are reordered only afterwards.
            std::vector<std::pair<QStringView, std::uint32_t>> keys;
            keys.reserve(size_t(n));
            for (int r = 0; r < n; ++r)
                keys.emplace_back(mx::TrimBlanks(model->cellView(r, column)), std::uint32_t(r));
            std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            for (int r = 0; r < n; ++r)
                order[size_t(r)] = keys[size_t(r)].second;
        }
        model->reorderRows(order);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    mx::Workspace workspace;
    mx::FileListPane list(workspace);
    QList<mx::ListColumn> columns;
    for (const char* t : kTitles)
        columns.append({QString(), QString::fromUtf8(t), 100, Qt::AlignHCenter});
    list.listModel()->setColumns(columns);
    list.resize(1200, 800);
    list.show();
    // Kept unchanged as the source of each round's rows.
    const mx::FileListRows original = MakeRows();

    // Sorting rows that are already in order would be a different job, so this runs before each
    // sort and outside its time. The current row is also put back to the middle, row 50,000.
    auto fresh = [&] {
        mx::FileListRows copy = original;
        list.listModel()->assignRows(std::move(copy));
        list.setCurrentRow(kRows / 2);
    };
    auto ours = [&](int column, int kind) {
        fresh();
        return mx::bench::TimeSeconds([&] { mx::SortListByColumn(&list, column, kind, true); });
    };
    const auto [text, textBase] = mx::bench::Alternate(
        kRounds, [&] { return ours(1, 1); },
        [&] {
            fresh();
            return BaselineSort(list.listModel(), 1, false);
        });
    // The same comparison on the ID column, where the baseline turns each key into a number first.
    const auto [number, numberBase] = mx::bench::Alternate(
        kRounds, [&] { return ours(0, 0); },
        [&] {
            fresh();
            return BaselineSort(list.listModel(), 0, true);
        });

    // Worked out from the table's size, 100,000 rows by 8 columns = 800,000, and not counted
    // during the sort.
    const double cells = double(kRows) * columns.size();
    // The leading ratio is for the name column, and above 1 means the list's own sort took longer
    // than the plain one. The ID column shows up only in id_ratio and id_ms.
    mx::bench::PrintLine("header_sort", text.median() / textBase.median(),
                         {mx::bench::Num("ms", text.median() * 1000, 1),
                          mx::bench::Num("stable_sort_ms", textBase.median() * 1000, 1),
                          mx::bench::Num("id_ratio", number.median() / numberBase.median()),
                          mx::bench::Num("id_ms", number.median() * 1000, 1), mx::bench::Int("rows", kRows),
                          mx::bench::Num("cells_written", cells, 0), mx::bench::Int("rounds", kRounds)});
    return 0;
}
