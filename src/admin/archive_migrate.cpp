/*
 * Moves an SQLite archive into an empty PostgreSQL database. MigrateArchive checks the shared
 * folder, the source and the target before it changes anything, then creates the tables and copies
 * all rows in one server transaction while the source is held at one moment. Migration does the
 * copying: plain tables first, then the file rows with their contents, then the bin and the
 * versions, whose contents pass through a temporary row of wj. As it goes it records the tables
 * copied, the digest of each file and the shared-folder files made; check() compares against the
 * first two before the commit, and removeCopies() undoes the third, which no database rollback
 * reaches. Roles and policies are installed only after the commit.
 */
#include "admin/archive_migrate.h"

#include "content/content_index_store.h"
#include "db/document_database.h"
#include "db/postgres/pg_access.h"
#include "db/postgres/pg_roles.h"
#include "files/content_digest.h"
#include "files/file_contents_paths.h"
#include "files/file_store.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "recycle/version_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryFile>

#include <optional>

#include <unistd.h>

namespace mx {

namespace {

// A column and how it is read and bound: t text, i integer, b boolean,
// y bytes.
struct Column {
    const char* name;
    // Picks the Read call in rowValues; a letter other than i, b or y is read as text.
    char kind;
};

// The order of the columns is part of the contract: columnList writes the select and the insert in
// this order, and rowValues reads back by position, so both databases must have every column named
// here.
struct Table {
    const char* name;
    std::vector<Column> columns;
    const char* serial;  // the id column whose sequence follows the copied ids
};

// Every table but wj (copied with its contents) and wjzy (with the digests).
const std::vector<Table>& plainTables()
{
    // Tables are copied in this order, and one that the source lacks is skipped. A null serial
    // means that no sequence is moved after the copy, even where the table has an id column, as
    // with zcbj.
    static const std::vector<Table> tables{
        {"wjfz", {{"id", 'i'}, {"fxmid", 'i'}, {"xmmc", 't'}, {"tpid", 'i'}, {"xztp", 'i'}, {"mm", 't'}}, "id"},
        {"lbsz",
         {{"id", 'i'}, {"bm", 't'}, {"bh", 'i'}, {"zdm", 't'}, {"btm", 't'}, {"xs", 'b'}, {"wz", 'i'}, {"lk", 'i'},
          {"px", 'i'}},
         "id"},
        {"xx", {{"id", 'i'}, {"xm", 't'}, {"bh", 'i'}, {"nr", 't'}}, "id"},
        {"zdbh", {{"xm", 't'}, {"nr", 't'}}, nullptr},
        {"zcbj",
         {{"id", 'i'}, {"pxfs", 't'}, {"ylcs", 'i'}, {"wz", 't'}, {"ms", 'i'}, {"bjfs", 'i'}, {"bjys", 'i'},
          {"bjtp", 'y'}},
         nullptr},
        {"czygl", {{"id", 'i'}, {"yhm", 't'}, {"mm", 't'}, {"qrmm", 't'}, {"zt", 't'}, {"ms", 't'}, {"qx", 't'}}, "id"},
        {"tj", {{"id", 'i'}, {"syr", 't'}, {"cjr", 't'}, {"mc", 't'}, {"nr", 't'}, {"sq", 't'}}, "id"},
        {"rz", {{"id", 'i'}, {"sj", 't'}, {"czy", 't'}, {"nr", 't'}}, "id"},
        {"mmcw", {{"lb", 't'}, {"dx", 't'}, {"cs", 'i'}, {"dd", 'i'}}, nullptr},
    };
    return tables;
}

// The recycle bin and the versions (db/recycle_tables.h), copied as plain
// tables; their contents follow by copyRecycled.
const Table& binTable()
{
    // It has no serial of its own: copyRecycled moves the sequence of wj past the ids found here
    // instead. Every column of fileTable() must also be present, because copyRecycled selects that
    // list from this table.
    static const Table table{"hsz",
                             {{"id", 'i'},   {"xh", 'i'},   {"bh", 't'},   {"mc", 't'},   {"fz", 't'},   {"lx", 't'},
                              {"dx", 't'},   {"dxsz", 'i'}, {"b1", 't'},   {"b2", 't'},   {"b3", 't'},   {"b4", 't'},
                              {"b5", 't'},   {"b6", 't'},   {"b7", 't'},   {"b8", 't'},   {"b9", 't'},   {"b10", 't'},
                              {"b11", 't'},  {"b12", 't'},  {"b13", 't'},  {"b14", 't'},  {"b15", 't'},  {"bz", 't'},
                              {"scr", 't'},  {"scsj", 't'}, {"xgr", 't'},  {"xgsj", 't'}, {"ylcs", 'i'}, {"lj", 't'},
                              {"hsr", 't'},  {"hssj", 't'}},
                             nullptr};
    return table;
}

const Table& versionTable()
{
    // Column zy carries each version's digest along with the row, which is why
    // copyRecycledContents asks copyFile for no separate digest row.
    static const Table table{"wjbb",
                             {{"id", 'i'},   {"wjid", 'i'}, {"bbh", 'i'},  {"xh", 'i'},   {"bh", 't'},   {"mc", 't'},
                              {"fz", 't'},   {"lx", 't'},   {"dx", 't'},   {"dxsz", 'i'}, {"b1", 't'},   {"b2", 't'},
                              {"b3", 't'},   {"b4", 't'},   {"b5", 't'},   {"b6", 't'},   {"b7", 't'},   {"b8", 't'},
                              {"b9", 't'},   {"b10", 't'},  {"b11", 't'},  {"b12", 't'},  {"b13", 't'},  {"b14", 't'},
                              {"b15", 't'},  {"bz", 't'},   {"scr", 't'},  {"scsj", 't'}, {"xgr", 't'},  {"xgsj", 't'},
                              {"ylcs", 'i'}, {"lj", 't'},   {"zy", 't'},   {"bbr", 't'},  {"bbsj", 't'}},
                             "id"};
    return table;
}

// The columns of wj apart from its contents.
const Table& fileTable()
{
    // copyFile relies on positions in this list: id is column 1, bh 3, mc 4, dxsz 8, and lj must
    // stay last (30), since its bound value is replaced through params.back(). A change here also
    // has to be made in the hand-written version column list in copyRecycled.
    static const Table table{"wj",
                             {{"id", 'i'},   {"xh", 'i'},   {"bh", 't'},   {"mc", 't'},   {"fz", 't'},   {"lx", 't'},
                              {"dx", 't'},   {"dxsz", 'i'}, {"b1", 't'},   {"b2", 't'},   {"b3", 't'},   {"b4", 't'},
                              {"b5", 't'},   {"b6", 't'},   {"b7", 't'},   {"b8", 't'},   {"b9", 't'},   {"b10", 't'},
                              {"b11", 't'},  {"b12", 't'},  {"b13", 't'},  {"b14", 't'},  {"b15", 't'},  {"bz", 't'},
                              {"scr", 't'},  {"scsj", 't'}, {"xgr", 't'},  {"xgsj", 't'}, {"ylcs", 'i'}, {"lj", 't'}},
                             "id"};
    return table;
}

// Builds a message as "Chinese / English", followed by ": detail" only when there is a detail.
QString text(const char* zh, const char* en, const QString& detail = {})
{
    QString t = QString::fromUtf8(zh) + QStringLiteral(" / ") + QString::fromUtf8(en);
    if (!detail.isEmpty())
        t += QStringLiteral(": ") + detail;
    return t;
}

// Joins the names without quoting, which works because they are constants of the tables above and
// never input.
QString columnList(const Table& t)
{
    QStringList names;
    for (const Column& c : t.columns)
        names.append(QString::fromLatin1(c.name));
    return names.join(QLatin1Char(','));
}

// The current row of a source set as the values of an insert, every one
// bound, read by its kind (a number or boolean as its text, which the
// server takes in the column's type).
QString rowValues(DocumentDatabase& source, int h, const Table& t, std::vector<SqlParam>* params)
{
    // Placeholders and parameters grow together, one of each per column, so their order matches
    // columnList. Result columns count from 1, hence i + 1. The values are appended to params, so
    // the caller passes an empty vector.
    QStringList values;
    for (int i = 0; i < int(t.columns.size()); ++i) {
        values.append(QStringLiteral("?"));
        switch (t.columns[i].kind) {
        case 'i':
            params->push_back(QString::number(source.ReadInt(h, i + 1)));
            break;
        case 'b':
            params->push_back(source.ReadBool(h, i + 1) ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case 'y':
            params->push_back(source.ReadBytes(h, i + 1));
            break;
        default:
            params->push_back(source.ReadText(h, i + 1));
        }
    }
    return values.join(QLatin1Char(','));
}

// Gives nullopt when the query cannot be opened, so that a failed count is not taken for an empty
// table.
std::optional<qint64> countRows(DocumentDatabase& db, const QString& table)
{
    const int h = db.OpenTable(QStringLiteral("select count(*) from ") + table);
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    const qint64 n = db.ReadInt(h, 1);
    db.CloseTable(h);
    return n;
}

// Asks sqlite_master, so it works on the SQLite source only. A query that fails gives the same
// answer as a missing table.
bool sourceHasTable(DocumentDatabase& source, const char* table)
{
    const int h = source.OpenTable(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"),
                                   {QString::fromLatin1(table)});
    if (!h)
        return false;
    source.MoveFirst(h);
    const bool there = source.ReadInt(h, 1) > 0;
    source.CloseTable(h);
    return there;
}

// The first column of the first row of a query on the server, as a
// number; false with *error when it fails.
bool serverNumber(DocumentDatabase& target, const QString& sql, qint64* value, QString* error)
{
    const int h = target.OpenTable(sql);
    if (!h) {
        *error = target.LastError();
        return false;
    }
    // A result without rows counts as 0, not as a failure.
    target.MoveFirst(h);
    *value = target.IsEOF(h) ? 0 : target.ReadInt(h, 1);
    target.CloseTable(h);
    return true;
}

// One instance serves one migration. The caller owns both databases and their transactions; the
// methods return false at the first fault, with the outcome and message already in the report, and
// leave the rollback to the caller. copyTable, copyFiles and copyRecycled come before check(),
// which looks only at what they recorded.
class Migration {
public:
    Migration(DocumentDatabase& source, DocumentDatabase& target, const QString& sharedFolder,
              const std::function<void(const QString&)>& progress, MigrateReport* report)
        : source_(source), target_(target), shared_(sharedFolder), progress_(progress), report_(report)
    {
    }

    bool copyTable(const Table& t)
    {
        // A table that the source does not have is no fault. It stays out of copied_ too, so
        // check() does not try to count it.
        if (!sourceHasTable(source_, t.name))
            return true;
        progress_(QStringLiteral("复制 / copying %1").arg(QLatin1String(t.name)));
        const QString columns = columnList(t);
        const int h = source_.OpenTable(QStringLiteral("select %1 from %2").arg(columns, QLatin1String(t.name)));
        if (!h)
            return sourceFault(text("源数据库的表无法读取", "a table of the source cannot be read",
                                    QLatin1String(t.name) + QStringLiteral(": ") + source_.LastError()));
        bool ok = true;
        // The first refused row ends the loop, because ok is tested before the next row is looked
        // at.
        for (source_.MoveFirst(h); ok && !source_.IsEOF(h); source_.MoveNext(h)) {
            std::vector<SqlParam> params;
            const QString values = rowValues(source_, h, t, &params);
            ok = target_.ExecuteSql(QStringLiteral("insert into %1(%2) values (%3)").arg(QLatin1String(t.name), columns, values),
                                    params);
        }
        source_.CloseTable(h);
        if (!ok)
            return targetFault(text("服务器拒绝写入", "the server refused a row",
                                    QLatin1String(t.name) + QStringLiteral(": ") + target_.LastError()));
        // Noted only once all rows are in; check() counts exactly the tables listed here.
        copied_.append(QLatin1String(t.name));
        return followSerial(t);
    }

    bool copyFiles()
    {
        const Table& t = fileTable();
        const QString columns = columnList(t);
        // Needed only for the progress line, yet a failed count is treated as an unreadable
        // source.
        const std::optional<qint64> total = countRows(source_, QStringLiteral("wj"));
        const int h = source_.OpenTable(QStringLiteral("select %1 from wj order by id").arg(columns));
        if (!h || !total)
            return sourceFault(text("源数据库的文件记录无法读取", "the file rows of the source cannot be read",
                                    source_.LastError()));
        // Asked once here rather than per file: without the wjzy table there are no digests to
        // compare or to carry over.
        const bool digests = sourceHasTable(source_, "wjzy");
        bool ok = true;
        for (source_.MoveFirst(h); ok && !source_.IsEOF(h); source_.MoveNext(h)) {
            ok = copyFile(h, digests);
            // Reports every hundredth file and the last one: with 250 files the lines come at 100,
            // 200 and 250.
            if (ok && (report_->files % 100 == 0 || report_->files == *total))
                progress_(QStringLiteral("文件 / files %1/%2").arg(report_->files).arg(*total));
        }
        source_.CloseTable(h);
        if (!ok)
            return false;
        copied_.append(QStringLiteral("wj"));
        // The rows of wjzy are written one by one in copyFile, so the table is only listed here
        // for the count in check().
        if (digests)
            copied_.append(QStringLiteral("wjzy"));
        return followSerial(t);
    }

    // The binned files and the versions: their rows as they are, and their
    // contents under their keys (a binned file's id, a version's -id),
    // each streamed in through a row of wj that goes again at once (a
    // row of hsz under the key keeps the contents when it goes).
    bool copyRecycled()
    {
        // Both tables must be there for this step; otherwise nothing of either is copied.
        if (!sourceHasTable(source_, "hsz") || !sourceHasTable(source_, "wjbb"))
            return true;
        // These rows go in before any contents: the row of hsz has to exist when the passing row
        // of wj is deleted, and the update of lj needs a row to change.
        if (!copyTable(binTable()) || !copyTable(versionTable()))
            return false;
        progress_(QStringLiteral("复制 / copying 回收站, 历史版本 / the bin, the versions"));
        // Shapes a row of wjbb like a row of fileTable(), column for column, so that copyFile can
        // read it by the same positions. The id is negated and the second column is a constant 0:
        // 8 columns here, 15 from the loop and 7 at the end make the 30 of fileTable().
        QString versionColumns = QStringLiteral("-id,0,bh,mc,fz,lx,dx,dxsz");
        for (int i = 1; i <= 15; ++i)
            versionColumns += QStringLiteral(",b%1").arg(i);
        versionColumns += QStringLiteral(",bz,scr,scsj,xgr,xgsj,ylcs,lj");
        const QString sets[] = {QStringLiteral("select %1 from hsz order by id").arg(columnList(fileTable())),
                                QStringLiteral("select %1 from wjbb order by id").arg(versionColumns)};
        // Set 0 is the bin and set 1 the versions, which is what k == 1 tells
        // copyRecycledContents.
        for (int k = 0; k < 2; ++k) {
            const int h = source_.OpenTable(sets[k]);
            if (!h)
                return sourceFault(text("源数据库的回收站或历史版本无法读取", "the bin or the versions of the source cannot be read",
                                        source_.LastError()));
            bool ok = true;
            for (source_.MoveFirst(h); ok && !source_.IsEOF(h); source_.MoveNext(h))
                ok = copyRecycledContents(h, k == 1);
            source_.CloseTable(h);
            if (!ok)
                return false;
        }
        // New files take numbers after every id, binned ones included.
        QString error;
        // followSerial in copyFiles considered only the rows of wj, but ids in hsz may be higher.
        // With a highest id of 40 in wj and 57 in hsz, the sequence is set to 58, and the false
        // makes 58 itself the next number given. With both tables empty, highest is 0 and
        // numbering starts at 1.
        qint64 highest = 0;
        if (!serverNumber(target_, QStringLiteral("select greatest(coalesce((select max(id) from wj), 0),"
                                                  " coalesce((select max(id) from hsz), 0))"),
                          &highest, &error))
            return targetFault(text("服务器拒绝查询", "the server refused a query", error));
        return target_.ExecuteSql(QStringLiteral("select setval(pg_get_serial_sequence('wj','id'), ?::bigint, false)"),
                                  {QString::number(highest + 1)})
               || targetFault(text("服务器拒绝写入", "the server refused a change", target_.LastError()));
    }

    // The counts of every copied table and the digest of every file's
    // contents on the server, against the source's.
    bool check()
    {
        // Runs inside the target's open transaction, so it sees the rows not yet committed, and a
        // difference can still be rolled back.
        progress_(QStringLiteral("核对 / checking"));
        for (const QString& table : copied_) {
            const std::optional<qint64> from = countRows(source_, table);
            const std::optional<qint64> to = countRows(target_, table);
            // A count that could not be taken fails the check as well, and shows as -1 in the
            // message.
            if (!from || !to || *from != *to)
                return targetFault(text("复制后记录数不符", "the row counts differ after the copy",
                                        QStringLiteral("%1: %2 / %3").arg(table).arg(from.value_or(-1)).arg(to.value_or(-1))));
        }
        // Holds every file that went through copyFile: those of wj and of the bin under their ids,
        // the versions under their negative keys. One loop therefore covers all contents.
        for (auto it = digests_.cbegin(); it != digests_.cend(); ++it) {
            // Only an output slot for the call below; the size was already compared in copyFile.
            qint64 size = -1;
            const auto place = places_.constFind(it.key());
            const QString found = place != places_.cend() ? FileDigest(*place)
                                                          : DigestOfStoredContents(target_, it.key(), &size);
            // The expected digest was taken from the bytes as they left the source, so this reads
            // the contents a second time from where they ended up, either the shared folder or the
            // server.
            if (found != it.value())
                return targetFault(text("服务器上的内容与源不符", "the contents on the server differ from the source",
                                        QStringLiteral("id %1").arg(it.key())));
        }
        return true;
    }

private:
    bool copyRecycledContents(int h, bool version)
    {
        // The first column is already negated for a version. For version 7, key is -7, n is "-7"
        // (its row in wj and its holding row in hsz) and id is "7" (its row in wjbb). For a binned
        // file n and id are the same.
        const qint64 key = source_.ReadInt(h, 1);
        const QString n = QString::number(key);
        const QString table = version ? QStringLiteral("wjbb") : QStringLiteral("hsz");
        const QString id = QString::number(version ? -key : key);
        // A version's contents are held through a row of hsz under its key while its wj row goes.
        if (version && !target_.ExecuteSql(QStringLiteral("insert into hsz(id) values (?)"), {n}))
            return targetFault(text("服务器拒绝写入", "the server refused a row", target_.LastError()));
        // copyFile counts every call as a file; the old count is put back below, so that
        // report_->files stays the number of rows of wj.
        const int files = report_->files;
        QString versionCopy;
        if (version) {
            // Only the id, bh and lj are filled in to find the version's copy. The id must be the
            // positive one, so the key is negated back.
            FileVersion v;
            v.id = -key;
            v.fields.bh = source_.ReadText(h, 3);
            v.lj = source_.ReadText(h, int(fileTable().columns.size()));
            versionCopy = ResolveVersionCopy(v);
        }
        // A binned file has its digest in wjzy, while a version's is in its own row, so a row in
        // wjzy for a version would upset the count in check(). Version 7 of bh "A12" goes below
        // Lf.versions/A12/7/, which keeps versions with the same file name apart.
        if (!copyFile(h, !version, version ? QStringLiteral("Lf.versions/%1/%2/").arg(source_.ReadText(h, 3)).arg(-key)
                                           : QString(),
                      versionCopy))
            return false;
        report_->files = files;
        // The row names its copy where the copy went (the shared folder).
        if (!target_.ExecuteSql(QStringLiteral("update ") + table + QStringLiteral(" set lj=(select lj from wj where id=?) where id=?"),
                                {n, id})
            || !target_.ExecuteSql(QStringLiteral("delete from wj where id=?"), {n})
            || (version && !target_.ExecuteSql(QStringLiteral("delete from hsz where id=?"), {n})))
            return targetFault(text("服务器拒绝写入", "the server refused a change", target_.LastError()));
        return true;
    }

    // placeBelow: the folder of the shared folder an outside copy goes to
    // (Lf/<bh>/ when empty); copy: the outside copy to read (lj resolved
    // as a file's when empty).
    bool copyFile(int h, bool digests, const QString& placeBelow = QString(), const QString& copy = QString())
    {
        const Table& t = fileTable();
        // Read by position, because a row may come from wj, hsz or the reshaped wjbb. For a
        // version, id is the negative key, and its contents are read and stored under that key.
        const qint64 id = source_.ReadInt(h, 1);
        const QString bh = source_.ReadText(h, 3);
        const qint64 size = source_.ReadInt(h, 8);
        const QString lj = source_.ReadText(h, int(t.columns.size()));
        const QString label = QStringLiteral("%1 %2 (id %3)").arg(bh, source_.ReadText(h, 4)).arg(id);

        // The contents as a device to stream from: the outside copy's file,
        // or the row's bytes spooled to a temporary file.
        QTemporaryFile spool;
        QFile outside;
        QIODevice* from = nullptr;
        // An empty lj means that the source database holds the contents itself; otherwise lj leads
        // to a file outside it.
        if (lj.isEmpty()) {
            if (!spool.open() || !source_.ReadContents(id, spool))
                return sourceFault(text("源文件内容无法读取", "the contents of a source file cannot be read",
                                        label + QStringLiteral(": ") + source_.LastError()));
            // Writing left the position at the end; without going back, the reader below would
            // find no bytes.
            spool.seek(0);
            from = &spool;
        } else {
            // A version's path comes already resolved from copyRecycledContents, since versions
            // are found by another rule than files.
            outside.setFileName(copy.isEmpty() ? ResolveOutsidePath(lj, bh) : copy);
            if (!outside.open(QIODevice::ReadOnly))
                return sourceFault(text("外部文件无法读取", "an outside copy cannot be read",
                                        label + QStringLiteral(": ") + outside.fileName()));
            from = &outside;
            ++report_->outside;
        }
        // Compared before anything of this file is written to the target, so a cut-off or changed
        // source file stops the migration here.
        if (from->size() != size)
            return sourceFault(text("源文件内容大小不符", "a source file has the wrong size",
                                    label + QStringLiteral(": %1 bytes, the row says %2").arg(from->size()).arg(size)));

        // An outside copy goes to the shared folder when there is one, and
        // the row names it there; else the server keeps the contents.
        const QString place = lj.isEmpty() || shared_.isEmpty()
                                  ? QString()
                                  : shared_ + QLatin1Char('/')
                                        + (placeBelow.isEmpty() ? QStringLiteral("Lf/") + bh + QLatin1Char('/') : placeBelow)
                                        + FileNameOfPath(outside.fileName());
        // Both strings become parts of a path in the shared folder, for example
        // <shared>/Lf/A12/plan.pdf, so they are tested before the row is inserted or a folder
        // made.
        if (!lj.isEmpty() && !shared_.isEmpty() && (!IsSafePathPart(bh) || !IsSafePathPart(FileNameOfPath(place))))
            return sourceFault(text("外部文件的编号或名称不能用作文件名", "an outside copy's number or name cannot be a file name",
                                    label));
        std::vector<SqlParam> params;
        QString values = rowValues(source_, h, t, &params);
        // Replaces the source's lj, the last column: the new path when the copy goes to the shared
        // folder, or empty when the server keeps the contents, even if they were an outside copy
        // before.
        params.back() = place;
        if (!target_.ExecuteSql(QStringLiteral("insert into wj(%1) values (%2)").arg(columnList(t), values), params))
            return targetFault(text("服务器拒绝写入", "the server refused a row", label + QStringLiteral(": ") + target_.LastError()));
        // Takes the digest while the bytes pass through to their destination, so the source is
        // read once. Digest() is meaningful only after StoreContents or copyInto has read to the
        // end.
        DigestReader reader(*from);
        if (!reader.open(QIODevice::ReadOnly))
            return sourceFault(text("外部文件无法读取", "an outside copy cannot be read", label));
        // With a copy in the shared folder, the database gets empty contents for the id, and the
        // bytes themselves are written by copyInto.
        if (place.isEmpty() ? !target_.StoreContents(id, reader, size) : !target_.PutContents(id, QByteArray()))
            return targetFault(text("内容无法写入服务器", "the contents cannot be written to the server",
                                    label + QStringLiteral(": ") + target_.LastError()));
        if (!place.isEmpty() && !copyInto(reader, place))
            return targetFault(text("外部文件无法写入共享文件夹", "an outside copy cannot be written to the shared folder",
                                    label + QStringLiteral(": ") + place));
        // Tells check() to read this file back from the shared folder instead of from the server.
        if (!place.isEmpty())
            places_.insert(id, place);
        const QString digest = reader.Digest();
        const std::optional<QString> stored = digests ? StoredDigest(source_, id) : std::nullopt;
        // Finds a source file that changed since its digest was stored, even if its size is still
        // right. A file without a stored digest passes, and its fresh digest serves only for
        // check().
        if (stored && *stored != digest)
            return sourceFault(text("源文件内容与校验值不符", "a source file differs from its digest", label));
        // Only digests that the source holds are written, never the fresh ones, so that the row
        // counts of wjzy can agree.
        if (stored && !StoreDigest(target_, id, *stored))
            return targetFault(text("校验值无法写入服务器", "the digest cannot be written to the server",
                                    label + QStringLiteral(": ") + target_.LastError()));
        digests_.insert(id, digest);
        ++report_->files;
        return true;
    }

    // Writes an outside copy into the shared folder, flushed to the disk
    // before the migration commits; the copies made are removed again when
    // it does not (removeCopies).
    bool copyInto(QIODevice& from, const QString& place)
    {
        // An existing file is never replaced. Two rows that lead to the same place therefore stop
        // the migration instead of overwriting one another.
        if (QFileInfo::exists(place) || !platform::MakeSureDirectoryPathExists(place))
            return false;
        QFile to(place);
        // NewOnly makes the open itself fail if the file has appeared since the test above.
        if (!to.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        // Noted after the open, so that removeCopies never deletes a file it did not make, but
        // before the first write, so that a half-written one is removed too.
        made_.append(place);
        QByteArray buffer(1 << 20, Qt::Uninitialized);
        for (;;) {
            // A negative count is a read error and 0 is the end of the data; the two must stay
            // apart, or a broken read would pass for a complete copy.
            const qint64 got = from.read(buffer.data(), buffer.size());
            if (got < 0)
                return false;
            if (got == 0)
                break;
            if (to.write(buffer.constData(), got) != got)
                return false;
        }
        // flush() hands Qt's buffer to the system and fsync then forces it to the disk; fsync
        // alone would miss what is still in the buffer.
        return to.flush() && ::fsync(to.handle()) == 0;
    }

public:
    // The outside copies made in the shared folder, with the number
    // folders that were made for them.
    void removeCopies()
    {
        // rmdir removes only empty folders, so folders that hold anything else stay. For
        // Lf/A12/plan.pdf it tries Lf/A12 and then Lf; for Lf.versions/A12/7/plan.pdf it tries the
        // 7 and then the A12.
        for (const QString& place : std::as_const(made_)) {
            QFile::remove(place);
            QDir().rmdir(QFileInfo(place).absolutePath());
            QDir().rmdir(QFileInfo(QFileInfo(place).absolutePath()).absolutePath());
        }
        QDir().rmdir(shared_ + QStringLiteral("/Lf"));
        QDir().rmdir(shared_ + QStringLiteral("/Lf.versions"));
    }

private:
    // A serial column's sequence continues after the highest copied id.
    bool followSerial(const Table& t)
    {
        // Rows are inserted with their ids given, which does not advance a PostgreSQL sequence;
        // without this step new rows would collide with copied ones.
        if (!t.serial)
            return true;
        return target_.ExecuteSql(target_.Dialect().CounterReset(QLatin1String(t.name)))
               || targetFault(text("服务器拒绝写入", "the server refused a change", target_.LastError()));
    }

    // Returns false, as targetFault does, so that a caller can record the fault and leave in one
    // statement, or append it to a call with ||.
    bool sourceFault(const QString& why)
    {
        report_->outcome = MigrateReport::SourceFault;
        report_->message = why;
        return false;
    }
    bool targetFault(const QString& why)
    {
        report_->outcome = MigrateReport::TargetFault;
        report_->message = why;
        return false;
    }

    DocumentDatabase& source_;
    DocumentDatabase& target_;
    const QString shared_;  // the shared folder of the outside copies ("" for none)
    // Held by reference, so the function passed in must outlive this object.
    const std::function<void(const QString&)>& progress_;
    MigrateReport* report_;
    QStringList copied_;
    // Digest of each file's contents by key, negative for versions; filled by copyFile and read by
    // check().
    QHash<qint64, QString> digests_;
    QHash<qint64, QString> places_;  // the rows' copies in the shared folder
    // Files created by copyInto, in order, including one whose writing failed.
    QStringList made_;
};

// The server's guard over the migrated archive: a role per operator (its
// password is given in 操作员管理), the policies, the server-written log.
bool guardOnServer(DocumentDatabase& target, QString* error)
{
    return postgres::InstallArchiveRoles(PostgresHandle(target), error);
}

// The content index's texts, their search form and the queue, after the
// rows they belong to.
bool copyContentIndex(DocumentDatabase& source, DocumentDatabase& target, const std::function<void(const QString&)>& progress,
                      MigrateReport* report)
{
    progress(QStringLiteral("复制 / copying 内容索引 / the content index"));
    qint64 copied = 0;
    QString error;
    // Works in the target's open transaction, so a failure here is undone with everything else.
    if (CopyContentIndex(source, target, &copied, &error))
        return true;
    report->outcome = MigrateReport::TargetFault;
    report->message = text("内容索引无法复制", "the content index cannot be copied", error);
    return false;
}

// For ends outside the Migration steps: the report starts fresh, so its file counts are 0.
MigrateReport fail(MigrateReport::Outcome outcome, const QString& message)
{
    MigrateReport r;
    r.outcome = outcome;
    r.message = message;
    return r;
}

}  // namespace

// Everything up to the closing of the first target connection only looks, so a refusal there
// leaves both sides as they were. The progress function is called directly and must be callable.
MigrateReport MigrateArchive(const QString& programFolder, const QString& serverAddress, const QString& password,
                             const std::function<void(const QString&)>& progress, const QString& sharedFolder)
{
    if (!platform::IsServerAddress(serverAddress))
        return fail(MigrateReport::TargetFault, text("不是服务器地址（postgresql://主机/库名）", "not a server address (postgresql://host/name)"));
    // The shared folder must take files and hold no outside copies yet: the
    // copies of another archive are never overwritten.
    const QString shared = sharedFolder.isEmpty() ? QString() : QDir(sharedFolder).absolutePath();
    QString why;
    if (!shared.isEmpty() && !SharedFolderUsable(shared, &why))
        return fail(MigrateReport::TargetFault, text("共享文件夹无法使用", "the shared folder cannot be used",
                                                     shared + QStringLiteral(": ") + why));
    // A folder Lf that does not exist counts as empty. Hidden entries count as content, so the
    // folder must really be bare.
    if (!shared.isEmpty() && !QDir(shared + QStringLiteral("/Lf")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        return fail(MigrateReport::TargetNotEmpty,
                    text("共享文件夹中已有外部文件，未做任何改动", "the shared folder holds outside copies already; nothing was changed",
                         shared + QStringLiteral("/Lf")));
    // Must come before the configuration is read: the default database path is built from
    // ProgramFolder(). It changes the setting for the whole process.
    platform::SetProgramFolder(QDir(programFolder).absolutePath());
    const QString sourcePath = platform::ReadConfigPath(QStringLiteral("date"), QStringLiteral("db"),
                                                        platform::ProgramFolder() + QStringLiteral("/Data/files.dat"));
    // The source has to be a local file; an archive whose configuration already names a server is
    // refused.
    if (platform::IsServerAddress(sourcePath) || !QFileInfo(sourcePath).isFile())
        return fail(MigrateReport::SourceFault, text("找不到数据库文件", "the database file is not there", sourcePath));
    DocumentDatabase source;
    if (source.OpenForReading(sourcePath, platform::ReadConfig(QStringLiteral("date"), QStringLiteral("dbpwd"))) != 1)
        return fail(MigrateReport::SourceFault,
                    text("数据库无法打开", "the database cannot be opened", sourcePath + QStringLiteral(": ") + source.LastError()));

    DocumentDatabase target;
    if (target.NewOpenDatabase(serverAddress, password) != 1)
        return fail(MigrateReport::TargetFault, text("服务器上的数据库无法打开", "the database on the server cannot be opened",
                                                     target.LastError()));
    QString error;
    qint64 tables = 0;
    if (!serverNumber(target, QStringLiteral("select count(*) from pg_tables where schemaname=current_schema()"), &tables,
                      &error))
        return fail(MigrateReport::TargetFault, text("服务器拒绝查询", "the server refused a query", error));
    if (tables != 0)
        return fail(MigrateReport::TargetNotEmpty,
                    text("目标数据库不是空的，未做任何改动", "the target database is not empty; nothing was changed",
                         QStringLiteral("%1 table(s)").arg(tables)));
    // This connection served only to see whether the database is empty; the work is done on a new
    // one, opened after the preparation.
    target.CloseDatabase();
    // The functions of the statements' forms, then everything else in one
    // transaction.
    if (!DocumentDatabase::CreateDatabaseFile(serverAddress, password, &error)
        || target.NewOpenDatabase(serverAddress, password) != 1)
        return fail(MigrateReport::TargetFault, text("服务器上的数据库无法准备", "the database on the server cannot be made ready",
                                                     error.isEmpty() ? target.LastError() : error));

    MigrateReport report;
    // Set in advance, since the default is TargetFault; the steps below only overwrite it when
    // they fail.
    report.outcome = MigrateReport::Done;
    source.BeginTrans();  // one moment of the source throughout
    // PostgreSQL creates tables transactionally, so a rollback takes the tables away along with
    // their rows.
    if (!target.BeginTrans() || !target.Backend()->CreateTables(&error)) {
        target.RollbackTrans();
        return fail(MigrateReport::TargetFault, text("服务器上的表无法建立", "the tables cannot be made on the server",
                                                     error.isEmpty() ? target.LastError() : error));
    }
    Migration migration(source, target, shared, progress, &report);
    // Once false, every later step is skipped, so the report keeps the message of the first fault.
    bool ok = true;
    for (const Table& t : plainTables())
        ok = ok && migration.copyTable(t);
    // The order is required: copyRecycled needs the final rows of wj for the highest id, the index
    // follows the rows it belongs to, and check() comes last, when all is in place but not yet
    // committed.
    ok = ok && migration.copyFiles() && migration.copyRecycled() && copyContentIndex(source, target, progress, &report)
         && migration.check();
    // Nothing was written to the source; this only ends its read transaction.
    source.RollbackTrans();
    if (!ok) {
        target.RollbackTrans();
        // The files in the shared folder are outside the transaction, so they have to be removed
        // separately.
        migration.removeCopies();
        report.message += QStringLiteral("\n") + text("已撤销，目标数据库保持为空", "rolled back; the target is left empty");
        return report;
    }
    if (!target.CommitTrans()) {
        // A failed commit leaves no rows that name the copies, so they go here as well.
        migration.removeCopies();
        return fail(MigrateReport::TargetFault, text("服务器无法提交", "the server could not commit", target.LastError()));
    }
    // The data is committed by now. A failure here reports TargetFault too, but the rows and the
    // shared copies stay, so that outcome alone does not mean an empty target.
    if (!guardOnServer(target, &error))
        return fail(MigrateReport::TargetFault,
                    text("数据已迁移，但服务器上的角色与权限策略无法建立", "migrated, but the roles and policies cannot be made", error));
    report.message = text("迁移完成，记录数与每个文件的校验值一致",
                          "migrated; the row counts and every file's digest match",
                          QStringLiteral("%1 file(s), %2 outside copy(ies) ").arg(report.files).arg(report.outside)
                              + (shared.isEmpty() ? QStringLiteral("moved into the server")
                                                  : QStringLiteral("copied into the shared folder ") + shared));
    return report;
}

}  // namespace mx
