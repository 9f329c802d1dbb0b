#pragma once
// The stored form of a saved condition set (columns nr and sq of tj) and
// the check a set passes before it is loaded. No widgets.
//
// Each line is followed by "§", and every single quote is stored as "♂":
// "mc like '%it''s%'" is kept as "mc like ♂%it♂♂s%♂§".

#include "search/search_condition.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mx {

// Every line followed by "§", its single quotes as "♂".
QString EncodeConditionLines(const QStringList& lines);
// The lines back: "♂" turned into a single quote, the text split at "§"
// (nothing follows the last "§"). An empty text gives no line.
QStringList DecodeConditionLines(const QString& stored);

// The line a stored fragment stands for, when the fragment has a shape
// the search window stores (StoredFragment): no prefix for the first line
// and " and " or " or  " for every later one, then a column of the field
// list, then " > ", " < ", " >= ", " <= ", " = " or " <> " with a number or
// one quoted text, or " like " / " not like " with one quoted text (single
// quotes inside doubled), and nothing after it. Any other text: none.
std::optional<SearchLine> ReadSearchFragment(const QString& fragment, bool first, const QStringList& columns);

// A whole stored set read into the window's lines: as many readable lines
// as fragments, every fragment of a shape above. A set that fails is not
// loaded (false), so a row written into tj by other means cannot change
// what the search does.
bool ReadConditionSet(const QStringList& lines, const QStringList& fragments, const QStringList& columns,
                      QList<ConditionLine>* read);

}  // namespace mx
