#pragma once
// Files dragged between the program and the desktop's file manager, as the
// desktop offers them: a text/uri-list of file:// addresses.

#include <QMimeData>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace mx::platform {

// The local files and folders a drag offers, in its order; empty when it
// offers none (remote addresses are left out).
QStringList LocalPathsOf(const QMimeData* data);

// A drag's data whose formats are made only when a receiver asks for one,
// and once: rows dragged onto a pane of the program never write the files
// they would give a file manager.
class LazyMimeData : public QMimeData {
public:
    using Maker = std::function<QVariant(const QString& format)>;
    LazyMimeData(const QStringList& formats, Maker make);
    QStringList formats() const override;
    bool hasFormat(const QString& format) const override;

protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override;

private:
    QStringList formats_;
    Maker make_;
    mutable QHash<QString, QVariant> made_;
};

}  // namespace mx::platform
