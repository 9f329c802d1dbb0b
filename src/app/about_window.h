#pragma once
#include <QDialog>

namespace mx {

// "关于": the product name, its slogan and the maker's contact lines.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);
};

}  // namespace mx
