#pragma once
// Asks how far to move the start times, in milliseconds (a minus moves them earlier), and whether
// all lines move or the selected line and all after it.

#include <QDialog>

class QRadioButton;
class QSpinBox;

class CShiftDialog : public QDialog {
    Q_OBJECT
public:
    explicit CShiftDialog(QWidget* parent = nullptr);

    // The amount typed, in milliseconds.
    int Milliseconds() const;
    // True: from the selected line on; false: all lines.
    bool FromSelectedLine() const;

    QSpinBox* AmountBox() const { return m_amount; }

private:
    QSpinBox* m_amount = nullptr;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_fromSelected = nullptr;
};
