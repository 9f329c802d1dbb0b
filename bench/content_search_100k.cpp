// The search by contents at 100,000 documents of 5-20 KB of office text:
// the first screen (50 files with their snippets) and the exact total, for a
// two-character Chinese term (ms_2), a four-character one (ms_4) and an
// English word (ms_en), through the program's own search; against a plain
// substring scan of the same texts in the same run. index_ratio is the
// size of the index over the size of the texts.

#include "content_bench.h"

#include "content/content_index_store.h"

#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

using namespace mx::bench;

namespace {

qint64 Number(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    qint64 n = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        n = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
}

// The baseline: every text scanned for the term, the matches counted.
double ScanSeconds(sqlite3* db, const QString& term, qint64* count)
{
    const QByteArray t = term.toUtf8();
    return TimeSeconds([&] {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select count(*) from nrwb where instr(wb, ?) > 0", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, t.constData(), int(t.size()), SQLITE_STATIC);
        sqlite3_step(stmt);
        *count = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    });
}

}  // namespace

int main()
{
    const int docs = qEnvironmentVariableIntValue("MX_BENCH_DOCS") > 0 ? qEnvironmentVariableIntValue("MX_BENCH_DOCS")
                                                                      : 100000;
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    mx::DocumentDatabase db;
    PrepareAndOpen(db, dir.filePath(QStringLiteral("files.dat")));
    FillArchive(db, docs, false, 1024);
    sqlite3* raw = mx::SqliteHandle(db);
    sqlite3_exec(raw, "delete from nrwbdl", nullptr, nullptr, nullptr);

    // The texts, indexed by the triggers as the indexer stores them.
    ArchiveRandom r;
    qint64 textBytes = 0;
    const double build = TimeSeconds([&] {
        sqlite3_exec(raw, "begin", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(raw, "insert into nrwb(id,bb,zt,yy,wb) values (?,1,0,'',?)", -1, &insert, nullptr);
        for (int id = 1; id <= docs; ++id) {
            const std::string text = OfficeText(r, size_t(5000 + r.below(15001)));
            textBytes += qint64(text.size());
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_text(insert, 2, text.data(), int(text.size()), SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE)
                Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "commit", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "insert into nrwbsy(nrwbsy) values ('optimize')", nullptr, nullptr, nullptr);
    });
    const qint64 indexBytes = Number(raw, "select sum(pgsize) from dbstat where name like 'nrwbsy%'");

    struct Term {
        const char* key;
        QString text;
        double ms = 0;
        qint64 total = 0;
    };
    Term terms[] = {{"ms_2", QStringLiteral("合同")}, {"ms_4", QStringLiteral("违约责任")}, {"ms_en", QStringLiteral("invoice")}};
    double ours = 0, base = 0;
    for (Term& term : terms) {
        qint64 scanned = 0;
        auto [a, b] = Alternate(
            3,
            [&] {
                return TimeSeconds([&] {
                    const auto hits = mx::FindFilesByContent(db, term.text, QStringLiteral("Admin"), true, {}, 50, &term.total);
                    if (hits.size() != size_t(std::min<qint64>(50, term.total)))
                        Fail("search", db.LastError());
                });
            },
            [&] { return ScanSeconds(raw, term.text, &scanned); });
        // The index finds what the scan finds (the English word as a word).
        if (term.text.front().unicode() >= 0x3000 && scanned != term.total)
            Fail("search", QStringLiteral("%1 found %2, the scan %3").arg(term.text).arg(term.total).arg(scanned));
        term.ms = a.median() * 1000;
        ours += a.median();
        base += b.median();
    }
    PrintLine("content_search_100k", ours / base,
              {Num("ms_2", terms[0].ms, 1), Num("ms_4", terms[1].ms, 1), Num("ms_en", terms[2].ms, 1),
               Num("index_ratio", double(indexBytes) / double(textBytes)), Int("docs", docs),
               Int("hits_2", terms[0].total), Int("hits_4", terms[1].total), Int("hits_en", terms[2].total),
               Num("text_mb", double(textBytes) / 1048576.0, 0), Num("build_mb_s", double(textBytes) / 1048576.0 / build, 1)});
    return 0;
}
