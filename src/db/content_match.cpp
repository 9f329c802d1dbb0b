#include "db/content_match.h"

#include "db/sqlite/sqlite_bigram_tokenizer.h"

namespace mx {

namespace {

QString Quoted(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
}

}  // namespace

QString ContentMatchCondition(const QString& term, bool contains)
{
    const QString phrase = sqlite::BigramMatchPhrase(term);
    const QString inner = phrase.isEmpty()
                              ? QStringLiteral("select id from nrwb where instr(wb, %1) > 0").arg(Quoted(term))
                              : QStringLiteral("select rowid from nrwbsy where nrwbsy match %1").arg(Quoted(phrase));
    return QStringLiteral("wj.id %1 (%2)").arg(contains ? QStringLiteral("in") : QStringLiteral("not in"), inner);
}

}  // namespace mx
