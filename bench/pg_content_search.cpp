// The search by contents on a server archive: documents of 5-20 KB of
// office text stored as the indexer stores them (the text and its search
// form, ms per document in store_ms), then the first screen (50 files with
// their snippets) and the exact total for a two-character Chinese term
// (ms_2), a four-character one (ms_4) and an English word (ms_en) through
// the program's own search, against a plain substring scan of the same
// texts on the server in the same run. index_ratio is the size of the
// search form with its index over the size of the texts.

#include "content_bench.h"
#include "pg_bench.h"

#include "content/content_index_store.h"

#include <cstdio>

using namespace mx::bench;

namespace {

qint64 Number(PGconn* conn, const char* sql)
{
    PGresult* r = PgRun(conn, sql);
    const qint64 n = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
    PQclear(r);
    return n;
}

// The baseline: every text scanned for the term, the matches counted.
double ScanSeconds(PGconn* conn, const QString& term, qint64* count)
{
    const QByteArray t = term.toUtf8();
    return TimeSeconds([&] {
        const char* values[] = {t.constData()};
        PGresult* r = PQexecParams(conn, "select count(*) from nrwb where strpos(wb, $1) > 0", 1, nullptr, values,
                                   nullptr, nullptr, 0);
        *count = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        PQclear(r);
    });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int docs = qEnvironmentVariableIntValue("MX_BENCH_DOCS") > 0 ? qEnvironmentVariableIntValue("MX_BENCH_DOCS")
                                                                      : 20000;
    ServerArchive archive;
    PGconn* bare = PgConnect(archive.address);
    PgExec(bare, QStringLiteral("insert into wj(xh,bh,mc,fz,lx,scr) select i, lpad(i::text,10,'0'), '文件' || i,"
                                " '档案', 'txt', 'Admin' from generate_series(1,%1) as g(i)")
                     .arg(docs)
                     .toUtf8()
                     .constData());
    mx::DocumentDatabase db;
    archive.open(db);

    ArchiveRandom r;
    qint64 textBytes = 0;
    const double build = TimeSeconds([&] {
        std::vector<mx::ExtractedFile> batch;
        for (int id = 1; id <= docs; ++id) {
            const std::string text = OfficeText(r, size_t(5000 + r.below(15001)));
            textBytes += qint64(text.size());
            batch.push_back({{id, 0}, mx::Finished(QString::fromStdString(text))});
            if (batch.size() == 100 || id == docs) {
                if (!mx::StoreExtractedTexts(db, batch))
                    Fail("store", db.LastError());
                batch.clear();
            }
        }
    });
    PgExec(bare, "delete from nrwbdl");
    PgExec(bare, "vacuum analyze nrwb");
    PgExec(bare, "vacuum analyze nrwbsy");
    const qint64 indexBytes = Number(bare, "select pg_total_relation_size('nrwbsy')");
    const qint64 ginBytes = Number(bare, "select pg_relation_size('nrwbsy_sy')");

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
            [&] { return ScanSeconds(bare, term.text, &scanned); });
        if (term.text.front().unicode() >= 0x3000 && scanned != term.total)
            Fail("search", QStringLiteral("%1 found %2, the scan %3").arg(term.text).arg(term.total).arg(scanned));
        term.ms = a.median() * 1000;
        ours += a.median();
        base += b.median();
    }
    PQfinish(bare);
    PrintLine("pg_content_search", ours / base,
              {Num("ms_2", terms[0].ms, 1), Num("ms_4", terms[1].ms, 1), Num("ms_en", terms[2].ms, 1),
               Num("index_ratio", double(indexBytes) / double(textBytes)),
               Num("gin_ratio", double(ginBytes) / double(textBytes)), Int("docs", docs),
               Int("hits_2", terms[0].total), Int("hits_4", terms[1].total), Int("hits_en", terms[2].total),
               Num("text_mb", double(textBytes) / 1048576.0, 0), Num("store_ms", build * 1000 / docs, 2)});
    db.CloseDatabase();
    return 0;
}
