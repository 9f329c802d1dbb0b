#pragma once
// Page images as a scanner gives them: a notice in Chinese and English set
// in the installed CJK font at 300 dpi, written as PNG, JPEG, TIFF or an
// image-only PDF (Qt's PDF writer with the page as a picture), turned or
// speckled on request. The text drawn is returned, to compare with what is
// read. Used by the tests and the benchmarks.

#include <QFont>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTransform>

namespace mxtest {

struct ScanOptions {
    int lines = 6;         // lines of the notice
    int width = 2480;      // pixels at 300 dpi (A4 is 2480 × 3508)
    int height = 1100;
    int rotation = 0;      // the page turned clockwise
    double noise = 0;      // share of pixels flipped at random
    quint32 seed = 1;
};

// Lines of a notice; line i of the seed's text.
inline QStringList NoticeLines(int count, quint32 seed = 1)
{
    static const QStringList chinese = {
        QStringLiteral("关于做好年度档案归档工作的通知"), QStringLiteral("各部门应于本月底前移交合同原件"),
        QStringLiteral("违约金按合同总额的百分之五计算"), QStringLiteral("会议纪要由办公室统一编号保存"),
        QStringLiteral("财务凭证须经审计部门签字确认"),   QStringLiteral("施工图纸变更应报监理单位备案"),
        QStringLiteral("安全生产检查发现的隐患限期整改"), QStringLiteral("人事档案的借阅须经领导批准"),
    };
    static const QStringList english = {
        QStringLiteral("Annual archive filing notice"),     QStringLiteral("Contracts are due by the end of May"),
        QStringLiteral("Invoices must carry the stamp"),     QStringLiteral("Meeting minutes are kept in Room 301"),
        QStringLiteral("Budget report for the next quarter"), QStringLiteral("Safety inspection on Friday morning"),
    };
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const quint32 k = quint32(i) + seed * 7;
        lines << (i % 2 == 0 ? chinese[k % chinese.size()] : english[k % english.size()]);
    }
    return lines;
}

inline QImage NoticeImage(const QStringList& lines, const ScanOptions& o = {})
{
    QImage page(o.width, o.height, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(58);  // about 14 pt at 300 dpi
        painter.setFont(font);
        painter.setPen(Qt::black);
        int y = 150;
        for (const QString& line : lines) {
            painter.drawText(200, y, line);
            y += 130;
        }
    }
    if (o.noise > 0) {
        QRandomGenerator random(o.seed);
        const qint64 flips = qint64(o.noise * o.width * o.height);
        for (qint64 i = 0; i < flips; ++i) {
            const int x = int(random.bounded(o.width)), y = int(random.bounded(o.height));
            page.setPixel(x, y, qGray(page.pixel(x, y)) > 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    if (o.rotation)
        page = page.transformed(QTransform().rotate(o.rotation));
    return page.convertToFormat(QImage::Format_Grayscale8);
}

// An image-only PDF of the pages (all of the first one's size).
inline bool WriteScanPdf(const QList<QImage>& pages, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    const QSize size = pages.value(0).size();
    writer.setPageSize(QPageSize(QSizeF(size.width() / 300.0 * 25.4, size.height() / 300.0 * 25.4),
                                 QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.drawImage(QRect(QPoint(0, 0), size), pages[i]);
    }
    return painter.end();
}

// Writes the page in the format ("png", "jpg", "tiff", "pdf").
inline bool WriteScan(const QImage& page, const QString& path, const QByteArray& format)
{
    if (format != "pdf")
        return page.save(path, format.constData(), format == "jpg" ? 85 : -1);
    return WriteScanPdf({page}, path);
}

// The characters that differ between what was drawn and what was read
// (Levenshtein over the characters, blanks left out), over those drawn.
inline double CharacterErrorRate(const QString& drawn, const QString& read)
{
    auto squeeze = [](const QString& s) {
        QString out;
        for (QChar c : s) {
            if (!c.isSpace())
                out += c;
        }
        return out;
    };
    const QString a = squeeze(drawn), b = squeeze(read);
    std::vector<int> row(size_t(b.size()) + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int up = row[size_t(j)];
            row[size_t(j)] = qMin(qMin(up + 1, row[size_t(j - 1)] + 1), diagonal + (a[i - 1] == b[j - 1] ? 0 : 1));
            diagonal = up;
        }
    }
    return a.isEmpty() ? 0 : double(row[size_t(b.size())]) / double(a.size());
}

}  // namespace mxtest
