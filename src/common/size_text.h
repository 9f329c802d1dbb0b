#pragma once
#include <QString>

namespace mx {

// n + "BYTE" below 1024, n/1024 to two decimals + "KB" below 1048576,
// n/1048576 to two decimals + "MB" from there on; shortest decimal form.
QString SizeText(qint64 bytes);

// A number in its shortest decimal form (no trailing zeros).
QString NumberText(double value);

// A text converted to a number and truncated to an integer: a text that is
// no number gives 0, a number beyond the range of qint64 the nearest end.
qint64 TruncatedNumber(const QString& text);

// The largest size limit ("文件尺寸"), in megabytes: a file kept inside the
// database is one value there, and the database takes no value above
// 1,000,000,000 bytes, the row's other columns included. Larger files are
// always kept outside.
inline constexpr qint64 kLargestSizeLimitMB = 900;

// The size limit a stored "文件尺寸" text stands for: TruncatedNumber, a
// larger value read as kLargestSizeLimitMB.
qint64 SizeLimitFromText(const QString& text);

}  // namespace mx
