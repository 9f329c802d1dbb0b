// Indexing the text of an archive's files: PDFs written with Qt's PDF
// writer, Word packages and plain text (UTF-8 and GB18030) of 5-20 KB of
// office text each, stored in the database; mx_tool's indexer reads each
// file's contents, has the extractor program extract its text and stores
// it with its index. Against the extraction alone of the same files by the
// same program, in the same run. The extractor works on one batch while the
// indexer stores the one before: mb_s is the text indexed per second of the
// wait, mb_s_core per second of the indexer's own processor time (reading
// the contents, storing and indexing the texts; extract_mb_s is the
// extractor's).

#include "content_bench.h"

#include "../tests/content/content_fixtures.h"
#include "content/content_index_store.h"
#include "content/content_indexer.h"

#include "files/file_store.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <cstdio>
#include <sys/resource.h>

using namespace mx::bench;

namespace {

constexpr int kFiles = 300;

bool WriteTextPdf(const QString& path, const QString& text)
{
    QPdfWriter writer(path);
    writer.setResolution(150);
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    painter.setFont(QFont(QStringLiteral("WenQuanYi Micro Hei"), 10));
    int y = 80;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (y > 1600) {
            writer.newPage();
            y = 80;
        }
        painter.drawText(60, y, line);
        y += 32;
    }
    return painter.end();
}

bool WriteDocx(const QString& path, const QString& text)
{
    QByteArray body;
    for (const QString& line : text.split(QLatin1Char('\n')))
        body += "<w:p><w:r><w:t xml:space=\"preserve\">" + mxtest::Escaped(line) + "</w:t></w:r></w:p>";
    return mxtest::WriteZip(path, {{QStringLiteral("[Content_Types].xml"), "<Types/>"},
                                   {QStringLiteral("word/document.xml"),
                                    "<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                                    "wordprocessingml/2006/main\"><w:body>"
                                        + body + "</w:body></w:document>"}});
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    const QString folder = dir.filePath(QStringLiteral("files"));
    QDir().mkpath(folder);
    if (qEnvironmentVariableIsEmpty("MX_EXTRACT_EXE"))
        qputenv("MX_EXTRACT_EXE", (QCoreApplication::applicationDirPath() + QStringLiteral("/../dist/mx_extract")).toUtf8());

    // The files: a third PDF, a third Word, a third plain text.
    ArchiveRandom r;
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        const QString text = QString::fromStdString(OfficeText(r, size_t(5000 + r.below(15001))));
        const QString path = folder + QStringLiteral("/f%1").arg(i);
        bool ok = false;
        switch (i % 3) {
        case 0:
            ok = WriteTextPdf(path, text);
            break;
        case 1:
            ok = WriteDocx(path, text);
            break;
        default:
            ok = mxtest::WriteBytes(path, i % 2 ? text.toUtf8() : mxtest::Encoded(text, "GB18030"));
        }
        if (!ok)
            Fail("fixture", path);
        paths << path;
    }

    qint64 textBytes = 0;
    double indexCpu = 0;  // of the indexer, its extractor left out
    auto [ours, base] = Alternate(
        3,
        [&] {
            QTemporaryDir archive;
            mx::DocumentDatabase db;
            PrepareAndOpen(db, archive.filePath(QStringLiteral("files.dat")));
            db.BeginTrans();
            for (int i = 0; i < kFiles; ++i) {
                QFile f(paths[i]);
                f.open(QIODevice::ReadOnly);
                const QByteArray bytes = f.readAll();
                if (!db.ExecuteSql(QStringLiteral("insert into wj(xh,bh,mc,fz,lx,dxsz,scr) values (?,?,?,'组','bin',?,'Admin')"),
                                   {QString::number(i + 1), QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')),
                                    QStringLiteral("f%1").arg(i), QString::number(bytes.size())})
                    || !db.PutContents(db.LastInsertId(), bytes))
                    Fail("insert", db.LastError());
            }
            db.CommitTrans();
            // The program keeps each file's digest from its storing on.
            for (int id = 1; id <= kFiles; ++id) {
                QBuffer sink;
                sink.open(QIODevice::WriteOnly);
                mx::ReadContents(db, id, sink);
            }
            rusage before{}, after{};
            getrusage(RUSAGE_SELF, &before);
            const double seconds = TimeSeconds([&] {
                mx::ContentIndexer indexer(db);
                if (!indexer.IndexAll())
                    Fail("index", db.LastError());
            });
            getrusage(RUSAGE_SELF, &after);
            auto cpu = [](const rusage& u) {
                return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
            };
            indexCpu = cpu(after) - cpu(before);
            const int h = db.OpenTable(QStringLiteral("select sum(length(cast(wb as blob))) from nrwb where zt = 0"));
            db.MoveFirst(h);
            textBytes = db.ReadInt(h, 1);
            db.CloseTable(h);
            if (mx::QueuedFileCount(db) != 0 || textBytes == 0)
                Fail("index", QStringLiteral("files left unindexed"));
            return seconds;
        },
        [&] {
            return TimeSeconds([&] {
                mx::ExtractorClient client;
                for (const QString& path : paths) {
                    if (client.Extract(path).state != mx::TextState::Text)
                        Fail("extract", path);
                }
            });
        });
    // The extraction of each kind alone, per file.
    double kindSeconds[3] = {0, 0, 0};
    {
        mx::ExtractorClient client;
        client.Extract(paths[0]);
        for (int i = 0; i < kFiles; ++i)
            kindSeconds[i % 3] += TimeSeconds([&] { client.Extract(paths[i]); });
    }
    const double perKind = 1000.0 * 3 / kFiles;
    const double mb = double(textBytes) / 1048576.0;
    PrintLine("content_index", ours.median() / base.median(),
              {Num("mb_s_core", mb / indexCpu, 1), Num("mb_s", mb / ours.median(), 1),
               Num("files_s", kFiles / ours.median(), 1),
               Num("extract_mb_s", mb / base.median(), 1), Int("files", kFiles), Num("text_mb", mb, 1),
               Num("pdf_ms", kindSeconds[0] * perKind, 2), Num("docx_ms", kindSeconds[1] * perKind, 2),
               Num("text_ms", kindSeconds[2] * perKind, 2)});
    return 0;
}
