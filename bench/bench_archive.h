#pragma once
// Shared set-up of the benchmarks that run the program's own code: the exit
// on a failed step, a prepared database, a filled archive, the program
// folder of the contents benchmarks, and the baselines they are measured
// against (a bare SQLite walk, a plain file copy).

#include "bench_util.h"

#include "common/session.h"
#include "common/size_text.h"
#include "db/document_database.h"
#include "db/password_hash.h"
#include "db/schema.h"
#include "db/sqlite/sqlite_access.h"
#include "db/sqlite/sqlite_backend.h"
#include "files/content_digest.h"
#include "files/file_list_store.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace mx::bench {

// Ends the benchmark with "program: what: why" on standard error.
[[noreturn]] inline void Fail(const char* what, const QString& why)
{
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what, qPrintable(why));
    std::exit(1);
}

// A new prepared database at path (password "pw"), opened into db.
inline void PrepareAndOpen(DocumentDatabase& db, const QString& path)
{
    UseFastPasswordHashing(true);
    PrepareOptions options;
    options.databasePath = path;
    options.databasePassword = QStringLiteral("pw");
    options.adminPassword = QStringLiteral("admin");
    QString error;
    if (!PrepareDatabase(options, &error))
        Fail("prepare", error);
    if (db.NewOpenDatabase(path, options.databasePassword) != 1)
        Fail("open", db.LastError());
}

// A small generator of the archive's values (xorshift), the same in every run.
struct ArchiveRandom {
    quint64 x = 88172645463325252ull;
    quint64 next()
    {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    }
    int below(int n) { return int(next() % quint64(n)); }
    double unit() { return double(next() >> 11) / double(1ull << 53); }
    // Log-normal around a median (sigma in natural log units).
    double logNormal(double median, double sigma)
    {
        const double u1 = std::max(unit(), 1e-12);
        const double u2 = unit();
        return median * std::exp(sigma * std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2));
    }
};

// The 27 groups of the archive, three levels deep in places.
inline const std::vector<std::string>& ArchiveGroups()
{
    static const std::vector<std::string> groups = [] {
        std::vector<std::string> g;
        for (const char* year : {"2019", "2020", "2021"})
            for (const char* kind : {"合同", "档案", "考勤"})
                g.push_back(std::string("人事/") + year + "/" + kind);
        for (const char* kind : {"报表", "发票", "预算"})
            for (const char* year : {"2020", "2021"})
                g.push_back(std::string("财务/") + kind + "/" + year);
        for (const char* kind : {"通知", "会议纪要", "公文", "制度"})
            g.push_back(std::string("行政/") + kind);
        for (const char* kind : {"设计图纸", "项目文档", "Source", "测试报告"})
            g.push_back(std::string("技术/") + kind);
        for (const char* kind : {"照片", "视频", "Scans", "宣传"})
            g.push_back(std::string("资料/") + kind);
        return g;
    }();
    return groups;
}

// One file name in one of several patterns: Chinese titles with numbers,
// dates, people's names, camera and scanner names, English titles.
inline std::string ArchiveName(ArchiveRandom& r, int i)
{
    static const char* const people[] = {"张三", "李四", "王五", "赵六", "陈晓明", "刘芳", "周杰", "吴敏"};
    static const char* const words[] = {"年度工作报告", "会议纪要", "劳动合同", "采购合同", "项目计划书", "财务报表",
                                        "设计说明", "验收单", "请示", "通知"};
    static const char* const english[] = {"Project Plan", "Quarterly Report", "Meeting Notes", "Invoice", "Design Spec"};
    char buf[160];
    switch (r.below(7)) {
    case 0:
        std::snprintf(buf, sizeof buf, "%s第%d号", words[r.below(10)], r.below(5000));
        break;
    case 1:
        std::snprintf(buf, sizeof buf, "%d年%d月%s", 2015 + r.below(8), 1 + r.below(12), words[r.below(10)]);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%s-%s-%04d", words[r.below(10)], people[r.below(8)], r.below(10000));
        break;
    case 3:
        std::snprintf(buf, sizeof buf, "IMG_%04d%02d%02d_%06d", 2015 + r.below(8), 1 + r.below(12), 1 + r.below(28), i);
        break;
    case 4:
        std::snprintf(buf, sizeof buf, "Scan %05d", r.below(100000));
        break;
    case 5:
        std::snprintf(buf, sizeof buf, "%s v%d.%d", english[r.below(5)], 1 + r.below(4), r.below(10));
        break;
    default:
        std::snprintf(buf, sizeof buf, "%s（%s）%d", words[r.below(10)], people[r.below(8)], i);
        break;
    }
    return buf;
}

// Random bytes of the given count (xorshift from r), as stored contents:
// they neither compress nor repeat.
inline void FillRandomBytes(ArchiveRandom& r, std::string* bytes, size_t count)
{
    bytes->resize(count);
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const quint64 v = r.next();
        std::memcpy(bytes->data() + i, &v, 8);
    }
    for (const quint64 v = r.next(); i < count; ++i)
        (*bytes)[i] = char(v >> (8 * (i % 8)));
}

// The custom fields b1 ... b4 and the remark of one file, as an archive
// keeps them: a department, a keeper, a retention period, a page count and
// a remark of a few words (some left empty).
struct ArchiveFields {
    std::string b[4];
    std::string bz;
};
inline ArchiveFields ArchiveFieldValues(ArchiveRandom& r)
{
    static const char* const departments[] = {"人事部", "财务部", "行政部", "技术部", "市场部", "档案室"};
    static const char* const keepers[] = {"张三", "李四", "王五", "赵六", "陈晓明", "刘芳"};
    static const char* const periods[] = {"永久", "长期", "短期", "10年", "30年"};
    static const char* const remarks[] = {"原件存档，复印件已分发", "待领导审阅", "已归档 checked",
                                          "扫描件，原件在档案室", "Scanned copy, original filed",
                                          "含附件三份", "按年度整理"};
    ArchiveFields f;
    f.b[0] = departments[r.below(6)];
    f.b[1] = r.below(4) ? keepers[r.below(6)] : "";
    f.b[2] = periods[r.below(5)];
    f.b[3] = std::to_string(1 + r.below(300));
    if (r.below(3))
        f.bz = std::string(remarks[r.below(7)]) + (r.below(2) ? "（第" + std::to_string(1 + r.below(99)) + "卷）" : "");
    return f;
}

// The archive: rows files in one transaction, as the program stores them:
// names in several patterns, 27 groups, 10 types, sizes log-normal around
// 60 KB, custom fields and remarks filled, and each file's contents in the
// database: random bytes, dxsz / contentsDivisor of them (so that a large
// archive fits on the benchmark machine). With variedOwners a third are
// 张三's; the upload times differ.
inline void FillArchive(DocumentDatabase& db, int rows, bool variedOwners, int contentsDivisor = 16)
{
    sqlite3* raw = SqliteHandle(db);
    const char* sql = "insert into wj(xh,bh,mc,fz,lx,dx,dxsz,scr,scsj,ylcs,b1,b2,b3,b4,bz)"
                      " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    const char* contentsSql = "insert into wjnr(id,wj) values (last_insert_rowid(),?)";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_stmt* contents = nullptr;
    if (!db.BeginTrans() || sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(raw, contentsSql, -1, &contents, nullptr) != SQLITE_OK)
        Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
    const char* types[] = {"pdf", "docx", "xlsx", "pptx", "jpg", "png", "txt", "zip", "mp4", "dwg"};
    const std::vector<std::string>& groups = ArchiveGroups();
    ArchiveRandom r;
    std::string bytes;
    for (int i = 1; i <= rows; ++i) {
        const std::string bh = QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')).toStdString();
        const std::string mc = ArchiveName(r, i);
        const qint64 size = std::min<qint64>(qint64(r.logNormal(60 * 1024, 1.2)), 200LL << 20);
        const std::string dx = SizeText(size).toStdString();
        const std::string sj = variedOwners ? QStringLiteral("2021-%1-%2 10:%3:00")
                                                  .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                                  .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                                  .arg(i % 60, 2, 10, QLatin1Char('0'))
                                                  .toStdString()
                                            : std::string("2021-03-05 10:00:00");
        const ArchiveFields fields = ArchiveFieldValues(r);
        sqlite3_bind_int(stmt, 1, i);
        sqlite3_bind_text(stmt, 2, bh.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 3, mc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, groups[size_t(r.below(int(groups.size())))].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, types[r.below(10)], -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 6, dx.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 7, size);
        sqlite3_bind_text(stmt, 8, variedOwners && i % 3 == 0 ? "张三" : "Admin", -1, SQLITE_STATIC);
        sqlite3_bind_text(stmt, 9, sj.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(stmt, 10, i % 17);
        for (int b = 0; b < 4; ++b)
            sqlite3_bind_text(stmt, 11 + b, fields.b[b].c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 15, fields.bz.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) != SQLITE_DONE)
            Fail("insert", QString::fromUtf8(sqlite3_errmsg(raw)));
        sqlite3_reset(stmt);
        FillRandomBytes(r, &bytes, size_t(size / std::max(contentsDivisor, 1)));
        sqlite3_bind_blob64(contents, 1, bytes.data(), bytes.size(), SQLITE_STATIC);
        if (sqlite3_step(contents) != SQLITE_DONE)
            Fail("contents", QString::fromUtf8(sqlite3_errmsg(raw)));
        sqlite3_reset(contents);
    }
    sqlite3_finalize(stmt);
    sqlite3_finalize(contents);
    if (!db.CommitTrans())
        Fail("commit", db.LastError());
}

// The session on db, signed in as Admin with every right; the session.
inline Session& SignInAsAdmin(DocumentDatabase& db)
{
    Session& s = session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.AllRights = true;
    return s;
}

// The archive of the list benchmarks: a new database in dir holding rows
// files (FillArchive), opened into db and signed in as Admin with every
// right.
inline void OpenArchive(DocumentDatabase& db, const QTemporaryDir& dir, int rows, bool variedOwners)
{
    if (!dir.isValid())
        Fail("temporary folder", dir.errorString());
    PrepareAndOpen(db, dir.filePath(QStringLiteral("files.dat")));
    FillArchive(db, rows, variedOwners);
    SignInAsAdmin(db);
}

// The folder of the archives kept between runs: MX_BENCH_DATA when set,
// else the temporary folder.
inline QString BenchDataFolder()
{
    const QString set = qEnvironmentVariable("MX_BENCH_DATA");
    if (set.isEmpty())
        return QDir::tempPath();
    QDir().mkpath(set);
    return set;
}

// The version of FillArchive's data: raised whenever what it writes changes.
constexpr int kArchiveDataVersion = 2;

// The archive of the read-only benchmarks (list_1m, filter_1m ...), built
// once per layout of its tables and kept in BenchDataFolder() for the next
// run: its name holds the rows, the contents divisor, the data version and
// a digest of the prepared tables, so a changed table or data builds a new
// one; indexes added since are made by the program when it opens the file,
// as it does for a customer's archive. Opened into db.
inline void OpenSharedArchive(DocumentDatabase& db, int rows, int contentsDivisor)
{
    const QString folder = BenchDataFolder();
    const QString probe = QDir(folder).filePath(QStringLiteral("mx-bench-probe-%1.dat").arg(getpid()));
    PrepareAndOpen(db, probe);
    const int h = db.OpenTable(QStringLiteral("select group_concat(sql,';') from (select sql from sqlite_master"
                                              " where type='table' and name in ('wj','wjnr','lbsz') order by name)"));
    const QByteArray schema = db.ReadText(h, 1).toUtf8();
    db.CloseTable(h);
    db.CloseDatabase();
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(probe + QLatin1String(suffix));
    const QString path = QDir(folder).filePath(QStringLiteral("mx-bench-archive-%1-%2-v%3-%4.dat")
                                                   .arg(rows)
                                                   .arg(contentsDivisor)
                                                   .arg(kArchiveDataVersion)
                                                   .arg(qHash(schema), 0, 16));
    if (!QFile::exists(path)) {
        const QString building = path + QStringLiteral(".part%1").arg(getpid());
        PrepareAndOpen(db, building);
        FillArchive(db, rows, true, contentsDivisor);
        db.CloseDatabase();
        if (!QFile::rename(building, path))
            Fail("archive", path);
    }
    if (db.NewOpenDatabase(path, QStringLiteral("pw")) != 1)
        Fail("open", db.LastError());
}

// The baseline of the list benchmarks: every row of the statement stepped on
// the bare connection, every cell's text copied out; the seconds taken, and
// the non-empty cells in *cells when asked.
// A statement and its text values, as a bare baseline binds them.
struct BareStatement {
    QByteArray sql;
    std::vector<QByteArray> values;
};

inline double BareWalk(sqlite3* raw, const BareStatement& statement, long long* cells = nullptr)
{
    const QByteArray& sql = statement.sql;
    return TimeSeconds([&] {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
            Fail("bare", QString::fromUtf8(sqlite3_errmsg(raw)));
        for (size_t k = 0; k < statement.values.size(); ++k)
            sqlite3_bind_text(stmt, int(k) + 1, statement.values[k].constData(), int(statement.values[k].size()),
                              SQLITE_STATIC);
        const int columns = sqlite3_column_count(stmt);
        std::string cell;
        long long n = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                cell.assign(text ? text : "", size_t(sqlite3_column_bytes(stmt, c)));
                n += cell.empty() ? 0 : 1;
            }
        }
        sqlite3_finalize(stmt);
        if (cells)
            *cells = n;
    });
}

inline double BareWalk(sqlite3* raw, const QByteArray& sql, long long* cells = nullptr)
{
    return BareWalk(raw, BareStatement{sql, {}}, cells);
}

// The statement as the program's SQLite connection runs it (its Jet forms
// translated, the companion conditions of the indexes added), for a bare
// baseline that runs the same query.
inline QByteArray SqliteStatement(const DocumentDatabase& db, const QString& sql)
{
    auto* backend = dynamic_cast<sqlite::SqliteBackend*>(db.Backend());
    if (!backend)
        Fail("backend", QStringLiteral("not SQLite"));
    const std::vector<sqlite::SqliteBackend::Step> steps = backend->Translate(sql, 0);
    if (steps.size() != 1)
        Fail("translate", sql);
    return steps.front().sql.toUtf8();
}

// The same for a statement with its values: the companion conditions of
// the indexes come from the values, as on the connection.
inline BareStatement SqliteStatement(const DocumentDatabase& db, const ListStatement& statement)
{
    auto* backend = dynamic_cast<sqlite::SqliteBackend*>(db.Backend());
    if (!backend)
        Fail("backend", QStringLiteral("not SQLite"));
    const std::vector<sqlite::SqliteBackend::Step> steps = backend->Translate(
        statement.sql, int(statement.params.size()), sqlite::LikeIndexUse::Lead, &statement.params);
    if (steps.size() != 1)
        Fail("translate", statement.sql);
    BareStatement bare{steps.front().sql.toUtf8(), {}};
    for (int which : steps.front().params)
        bare.values.push_back(std::get<QString>(statement.params[size_t(which)]).toUtf8());
    return bare;
}

// The bare count of the status bar: "select count(*),sum(dxsz) from wj" +
// condition stepped once; the seconds.
inline double BareCount(const DocumentDatabase& db, const ListCondition& condition)
{
    ListStatement count = ListWhere(db.Dialect(), condition, false);
    count.sql = QStringLiteral("select count(*),sum(dxsz) from wj") + count.sql;
    return BareWalk(SqliteHandle(db), SqliteStatement(db, count));
}

// A program folder at root for the contents benchmarks: its own temporary
// folder, Data/Lf, a prepared database opened into db and signed in as
// Admin with a size limit of 10 MB; boxes are answered by the hook.
// The program folder at root with its own temporary folder and Data/Lf,
// without a database.
inline void UseProgramFolder(const QString& root)
{
    platform::SetProgramFolder(root);
    platform::SetTempFolder(root + QStringLiteral("/mxtemp/"));
    QDir().mkpath(root + QStringLiteral("/Data/Lf"));
}

inline void SetUpProgramFolder(const QString& root, DocumentDatabase& db)
{
    UseProgramFolder(root);
    platform::DialogHook::install();
    PrepareAndOpen(db, root + QStringLiteral("/Data/files.dat"));
    Session& s = session();
    s.db = &db;
    s.OperatorName = QStringLiteral("Admin");
    s.SizeLimitMB = 10;
}

// Writes size bytes of varied contents (from seed) in 1 MB pieces, never
// the whole in memory; returns path.
inline QString MakeSource(const QString& path, qint64 size, quint32 seed)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        Fail("source", f.errorString());
    QByteArray piece(1024 * 1024, Qt::Uninitialized);
    quint32 x = seed;
    for (qint64 done = 0; done < size;) {
        for (char& c : piece) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            c = char(x);
        }
        const qint64 n = qMin<qint64>(piece.size(), size - done);
        f.write(piece.constData(), n);
        done += n;
    }
    return path;
}

// The baseline of the contents benchmarks: source copied to target in 1 MB
// pieces with the SHA-256 of the bytes taken in the same pass (the program
// takes one of every file it stores or hands out), and the copy flushed to
// the disk when durable (as a commit is).
inline void CopyWithDigest(const QString& source, const QString& target, bool durable)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail("copy", target);
    Sha256 hash;
    QByteArray buf(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buf.data(), buf.size());
        if (n < 0)
            Fail("read", source);
        if (n == 0)
            break;
        hash.Add(QByteArrayView(buf.constData(), n));
        if (out.write(buf.constData(), n) != n)
            Fail("write", target);
    }
    if (!out.flush() || (durable && ::fsync(out.handle()) != 0))
        Fail("flush", target);
    if (hash.Hex().size() != 64)
        Fail("digest", source);
}

// The same, timed (no target before or after the timed copy).
inline double TimeCopy(const QString& source, const QString& target, bool durable)
{
    QFile::remove(target);
    const double s = TimeSeconds([&] { CopyWithDigest(source, target, durable); });
    QFile::remove(target);
    return s;
}

}  // namespace mx::bench
