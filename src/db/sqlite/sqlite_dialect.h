#pragma once
// Translation of the Jet statement forms the windows build into SQLite's
// dialect. Only the text outside quoted values is rewritten:
//   "delete * from t"                              -> "delete from t"
//   "#2021-03-05#"                                 -> "'2021-03-05'"
//   "ALTER TABLE wjfz ALTER COLUMN id COUNTER (1, 1)" -> reset of the counter
// true / false, like with % and _, count, sum, min, group by and insert with
// select are SQLite's own; format() and mid() are functions registered on
// the connection (RegisterJetFunctions).

#include <QString>

struct sqlite3;

namespace mx {

QString TranslateJetSql(const QString& sql);

// Registers mid(text, start[, length]) counting characters, and the two
// argument format(value, pattern) for date texts with the patterns
// 'yyyy-mm-dd' and 'yyyy-mm-dd-hh:mm:ss' (and others of their kind).
bool RegisterJetFunctions(sqlite3* db);

}  // namespace mx
