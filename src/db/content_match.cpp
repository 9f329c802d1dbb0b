#include "db/content_match.h"

#include "db/sqlite/sqlite_bigram_tokenizer.h"

namespace mx {

namespace {

QString Quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The like pattern of the term as it is ("%", "_" and "\\" escaped).
QString LikeOf(const QString& term)
{
    QString escaped;
    for (QChar c : term) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return Quoted(QLatin1Char('%') + escaped + QLatin1Char('%'));
}

}  // namespace

QString ContentMatchCondition(const QString& typed, bool contains)
{
    const QString term = typed.trimmed();
    const QString phrase = sqlite::BigramMatchPhrase(term);
    // The forms read on both backends: the server rewrites the match
    // (db/postgres/pg_content_index.h).
    QString inner;
    if (phrase.isEmpty()) {
        inner = QStringLiteral("select id from nrwb where wb like %1 escape '\\'").arg(LikeOf(term));
    } else if (sqlite::BigramPhraseIsExact(term)) {
        inner = QStringLiteral("select rowid from nrwbsy where nrwbsy match %1").arg(Quoted(phrase));
    } else {
        // The index's hits, each checked against its text.
        inner = QStringLiteral("select id from nrwb where id in (select rowid from nrwbsy where nrwbsy match %1)"
                               " and wb like %2 escape '\\'")
                    .arg(Quoted(phrase), LikeOf(term));
    }
    return QStringLiteral("wj.id %1 (%2)").arg(contains ? QStringLiteral("in") : QStringLiteral("not in"), inner);
}

}  // namespace mx
