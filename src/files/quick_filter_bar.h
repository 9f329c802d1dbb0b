#pragma once
// The quick-filter bar `外形框2` (24 high): `标签6` "速查", the field chooser
// `组合框1`, the text box `编辑框1` and the check box `选择框1` "回车确认".

#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace mx {

class QuickFilterBar : public QFrame {
    Q_OBJECT
public:
    explicit QuickFilterBar(QWidget* parent = nullptr);
    // Start-up: the field chooser filled from lbsz, index 2 selected, focus in the text box.
    void FillFieldChooser();
    // Start-up: 选择框1 checked when Config.ini [cx] hc is "1".
    void ReadEnterSetting();
    QLineEdit* textBox() const { return 编辑框1; }
    QCheckBox* checkBox() const { return 选择框1; }
    QComboBox* fieldChooser() const { return 组合框1; }

private:
    QLabel* 标签6 = nullptr;
    QComboBox* 组合框1 = nullptr;
    QLineEdit* 编辑框1 = nullptr;
    QCheckBox* 选择框1 = nullptr;
};

}  // namespace mx
