#pragma once
// The block "文字识别" of the global parameters: recognition of scans and
// pictures on or off, its languages and the pages read of one file. It adds
// itself below the window's other blocks; saving queues again the files the
// change affects (content/ocr_settings.h).

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace mx {

class OcrSettingsBox : public QGroupBox {
    Q_OBJECT
public:
    // Below the window's blocks: the window grows by the box's height.
    explicit OcrSettingsBox(QWidget* window);

private:
    void load();
    void save();

    QCheckBox* 文字识别选择框 = nullptr;
    QLineEdit* 识别语言编辑框 = nullptr;
    QSpinBox* 识别页数框 = nullptr;
    QPushButton* 文字识别保存按钮 = nullptr;
};

}  // namespace mx
