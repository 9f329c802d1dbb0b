/*
 * Paints a table model onto a printer, page by page. PrintGrid works out the column widths once,
 * in device pixels, then measures each row with RowHeight before DrawRow paints it, because the
 * height decides whether the row still fits. When it does not, a local function starts the next
 * page and repeats the header and the page number. The current y position and the page number are
 * shared between that function and the row loop.
 */
#include "platform/ui/grid_print.h"

#include <QAbstractItemModel>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace mx::platform {

namespace {

// Measuring and drawing must use the same flags, or the text would wrap differently from the
// height reserved for it.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

struct Layout {
    QRect page;            // the paintable rectangle, device pixels
    QList<int> widths;     // of the columns on the page
    int padding = 0;
};

int RowHeight(const QFontMetrics& metrics, const Layout& layout, const QStringList& texts)
{
    int height = metrics.height();
    for (int c = 0; c < texts.size(); ++c) {
        // The box is far taller than any text needs, so only the width limits the wrapping; qMax
        // keeps a very narrow column at one pixel.
        const QRect box(0, 0, qMax(1, layout.widths[c] - 2 * layout.padding), 1 << 20);
        height = qMax(height, metrics.boundingRect(box, kTextFlags, texts[c]).height());
    }
    return height + 2 * layout.padding;
}

void DrawRow(QPainter& painter, const Layout& layout, int top, int height, const QStringList& texts)
{
    int left = layout.page.left();
    for (int c = 0; c < texts.size(); ++c) {
        const QRect cell(left, top, layout.widths[c], height);
        painter.drawRect(cell);
        painter.drawText(cell.adjusted(layout.padding, layout.padding, -layout.padding, -layout.padding), kTextFlags,
                         texts[c]);
        left += layout.widths[c];
    }
}

}  // namespace

bool PrintGrid(QPrinter& printer, const QAbstractItemModel& model, const QList<int>& columnWidths,
               const PrintTitle& title)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int columns = model.columnCount();
    Layout layout;
    // Starts at (0, 0) since the painter's origin is the corner of the paintable area, not of the
    // paper.
    layout.page = QRect(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
    // A 48th of an inch: 25 pixels at 1200 dpi.
    layout.padding = qMax(1, printer.resolution() / 48);
    int total = 0;
    for (int c = 0; c < columns; ++c)
        total += qMax(1, columnWidths.value(c, 100));
    // Shares the page in proportion: widths 100 and 200 on 900 pixels give 300 and 600. Division
    // rounds down, so the sum does not exceed the page. A column without a width counts as 100.
    for (int c = 0; c < columns; ++c)
        layout.widths.append(layout.page.width() * qMax(1, columnWidths.value(c, 100)) / qMax(1, total));

    QFont titleFont(title.fontName);
    titleFont.setPointSize(title.pointSize);
    QFont bodyFont(painter.font());
    bodyFont.setPointSize(9);
    QFont headerFont(bodyFont);
    headerFont.setBold(true);
    QFont footFont(bodyFont);
    footFont.setPointSize(8);
    // Measured for the printer, since screen metrics would give heights in the wrong resolution.
    const QFontMetrics bodyMetrics(bodyFont, &printer);
    const QFontMetrics headerMetrics(headerFont, &printer);
    const int footHeight = QFontMetrics(footFont, &printer).height() * 2;

    QStringList header;
    for (int c = 0; c < columns; ++c)
        header.append(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    const int headerHeight = RowHeight(headerMetrics, layout, header);
    const int bottom = layout.page.bottom() - footHeight;

    int pageNumber = 1;
    int y = 0;
    auto startPage = [&](bool first) {
        if (!first)
            printer.newPage();
        y = layout.page.top();
        if (first && !title.text.isEmpty()) {
            painter.setFont(titleFont);
            // The title may take up to a quarter of the page; only the height it uses is added to
            // y.
            const QRect titleBox(layout.page.left(), y, layout.page.width(), layout.page.height() / 4);
            const QRect used = painter.boundingRect(titleBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                                                    title.text);
            painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title.text);
            y += used.height() + bodyMetrics.height();
        }
        painter.setFont(headerFont);
        DrawRow(painter, layout, y, headerHeight, header);
        y += headerHeight;
        painter.setFont(footFont);
        painter.drawText(QRect(layout.page.left(), bottom, layout.page.width(), footHeight), Qt::AlignCenter,
                         QString::number(pageNumber));
        // Leaves the body font set, which the rows that follow rely on.
        painter.setFont(bodyFont);
    };

    startPage(true);
    const int rows = model.rowCount();
    QStringList texts;
    for (int r = 0; r < rows; ++r) {
        texts.clear();
        for (int c = 0; c < columns; ++c)
            texts.append(model.index(r, c).data(Qt::DisplayRole).toString());
        // A row taller than a page is cut at the page's foot.
        const int height = qMin(RowHeight(bodyMetrics, layout, texts), bottom - layout.page.top() - headerHeight);
        if (y + height > bottom) {
            // Counted up first, because startPage prints the number. The height limit above
            // ensures that the row fits below the header of the new page.
            ++pageNumber;
            startPage(false);
        }
        DrawRow(painter, layout, y, height, texts);
        y += height;
    }
    return painter.end();
}

}  // namespace mx::platform
