/*
 * Turns text into PostgreSQL full text search terms, both for storing and for searching. Stored
 * text becomes a series of overlapping tsvector strings with token positions, and a searched
 * phrase becomes a tsquery whose tokens must follow one another; the two sides share the escaping
 * and the lexeme limit, and must keep agreeing on both. Statements written with SQLite's match are
 * rewritten around such a query. The SQL here also makes the tables and the triggers that queue
 * changed rows in nrwbdl, and an archive lacking the tables gets them in one transaction under the
 * write lock.
 */
#include "db/postgres/pg_content_index.h"

#include "db/bigram_cut.h"
#include "db/content_match.h"
#include "db/postgres/pg_backend.h"
#include "db/sqlite/sqlite_tokens.h"

#include <QDebug>

#include <string>
#include <unordered_map>
#include <vector>

namespace mx::postgres {

namespace {

// What a tsvector takes: a lexeme of fewer than 2 KB, 256 positions each.
constexpr size_t kMaxLexeme = 2046;
constexpr int kMaxPositions = 256;

// The order matters: nrwb comes before nrwbsy, whose foreign key names it, and each function
// before the triggers that execute it. The tables wj and wjnr must exist already. The list as a
// whole can be run again, since tables and functions allow for being there and each trigger is
// dropped before it is created.
const char* const kDefinitions[] = {
    "create table if not exists nrwb (id bigint primary key, bb bigint default 0, zt bigint default 0,"
    " yy text default '', wb text default '')",
    "create table if not exists nrwbsy (id bigint not null references nrwb(id) on delete cascade,"
    " k bigint not null, sy tsvector not null, primary key (id, k))",
    "create index if not exists nrwbsy_sy on nrwbsy using gin (sy)",
    "create table if not exists nrwbdl (id bigint primary key, n bigint default 0)",
    // Each entry with a new mark: a change made while the text is read keeps
    // the file queued. A version's contents (a key of no row) queue nothing.
    "create or replace function mx_nrwbdl_follow() returns trigger language plpgsql as $f$"
    " begin"
    "  insert into nrwbdl(id, n) select new.id, (random() * 9007199254740991)::bigint"
    "   where exists (select 1 from wj where id = new.id)"
    "   on conflict (id) do update set n = excluded.n;"
    "  return null;"
    " end $f$",
    "create or replace function mx_nrwb_follow_delete() returns trigger language plpgsql as $f$"
    " begin delete from nrwb where id = old.id; delete from nrwbdl where id = old.id; return null; end $f$",
    "drop trigger if exists nrwbdl_follow_insert on wj",
    "create trigger nrwbdl_follow_insert after insert on wj for each row execute function mx_nrwbdl_follow()",
    "drop trigger if exists nrwbdl_follow_contents on wjnr",
    "create trigger nrwbdl_follow_contents after insert or update of wj on wjnr for each row"
    " execute function mx_nrwbdl_follow()",
    "drop trigger if exists nrwbdl_follow_outside on wj",
    "create trigger nrwbdl_follow_outside after update of lj, dxsz on wj for each row"
    " when (new.lj is distinct from old.lj or new.dxsz is distinct from old.dxsz)"
    " execute function mx_nrwbdl_follow()",
    "drop trigger if exists nrwb_follow_delete on wj",
    "create trigger nrwb_follow_delete after delete on wj for each row execute function mx_nrwb_follow_delete()",
};

// Returned rows count as success too, because the select that takes the advisory lock yields one.
// *error is written only on failure.
bool Run(PGconn* conn, const char* sql, QString* error)
{
    PGresult* r = PQexec(conn, sql);
    const ExecStatusType status = PQresultStatus(r);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        *error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    PQclear(r);
    return ok;
}

// A lexeme as a tsvector or tsquery writes it: quoted, ' and \ escaped.
void AppendLexeme(std::string* out, const std::string& lexeme)
{
    out->push_back('\'');
    for (char c : lexeme) {
        if (c == '\'' || c == '\\')
            out->push_back(c);
        out->push_back(c);
    }
    out->push_back('\'');
}

// Writes the tokens from up to, but not including, to as one tsvector text. Each lexeme appears
// once, with positions counted from 1 within the stretch: ab, bc, ab gives 'ab':1,3 'bc':2. The
// views kept here point into tokens, so it must not change meanwhile.
std::string StretchForm(const std::vector<std::string>& tokens, size_t from, size_t to)
{
    std::unordered_map<std::string_view, std::vector<int>> positions;
    std::vector<std::string_view> order;
    for (size_t i = from; i < to; ++i) {
        const std::string& token = tokens[i];
        // A skipped token still uses up its position. Otherwise its neighbours would look adjacent
        // and match a phrase the text does not hold.
        if (token.size() > kMaxLexeme)
            continue;
        auto [it, made] = positions.try_emplace(token);
        if (made)
            order.push_back(token);
        it->second.push_back(int(i - from) + 1);
    }
    std::string form;
    for (std::string_view lexeme : order) {
        if (!form.empty())
            form.push_back(' ');
        AppendLexeme(&form, std::string(lexeme));
        const std::vector<int>& at = positions[lexeme];
        for (size_t k = 0; k < at.size(); ++k) {
            form.push_back(k == 0 ? ':' : ',');
            form += std::to_string(at[k]);
        }
    }
    return form;
}

QString Quoted(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

}  // namespace

QStringList ContentIndexDefinitions()
{
    QStringList statements;
    for (const char* sql : kDefinitions)
        statements.append(QString::fromUtf8(sql));
    return statements;
}

void AddMissingContentIndex(PGconn* conn)
{
    QString why;
    PGresult* r = PQexec(conn, "select count(*) from pg_tables where schemaname=current_schema()"
                               " and tablename in ('nrwb','nrwbsy','nrwbdl')");
    const bool there = PQresultStatus(r) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(r, 0, 0)) == "3";
    PQclear(r);
    if (there)
        return;
    // One workstation makes them; another one opening meanwhile waits for
    // the write lock and then finds them there.
    bool ok = Run(conn, "BEGIN", &why)
              && Run(conn, ("SELECT pg_advisory_xact_lock(" + QByteArray::number(PostgresBackend::kWriteLock) + ")").constData(),
                     &why);
    QStringList statements = ContentIndexDefinitions();
    statements << QStringLiteral("insert into nrwbdl(id) select id from wj on conflict (id) do nothing");
    for (const QString& sql : statements) {
        // After a failure the server refuses the rest of the transaction, and going on would
        // replace the first message in why with that refusal.
        if (!ok)
            break;
        ok = Run(conn, sql.toUtf8().constData(), &why);
    }
    if (ok && Run(conn, "COMMIT", &why)) {
        qInfo().noquote() << "[Database] the content index was added";
        return;
    }
    // Logged before the ROLLBACK, whose own failure would overwrite why.
    qWarning().noquote() << "[Database] the content index cannot be added:" << why;
    Run(conn, "ROLLBACK", &why);
}

QStringList SearchForms(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::vector<std::string> tokens;
    bigram::Cut(utf8.constData(), int(utf8.size()), [&](const char* bytes, int n, int, int, bool) {
        tokens.emplace_back(bytes, size_t(n));
        return 0;
    });
    QStringList forms;
    size_t from = 0;
    while (from < tokens.size()) {
        // A stretch ends early where one lexeme would take more positions
        // than a tsvector keeps: none is dropped, and the stretch is longer
        // than the overlap, so the next one starts further on.
        static_assert(kMaxPositions > kStretchOverlap);
        std::unordered_map<std::string_view, int> counts;
        size_t to = from;
        // The stretch closes before a lexeme's 257th occurrence. It then holds at least 256
        // tokens, so stepping back by the overlap of 128 still moves from forward by at least 128.
        while (to < tokens.size() && to - from < size_t(kStretchTokens) && ++counts[tokens[to]] <= kMaxPositions)
            ++to;
        forms.append(QString::fromStdString(StretchForm(tokens, from, to)));
        if (to >= tokens.size())
            break;
        // With 5000 varied tokens the first stretch covers 0 to 4095 and the second starts at
        // 3968. A term of 129 tokens starting at 3967 ends at 4095, whole in the first; one
        // starting at 3968 is whole in the second.
        from = to - size_t(kStretchOverlap);
    }
    return forms;
}

// The star stands outside the quotes, so it is taken off first. If the tokens are ab and bc, a
// starred phrase gives 'ab' <-> 'bc':*, where only the last token may continue.
QString PhraseQuery(const QString& phrase)
{
    QString inner = phrase.trimmed();
    const bool prefix = inner.endsWith(QLatin1Char('*'));
    if (prefix)
        inner.chop(1);
    if (inner.size() >= 2 && inner.startsWith(QLatin1Char('"')) && inner.endsWith(QLatin1Char('"')))
        inner = inner.mid(1, inner.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    const QByteArray utf8 = inner.toUtf8();
    const std::vector<bigram::Token> tokens = bigram::QueryTokens(utf8.constData(), int(utf8.size()));
    std::string query;
    for (const bigram::Token& token : tokens) {
        // StretchForm leaves such a token out of the index, so the phrase as a whole cannot be
        // found; leaving out just this token would find other texts.
        if (token.text.size() > kMaxLexeme)
            return {};
        if (!query.empty())
            query += " <-> ";
        AppendLexeme(&query, token.text);
    }
    if (query.empty())
        return {};
    if (prefix)
        query += ":*";
    return QString::fromStdString(query);
}

QString RewriteContentMatch(const QString& sql)
{
    if (!sql.contains(QLatin1String("nrwbsy"), Qt::CaseInsensitive))
        return sql;
    const sqlite::Tokens t(sql);
    QString out;
    int copied = 0;
    // Copies the text since the last replacement unchanged, then writes with in place of the
    // tokens from up to, but not including, to. Calls must run from left to right, as copied only
    // moves forward.
    auto replace = [&](int from, int to, const QString& with) {
        out += QStringView(sql).mid(copied, t.list[size_t(from)].start - copied);
        out += with;
        copied = t.list[size_t(to - 1)].end;
    };
    const QLatin1String index("nrwbsy");
    for (int i = 0; i < t.size(); ++i) {
        if (t.is(i, QLatin1String("rowid")) && t.is(i + 1, QLatin1String("from")) && t.is(i + 2, index)) {
            replace(i, i + 1, QStringLiteral("id"));
        } else if (t.is(i, index) && t.is(i + 1, QLatin1String("match")) && i + 2 < t.size()
                   && t.list[size_t(i + 2)].kind == sqlite::Token::Text) {
            const QString query = PhraseQuery(t.value(i + 2));
            // An empty query can match nothing, so the condition becomes false. Otherwise the
            // query's own quotes are doubled for the SQL literal: 'ab' becomes sy @@
            // '''ab'''::tsquery.
            replace(i, i + 3, query.isEmpty() ? QStringLiteral("false") : QStringLiteral("sy @@ %1::tsquery").arg(Quoted(query)));
            i += 2;
        }
    }
    out += QStringView(sql).mid(copied);
    return out;
}

}  // namespace mx::postgres

namespace mx {

QStringList ContentSearchForms(const QString& text)
{
    return postgres::SearchForms(text);
}

}  // namespace mx
