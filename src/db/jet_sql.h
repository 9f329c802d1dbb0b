#pragma once
// The Jet statement forms the windows build, rewritten for a backend. Only
// the text outside quoted values is rewritten:
//   "delete * from t"                               -> "delete from t"
//   "#2021-03-05#"                                  -> "'2021-03-05'"
//   "ALTER TABLE wjfz ALTER COLUMN id COUNTER (1, 1)" -> the backend's reset
//                                                      of the table's counter
// and the date texts that the backends' format() reads.

#include <QString>

namespace mx::jet {

// A date text: yyyy-m-d or yyyy/m/d (or Jet's m/d/yyyy), optionally followed
// by h:m[:s]; every part within its range.
struct DateParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    bool hasTime = false;
};

bool ParseDateText(const char* p, int n, DateParts* out);
int DaysInMonth(int year, int month);

}  // namespace mx::jet

namespace mx {

// The statement that makes the counter of the table count from 1 again
// after its rows were deleted.
using CounterReset = QString (*)(const QString& table);

QString TranslateJetForms(const QString& sql, CounterReset counterReset);

}  // namespace mx
