#include "db/content_match.h"

#include "db/sqlite/sqlite_bigram_tokenizer.h"

namespace mx {

namespace {

QString Quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

// The like pattern of the term as it is ("%", "_" and "\\" escaped).
QString LikePattern(const QString& term)
{
    QString escaped;
    for (QChar c : term) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The condition with each text given by quote: its literal, or a "?" mark.
template <typename Quote>
QString Condition(const QString& typed, bool contains, Quote quote)
{
    const QString term = typed.trimmed();
    const QString phrase = sqlite::BigramMatchPhrase(term);
    QString inner;
    if (phrase.isEmpty()) {
        inner = QStringLiteral("select id from nrwb where instr(wb, %1) > 0").arg(quote(term));
    } else if (sqlite::BigramPhraseIsExact(term)) {
        inner = QStringLiteral("select rowid from nrwbsy where nrwbsy match %1").arg(quote(phrase));
    } else {
        // The index's hits, each checked against its text (in this order:
        // the marks are numbered as they come).
        const QString match = quote(phrase);
        const QString like = quote(LikePattern(term));
        inner = QStringLiteral("select s.rowid from nrwbsy s join nrwb t on t.id = s.rowid where nrwbsy match %1"
                               " and t.wb like %2 escape '\\'")
                    .arg(match, like);
    }
    return QStringLiteral("wj.id %1 (%2)").arg(contains ? QStringLiteral("in") : QStringLiteral("not in"), inner);
}

}  // namespace

QString ContentMatchCondition(const QString& term, bool contains)
{
    return Condition(term, contains, [](const QString& text) { return Quoted(text); });
}

QString ContentMatchCondition(const QString& term, bool contains, std::vector<SqlParam>* params)
{
    return Condition(term, contains, [params](const QString& text) {
        params->push_back(text);
        return QStringLiteral("?");
    });
}

}  // namespace mx
