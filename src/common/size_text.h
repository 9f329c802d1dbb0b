#pragma once
#include <QString>

namespace mx {

// n + "BYTE" below 1024, n/1024 to two decimals + "KB" below 1048576,
// n/1048576 to two decimals + "MB" from there on; shortest decimal form.
QString SizeText(qint64 bytes);

// A number in its shortest decimal form (no trailing zeros).
QString NumberText(double value);

}  // namespace mx
