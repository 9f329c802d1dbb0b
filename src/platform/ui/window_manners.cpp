// Tab order, Esc and placement of every window, set when it is shown.

#include "platform/ui/window_manners.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace mx::platform {

namespace {

struct Placed {
    QWidget* widget;
    QRect rect;  // in the window's coordinates
};

// Splits items where no item crosses a line across them (rows when
// horizontal, columns otherwise); one part when there is no such line.
std::vector<std::vector<Placed>> cut(std::vector<Placed> items, bool horizontal)
{
    auto from = [horizontal](const Placed& p) { return horizontal ? p.rect.top() : p.rect.left(); };
    auto to = [horizontal](const Placed& p) { return horizontal ? p.rect.bottom() : p.rect.right(); };
    std::stable_sort(items.begin(), items.end(), [&](const Placed& a, const Placed& b) { return from(a) < from(b); });
    std::vector<std::vector<Placed>> parts;
    int end = 0;
    for (const Placed& p : items) {
        if (parts.empty() || from(p) > end) {
            parts.push_back({p});
            end = to(p);
        } else {
            parts.back().push_back(p);
            end = std::max(end, to(p));
        }
    }
    return parts;
}

// Reading order: rows from the top, inside a row columns from the left,
// and so on down (an X-Y cut); units that overlap go by their top, then
// their left.
void readingOrder(std::vector<Placed> items, std::vector<Placed>& out)
{
    if (items.size() <= 1) {
        out.insert(out.end(), items.begin(), items.end());
        return;
    }
    for (bool horizontal : {true, false}) {
        std::vector<std::vector<Placed>> parts = cut(items, horizontal);
        if (parts.size() > 1) {
            for (std::vector<Placed>& part : parts)
                readingOrder(std::move(part), out);
            return;
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Placed& a, const Placed& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    out.insert(out.end(), items.begin(), items.end());
}

// The units of parent (and of its descendants, each container in its own
// place) that Tab can reach, in reading order.
void collect(QWidget* window, QWidget* parent, std::vector<QWidget*>& out)
{
    std::vector<Placed> children;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow() || !w->isVisibleTo(window))
            continue;
        children.push_back({w, QRect(w->mapTo(window, QPoint(0, 0)), w->size())});
    }
    std::vector<Placed> ordered;
    readingOrder(std::move(children), ordered);
    for (const Placed& p : ordered) {
        if ((p.widget->focusPolicy() & Qt::TabFocus) && !p.widget->focusProxy())
            out.push_back(p.widget);
        collect(window, p.widget, out);
    }
}

QAbstractButton* closingButton(QWidget* window)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->window() != window || !b->isVisible() || !b->isEnabled())
            continue;
        const QString text = QString(b->text()).remove(QLatin1Char('&')).trimmed();
        if (text == QStringLiteral("取消") || text == QStringLiteral("关闭"))
            return b;
    }
    return nullptr;
}

bool isOrdinaryWindow(QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet;
}

class Manners : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* shown = static_cast<QWidget*>(watched);
        if (!shown->isWindow()) {
            // A part shown later (an editing area, a page) joins the order
            // once the events of this moment are through.
            QWidget* window = shown->window();
            if (window->isVisible() && isOrdinaryWindow(window) && !window->property("mxOrderDue").toBool()) {
                window->setProperty("mxOrderDue", true);
                QTimer::singleShot(0, window, [window] {
                    window->setProperty("mxOrderDue", false);
                    PutInReadingOrder(window);
                });
            }
            return false;
        }
        QWidget* window = shown;
        if (!isOrdinaryWindow(window))
            return false;
        PutInReadingOrder(window);
        // A dialog closes on Esc by itself; another window with a button
        // that closes it does so too.
        if (!qobject_cast<QDialog*>(window) && !window->property("mxEscape").toBool() && closingButton(window)) {
            window->setProperty("mxEscape", true);
            auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
            esc->setContext(Qt::WindowShortcut);
            QObject::connect(esc, &QShortcut::activated, window, [window] {
                if (QAbstractButton* b = closingButton(window))
                    b->click();
            });
        }
        if (!window->property("mxPlaced").toBool()) {
            window->setProperty("mxPlaced", true);
            // A window without a place of its own opens over its owner.
            QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
            if (owner && !window->testAttribute(Qt::WA_Moved) && owner->isVisible()) {
                QRect frame = window->frameGeometry();
                frame.moveCenter(owner->frameGeometry().center());
                window->move(window->pos() + frame.topLeft() - window->frameGeometry().topLeft());
            }
            KeepOnScreen(window);
        }
        return false;
    }
};

}  // namespace

void InstallWindowManners()
{
    static QPointer<QObject> installed;
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || installed)
        return;
    installed = new Manners(app);
    app->installEventFilter(installed);
}

void PutInReadingOrder(QWidget* window)
{
    if (!window)
        return;
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        box->setTabChangesFocus(true);
    for (QTextEdit* box : window->findChildren<QTextEdit*>())
        box->setTabChangesFocus(true);
    // In a list Tab goes on to the next unit; the arrow keys move inside.
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        view->setTabKeyNavigation(false);
    std::vector<QWidget*> order;
    collect(window, window, order);
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void KeepOnScreen(QWidget* window)
{
    if (!window || window->isMaximized() || window->isFullScreen())
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The window's inside stays on the screen, and its title bar (so it
    // can be moved); a thin border may touch the edge.
    const QRect room = screen->availableGeometry();
    const QRect inside = window->geometry();
    const int titleTop = window->frameGeometry().top();
    QPoint shift;
    if (inside.right() > room.right())
        shift.rx() = room.right() - inside.right();
    if (inside.left() + shift.x() < room.left())
        shift.rx() = room.left() - inside.left();
    if (inside.bottom() > room.bottom())
        shift.ry() = room.bottom() - inside.bottom();
    if (titleTop + shift.y() < room.top())
        shift.ry() = room.top() - titleTop;
    if (!shift.isNull())
        window->move(window->pos() + shift);
}

}  // namespace mx::platform
