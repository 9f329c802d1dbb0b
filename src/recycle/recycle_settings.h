#pragma once
// The settings of the recycle bin and the versions, kept in zdbh beside the
// upload rows: "回收站天数" (days a deleted file stays in the bin; 0 deletes
// at once) and "历史版本数" (earlier versions kept per file; 0 keeps only
// the current contents). A missing or unreadable row gives the default.

#include <QString>

namespace mx {

class DocumentDatabase;

inline constexpr int kDefaultBinDays = 30;
inline constexpr int kDefaultVersionLimit = 10;
inline constexpr int kLargestBinDays = 36500;
inline constexpr int kLargestVersionLimit = 1000;

struct RecycleSettings {
    int binDays = kDefaultBinDays;
    int versionLimit = kDefaultVersionLimit;
};

RecycleSettings ReadRecycleSettings(DocumentDatabase& db);
// Both rows in one transaction (each made when missing); values outside
// 0 ... the largest are refused.
bool StoreRecycleSettings(DocumentDatabase& db, const RecycleSettings& settings);

// A typed number for either setting: the number, or -1 when the text is no
// whole number from 0 to largest.
int RecycleSettingFromText(const QString& text, int largest);

}  // namespace mx
