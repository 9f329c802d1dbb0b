/*
 * Keeps the extracted text of files in nrwb and the queue of files still due in nrwbdl, and
 * answers searches over them. A queued file is taken with its mark n, and storing its text removes
 * the queue row only while that mark still holds, so work passes from queue to text without losing
 * a later change. Searches select rows of wj by a condition on the text and then cut a snippet
 * around the term in the stored text. The check counts gaps between wj, nrwb and nrwbdl, and the
 * mending puts the files concerned back on the queue. Failures come back as false, -1 or an empty
 * result.
 */
#include "content/content_index_store.h"

#include "db/content_match.h"
#include "db/document_database.h"
#include "db/stored_names.h"
#include "db/first_row.h"
#include "db/sqlite/sqlite_bigram_tokenizer.h"
#include "groups/group_store.h"

#include <QRegularExpression>

#include <limits>

namespace mx {

namespace {

// Numbers go to the statements as decimal text. Where no column tells the database their type, as
// in the select list of storeText, the statement casts them.
QString Number(qint64 n)
{
    return QString::number(n);
}

// The server's index of a text (db/postgres/pg_content_index.h); SQLite's
// follows nrwb by its triggers.
bool storeSearchForms(DocumentDatabase& db, qint64 id, const QString& text)
{
    // One text may give several forms, numbered by k from 0. A text that gives none adds no row
    // and still succeeds.
    const QStringList forms = ContentSearchForms(text);
    for (qsizetype k = 0; k < forms.size(); ++k) {
        if (!db.ExecuteSql(QStringLiteral("insert into nrwbsy(id, k, sy) values (?, ?, cast(? as tsvector))"),
                           {Number(id), Number(k), forms[k]}))
            return false;
    }
    return true;
}

using namespace stored;

const QLatin1String kSpaced(", ");

}  // namespace

bool HasContentIndex(DocumentDatabase& db)
{
    // A probe of the table rather than a real count: with nrwbdl there and no negative ids the
    // answer is 0. A failed statement has to give something other than 0; the checks further down
    // read a negative number as failure.
    return FirstNumber(db, QStringLiteral("select count(*) from nrwbdl where id < 0")) == 0;
}

qint64 QueuedFileCount(DocumentDatabase& db)
{
    return FirstNumber(db, QStringLiteral("select count(*) from nrwbdl"));
}

qint64 ArchiveFileCount(DocumentDatabase& db)
{
    return FirstNumber(db, QStringLiteral("select count(*) from wj"));
}

qint64 QueueStaleTexts(DocumentDatabase& db, int version)
{
    // The test is for a different version, not a lower one, so texts of a newer extractor are
    // queued too. A file already queued keeps its row and with it its mark n.
    if (!db.ExecuteSql(QStringLiteral("insert into nrwbdl(id) select id from nrwb where bb <> ? on conflict (id) do nothing"),
                       {Number(version)}))
        return -1;
    return db.ChangedRows();
}

bool QueueAllFiles(DocumentDatabase& db)
{
    // The "where true" looks idle but SQLite needs it: after a plain "select ... from wj" its
    // parser would take "on" as the start of a join condition.
    return db.ExecuteSql(QStringLiteral("insert into nrwbdl(id) select id from wj where true on conflict (id) do nothing"));
}

std::vector<QueuedFile> NextQueuedFiles(DocumentDatabase& db, int count, qint64 after)
{
    std::vector<QueuedFile> files;
    // The select list and the reading positions both come from kQueued, so the two cannot drift
    // apart when a column is added.
    constexpr auto kQueued = ColumnsOf(nrwbdl::id, nrwbdl::n);
    // Pages by id rather than by offset, so rows removed from the queue between two calls do not
    // shift the next page. After a page ending at id 40 the caller passes 40 and gets the ids from
    // 41 on. A failed query gives an empty list, just as the end of the queue does.
    const int h = db.OpenTable(QStringLiteral("select ") + kQueued.list(kSpaced)
                                   + QStringLiteral(" from nrwbdl where id > ? order by id limit ?"),
                               {Number(after), Number(count)});
    if (!h)
        return files;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        files.push_back({db.ReadInt(h, kQueued.at(nrwbdl::id)), db.ReadInt(h, kQueued.at(nrwbdl::n))});
    db.CloseTable(h);
    return files;
}

bool StoreExtractedText(DocumentDatabase& db, const QueuedFile& file, const ExtractedText& text, int version)
{
    return StoreExtractedTexts(db, {{file, text}}, version);
}

namespace {

// The text of a file replaced, when its row is there.
bool storeText(DocumentDatabase& db, qint64 id, int version, int state, const QString& reason, const QString& text)
{
    const QString key = Number(id);
    // The insert selects its values only if the file still has a row in wj, so for a deleted file
    // it adds nothing and still succeeds. ChangedRows must be read straight after that insert: 0
    // means no text was stored, and then no search forms may be written either. There is no
    // transaction here; the callers provide it.
    return db.ExecuteSql(QStringLiteral("delete from nrwb where id = ?"), {key})
           && db.ExecuteSql(QStringLiteral("insert into nrwb(id, bb, zt, yy, wb) select cast(? as bigint),"
                                           " cast(? as bigint), cast(? as bigint), ?, ?"
                                           " where exists (select 1 from wj where id = ?)"),
                            {key, Number(version), Number(state), reason, text, key})
           && (!db.OnServer() || db.ChangedRows() == 0 || storeSearchForms(db, id, text));
}

}  // namespace

bool StoreExtractedTexts(DocumentDatabase& db, const std::vector<ExtractedFile>& files, int version)
{
    if (files.empty())
        return true;
    if (!db.BeginTrans())
        return false;
    bool ok = true;
    // The first failure ends the loop, and the rollback below then undoes the whole batch, so its
    // files all stay queued.
    for (size_t i = 0; ok && i < files.size(); ++i) {
        const QueuedFile& file = files[i].file;
        const ExtractedText& text = files[i].text;
        // The mark decides whether the file leaves the queue. If it was taken with n = 3 and the
        // queue now holds 4, the delete matches no row: the text is stored, but the file stays
        // queued and is extracted again.
        ok = storeText(db, file.id, version, int(text.state), text.reason, text.text)
             && db.ExecuteSql(QStringLiteral("delete from nrwbdl where id = ? and n = ?"),
                              {Number(file.id), Number(file.mark)});
    }
    // A failed commit takes the same way out as a failed statement.
    if (ok && db.CommitTrans())
        return true;
    db.RollbackTrans();
    return false;
}

bool CopyContentIndex(DocumentDatabase& source, DocumentDatabase& target, qint64* copied, QString* error)
{
    *copied = 0;
    if (!HasContentIndex(source))
        return true;
    auto sourceFailed = [&] {
        *error = QStringLiteral("source: ") + source.LastError();
        return false;
    };
    auto targetFailed = [&] {
        *error = target.LastError();
        return false;
    };
    int h = source.OpenTable(QStringLiteral("select id, bb, zt, yy, wb from nrwb order by id"));
    if (!h)
        return sourceFailed();
    bool ok = true;
    for (source.MoveFirst(h); ok && !source.IsEOF(h); source.MoveNext(h)) {
        // The version of the source row is kept, so a text that was stale there is still
        // recognised as stale in the target. Columns read by plain number count from 1.
        ok = storeText(target, source.ReadInt(h, 1), int(source.ReadInt(h, 2)), int(source.ReadInt(h, 3)),
                       source.ReadText(h, 4), source.ReadText(h, 5));
        *copied += ok ? 1 : 0;
    }
    source.CloseTable(h);
    // The queue as it was: the new rows queued every file.
    if (!ok || !target.ExecuteSql(QStringLiteral("delete from nrwbdl")))
        return targetFailed();
    h = source.OpenTable(QStringLiteral("select id, n from nrwbdl order by id"));
    if (!h)
        return sourceFailed();
    // The marks are copied along with the ids, unlike in the other inserts into the queue, which
    // name the id alone.
    for (source.MoveFirst(h); ok && !source.IsEOF(h); source.MoveNext(h))
        ok = target.ExecuteSql(QStringLiteral("insert into nrwbdl(id, n) values (?, ?)"),
                               {Number(source.ReadInt(h, 1)), Number(source.ReadInt(h, 2))});
    source.CloseTable(h);
    return ok || targetFailed();
}

bool ForgetFileText(DocumentDatabase& db, qint64 id)
{
    // Two separate statements without a transaction of their own: a caller that needs both or
    // neither must open one. Having nothing to delete is no failure.
    return db.ExecuteSql(QStringLiteral("delete from nrwb where id = ?"), {Number(id)})
           && db.ExecuteSql(QStringLiteral("delete from nrwbdl where id = ?"), {Number(id)});
}

std::optional<StoredText> ReadFileText(DocumentDatabase& db, qint64 id)
{
    constexpr auto kText = ColumnsOf(nrwb::zt, nrwb::yy, nrwb::wb, nrwb::bb);
    const int h = db.OpenTable(QStringLiteral("select ") + kText.list(kSpaced) + QStringLiteral(" from nrwb where id = ?"),
                               {Number(id)});
    if (!h)
        return std::nullopt;
    db.MoveFirst(h);
    std::optional<StoredText> text;
    if (!db.IsEOF(h)) {
        const qint64 state = db.ReadInt(h, kText.at(nrwb::zt));
        // Mirrors the number storeText wrote from the state: 0 is Text, 1 is NoText, and whatever
        // else is found reads as Failed.
        text = StoredText{state == 0 ? TextState::Text : state == 1 ? TextState::NoText : TextState::Failed,
                          db.ReadText(h, kText.at(nrwb::yy)), db.ReadText(h, kText.at(nrwb::wb)),
                          int(db.ReadInt(h, kText.at(nrwb::bb)))};
    }
    db.CloseTable(h);
    return text;
}

QString ContentCondition(const QString& term, bool contains)
{
    return ContentMatchCondition(term, contains);
}

namespace {

// Where the index's hit of the term stands in the text: case-blind, over a
// wrapped line. False when the text does not hold it.
bool FindHit(const QString& text, const QString& term, qsizetype* at, qsizetype* length)
{
    const QString wanted = term.trimmed();
    if (wanted.isEmpty())
        return false;
    *at = text.indexOf(wanted, 0, Qt::CaseInsensitive);
    *length = wanted.size();
    if (*at >= 0)
        return true;
    // The second try allows white space between any two characters of the term: "ab" becomes
    // a\s*b, which finds "a", a line break, "b" with a length of 3. The length can therefore
    // exceed that of the term, and callers must use the one returned.
    QString pattern;
    for (QChar c : wanted)
        pattern += QRegularExpression::escape(QString(c)) + QStringLiteral("\\s*");
    // Drops the last \s*, three characters, so the marked hit does not take in the white space
    // after it.
    pattern.chop(3);
    const auto m = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(text);
    if (!m.hasMatch())
        return false;
    *at = m.capturedStart();
    *length = m.capturedLength();
    return true;
}

QString Flat(QString s)
{
    return s.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
}

QString MarkedAround(const QString& text, qsizetype at, qsizetype length, int around)
{
    // Both ends are held within the text, and an ellipsis appears only where something was cut.
    // With at = 50, length = 2, around = 30 and a text of 100, from is 20 and to is 82: thirty
    // characters on each side and an ellipsis at both ends.
    const qsizetype from = qMax<qsizetype>(0, at - around);
    const qsizetype to = qMin<qsizetype>(text.size(), at + length + around);
    return (from > 0 ? QStringLiteral("…") : QString()) + Flat(text.mid(from, at - from)) + QStringLiteral("【")
           + Flat(text.mid(at, length)) + QStringLiteral("】") + Flat(text.mid(at + length, to - at - length))
           + (to < text.size() ? QStringLiteral("…") : QString());
}

}  // namespace

QString Snippet(const QString& text, const QString& term, int around)
{
    qsizetype at = -1;
    qsizetype length = 0;
    if (!FindHit(text, term, &at, &length))
        return Flat(text.left(2 * around));
    return MarkedAround(text, at, length, around);
}

QString HitSnippet(const QString& text, const QStringList& terms, int around)
{
    // The order of the terms decides, not their place in the text: the first term that is found
    // gives the snippet.
    for (const QString& term : terms) {
        qsizetype at = -1;
        qsizetype length = 0;
        if (FindHit(text, term, &at, &length))
            return MarkedAround(text, at, length, around);
    }
    return {};
}

QHash<qint64, QString> SnippetsOf(DocumentDatabase& db, const ListStatement& listed, const QStringList& terms)
{
    QHash<qint64, QString> snippets;
    if (listed.sql.isEmpty() || terms.isEmpty())
        return snippets;
    // Only the texts of files the list's own condition gives: the operator's
    // limits and the groups left out hold for the snippets as for the rows.
    const int h = db.OpenTable(QStringLiteral("select n.id, n.wb from nrwb n join (") + listed.sql
                                   + QStringLiteral(") l on l.id = n.id"),
                               listed.params);
    if (!h)
        return snippets;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h)) {
        const QString snippet = HitSnippet(db.ReadText(h, 2), terms);
        // Files without a visible hit get no entry, so callers must expect ids that are absent
        // from the result.
        if (!snippet.isEmpty())
            snippets.insert(db.ReadInt(h, 1), snippet);
    }
    db.CloseTable(h);
    return snippets;
}

std::vector<ContentHit> FindFilesByContent(DocumentDatabase& db, const QString& term, const QString& operatorName,
                                           bool seeAll, const QStringList& excludedPaths, int limit, qint64* total)
{
    std::vector<ContentHit> hits;
    // The conditions are in the stored forms the lists use.
    QString where = QStringLiteral(" where ") + ContentMatchCondition(term);
    if (!db.TranslateStored(where, &where)) {
        if (total)
            *total = -1;
        return hits;
    }
    std::vector<SqlParam> limits;
    // Neither the files of a left-out group nor those of its sub-groups.
    for (const QString& path : excludedPaths) {
        where += QStringLiteral(" and wj.fz <> ? and ")
                 + db.Dialect().Like(QStringLiteral("wj.fz"), QStringLiteral("?"), QStringLiteral("'\\'"), true);
        // Two parameters for each path, in the order of their question marks: for "a/b" the path
        // itself and a pattern for what begins with "a/b/". The slash keeps a neighbour such as
        // "a/bc" in the results.
        limits.push_back(path);
        limits.push_back(LikeLiteral(path + QLatin1Char('/')) + QLatin1Char('%'));
    }
    where += QStringLiteral(" and (? = '1' or wj.scr = ?)");
    // With "1" the first half of the condition holds for every row; with "0" only rows whose scr
    // equals the operator's name remain.
    limits.push_back(seeAll ? QStringLiteral("1") : QStringLiteral("0"));
    limits.push_back(operatorName);
    if (total)
        *total = FirstNumber(db, QStringLiteral("select count(*) from wj") + where, limits);
    // The count above has no limit clause, so the limit is added to a copy, as the last parameter,
    // matching the last question mark. A limit of 0 or less becomes the largest number.
    std::vector<SqlParam> params = limits;
    params.push_back(Number(limit > 0 ? limit : std::numeric_limits<qint64>::max()));
    const int h = db.OpenTable(QStringLiteral("select wj.id, wj.bh, wj.mc, wj.lx, wj.fz from wj") + where
                                   + QStringLiteral(" order by wj.xh limit ?"),
                               params);
    if (!h)
        return hits;
    for (db.MoveFirst(h); !db.IsEOF(h); db.MoveNext(h))
        hits.push_back({db.ReadInt(h, 1), db.ReadText(h, 2), db.ReadText(h, 3), db.ReadText(h, 4), db.ReadText(h, 5), {}});
    db.CloseTable(h);
    // The texts of the hits shown only: a text is many pages.
    for (ContentHit& hit : hits) {
        const int t = db.OpenTable(QStringLiteral("select wb from nrwb where id = ?"), {Number(hit.id)});
        // A text that cannot be read costs the hit only its snippet; the hit itself stays in the
        // list.
        if (!t)
            continue;
        db.MoveFirst(t);
        if (!db.IsEOF(t))
            hit.snippet = Snippet(db.ReadText(t, 1), term);
        db.CloseTable(t);
    }
    return hits;
}

std::optional<ContentIndexCheck> CheckContentIndex(DocumentDatabase& db)
{
    ContentIndexCheck check;
    check.missing = FirstNumber(db, QStringLiteral("select count(*) from wj where id not in (select id from nrwb)"
                                             " and id not in (select id from nrwbdl)"));
    // On a server the search form is stored apart from the text.
    if (db.OnServer() && check.missing >= 0) {
        const qint64 unsearchable = FirstNumber(db, QStringLiteral("select count(*) from nrwb where wb <> ''"
                                                             " and id not in (select id from nrwbsy)"
                                                             " and id not in (select id from nrwbdl)"));
        // The failure is carried on as -1. Simply adding would hide it: 5 missing and -1 would
        // give a plausible 4.
        check.missing = unsearchable < 0 ? -1 : check.missing + unsearchable;
    }
    check.stale = FirstNumber(db, QStringLiteral("select count(*) from nrwb where bb <> ? and id not in (select id from nrwbdl)"),
                        {Number(kExtractorVersion)});
    check.orphans = FirstNumber(db, QStringLiteral("select count(*) from nrwb where id not in (select id from wj)"));
    check.queued = QueuedFileCount(db);
    // One failed count voids the whole check, so a negative number is never mistaken for a
    // finding.
    if (check.missing < 0 || check.stale < 0 || check.orphans < 0 || check.queued < 0)
        return std::nullopt;
    return check;
}

bool MendContentIndex(DocumentDatabase& db)
{
    // Orphans go first because later steps queue ids straight from nrwb, and would otherwise queue
    // files that have no row in wj. Nothing is extracted here; the files only join the queue. Each
    // step can be repeated without harm, as files already queued are skipped.
    return db.ExecuteSql(QStringLiteral("delete from nrwb where id not in (select id from wj)"))
           && db.ExecuteSql(QStringLiteral("insert into nrwbdl(id) select id from wj"
                                           " where id not in (select id from nrwb) on conflict (id) do nothing"))
           && (!db.OnServer()
               || db.ExecuteSql(QStringLiteral("insert into nrwbdl(id) select id from nrwb where wb <> ''"
                                               " and id not in (select id from nrwbsy) on conflict (id) do nothing")))
           && QueueStaleTexts(db) >= 0;
}

}  // namespace mx
