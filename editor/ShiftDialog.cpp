/*
 * Lays out a spin box for the amount, two radio buttons for the scope and an OK/Cancel pair. The
 * two getters read the widgets directly, so the values stay available after the dialog closes, for
 * as long as the object lives.
 */
#include "editor/ShiftDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CShiftDialog::CShiftDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("시간 옮기기"));
    m_amount = new QSpinBox(this);
    // An hour either way is more than any song needs.
    m_amount->setRange(-3600000, 3600000);
    // One arrow step is 100 ms, the tenth of a second that start times are stored in, so stepping
    // from 0 gives amounts that need no rounding.
    m_amount->setSingleStep(100);
    m_amount->setSuffix(QStringLiteral(" ms"));
    m_amount->setAccessibleName(QStringLiteral("옮길 시간 (밀리초)"));
    m_amount->setToolTip(QStringLiteral("밀리초 단위, 앞당기려면 -를 붙입니다. 시작시간은 0.1초 "
                                        "단위로 저장되므로 가까운 0.1초로 반올림됩니다."));
    m_all = new QRadioButton(QStringLiteral("모든 줄"), this);
    m_fromSelected = new QRadioButton(QStringLiteral("선택한 줄부터 끝까지"), this);
    // Radio buttons with the same parent exclude each other, so checking one clears the other;
    // checking this one here means a choice exists from the start.
    m_all->setChecked(true);
    m_all->setAccessibleName(m_all->text());
    m_fromSelected->setAccessibleName(m_fromSelected->text());

    auto* label = new QLabel(QStringLiteral("옮길 시간:"), this);
    label->setBuddy(m_amount);
    auto* form = new QFormLayout;
    form->addRow(label, m_amount);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_all);
    layout->addWidget(m_fromSelected);
    layout->addWidget(buttons);
    m_amount->setFocus();
}

int CShiftDialog::Milliseconds() const {
    return m_amount->value();
}

bool CShiftDialog::FromSelectedLine() const {
    return m_fromSelected->isChecked();
}
