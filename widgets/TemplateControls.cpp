/*
 * Turns the rows of a window template into live Qt widgets that are children of one window. Bind()
 * has to come before Build(), which takes the bound widget for a row with a matching id and
 * otherwise has Create() make a stock one, then hands either to Apply() for place, text and
 * styles. Build() also records the widgets by id, which is what Control() searches, and chains the
 * tab order as it goes.
 */
#include "widgets/TemplateControls.h"

#include "widgets/IconButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextEdit>
#include <QTreeWidget>

using namespace ControlStyle;

CTemplateControls::CTemplateControls(QWidget* window) : m_window(window) {}

// Only the pointer is kept; the window becomes the owner when Build() reparents the widget. A
// second call for the same id replaces the first.
void CTemplateControls::Bind(int id, QWidget* control) {
    m_bound[id] = control;
}

QWidget* CTemplateControls::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void CTemplateControls::Build(const CWindowTemplate& tmpl) {
    // Apply() converts each rectangle through m_template, so the copy has to be in place before
    // the loop.
    m_template = tmpl;
    m_window->setFont(tmpl.Font());
    QWidget* previous = nullptr;
    std::vector<QWidget*> frames;
    for (const CTemplateControl& row : tmpl.controls) {
        // Rows with id -1 share that number, so it is neither looked up here nor stored below.
        const auto bound = row.id == -1 ? m_bound.end() : m_bound.find(row.id);
        QWidget* control = bound != m_bound.end() ? bound->second : Create(row);
        // setParent() moves a widget to (0, 0) and hides it, so it has to precede Apply(), which
        // sets geometry and visibility. setTabOrder() also needs both widgets in the same window.
        control->setParent(m_window);
        Apply(control, row);
        if (row.id != -1) {
            m_controls[row.id] = control;
        }
        if (row.kind == ControlKind::GroupBox) {
            frames.push_back(control);
        } else if (control->focusPolicy() != Qt::NoFocus) {
            // Labels and other widgets that take no focus are skipped, so the chain runs from one
            // focusable control to the next.
            if (previous) {
                QWidget::setTabOrder(previous, control);
            }
            previous = control;
        }
    }
    // A group box is a frame drawn behind the controls it surrounds; it takes no clicks.
    for (QWidget* frame : frames) {
        // Each call goes beneath everything else, so of two frames the later row ends up behind
        // the earlier one.
        frame->lower();
    }
}

QWidget* CTemplateControls::Create(const CTemplateControl& row) const {
    switch (row.kind) {
    case ControlKind::Button:
        return new QPushButton;
    case ControlKind::CheckBox:
        return new QCheckBox;
    case ControlKind::GroupBox: {
        auto* box = new QGroupBox;
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    case ControlKind::Label:
    case ControlKind::Static:
        return new QLabel;
    case ControlKind::Edit:
        if (row.style & Multiline) {
            auto* edit = new QTextEdit;
            edit->setAcceptRichText(false);
            // Tab moves between the window's controls, as in any dialog.
            edit->setTabChangesFocus(true);
            return edit;
        }
        return new QLineEdit;
    case ControlKind::ComboBox:
        return new QComboBox;
    case ControlKind::ListView: {
        auto* list = new QTreeWidget;
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setAllColumnsShowFocus(true);
        return list;
    }
    case ControlKind::Slider:
        return new QSlider(Qt::Horizontal);
    }
    // Reached only with a kind outside the enum; a plain widget spares Build() a null pointer.
    return new QWidget;
}

// Blocks are chosen by the widget's class, so bound subclasses are served too and several blocks
// can apply: a push button gets its text from the first and its default state from the second.
void CTemplateControls::Apply(QWidget* control, const CTemplateControl& row) const {
    control->setGeometry(m_template.ToPixels(row.rect));
    // Center wins when both bits are set.
    const Qt::Alignment textAlign = (row.style & Center)  ? Qt::AlignHCenter
                                    : (row.style & Right) ? Qt::AlignRight
                                                          : Qt::AlignLeft;
    if (auto* button = dynamic_cast<QAbstractButton*>(control)) {
        button->setText(row.text);
    }
    if (auto* push = dynamic_cast<QPushButton*>(control)) {
        // Auto-default would let whichever button has the focus in a dialog answer Enter.
        push->setAutoDefault(false);
        push->setDefault(row.style & DefaultButton);
    }
    // Create() makes no CIconButton, so this reaches bound ones only.
    if (auto* icon = dynamic_cast<CIconButton*>(control)) {
        icon->SetStaticEdge(row.style & StaticEdge);
    }
    if (auto* label = dynamic_cast<QLabel*>(control)) {
        label->setText(row.text);
        label->setAlignment(textAlign | Qt::AlignTop);
        if (row.kind == ControlKind::Static && (row.style & Sunken)) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        }
    }
    if (auto* box = dynamic_cast<QGroupBox*>(control)) {
        box->setTitle(row.text);
    }
    if (auto* line = dynamic_cast<QLineEdit*>(control)) {
        line->setText(row.text);
        line->setReadOnly(row.style & ReadOnly);
        line->setFrame(row.style & Border);
        line->setAlignment(textAlign | Qt::AlignVCenter);
    }
    if (auto* edit = dynamic_cast<QTextEdit*>(control)) {
        edit->setPlainText(row.text);
        edit->setReadOnly(row.style & ReadOnly);
        edit->setAlignment(textAlign);
        edit->setFrameShape((row.style & Border) ? QFrame::StyledPanel : QFrame::NoFrame);
        edit->setLineWrapMode((row.style & AutoHScroll) ? QTextEdit::NoWrap
                                                        : QTextEdit::WidgetWidth);
        edit->setVerticalScrollBarPolicy((row.style & VScroll) ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAsNeeded);
    }
    if (auto* list = dynamic_cast<QTreeWidget*>(control)) {
        list->setSelectionMode((row.style & SingleSelection)
                                   ? QAbstractItemView::SingleSelection
                                   : QAbstractItemView::ExtendedSelection);
        list->setSortingEnabled(false);
        // With sorting off, a click on a header section only emits a signal and the tree keeps its
        // row order.
        list->header()->setSectionsClickable(!(row.style & NoSortHeader));
        list->setFrameShape((row.style & Border) ? QFrame::StyledPanel : QFrame::NoFrame);
    }
    if (auto* slider = dynamic_cast<QSlider*>(control)) {
        slider->setTickPosition((row.style & NoTicks) ? QSlider::NoTicks : QSlider::TicksBelow);
    }
    control->setEnabled(!(row.style & Disabled));
    // The explicit show matters when the window is already on screen, where a newly added child
    // stays hidden.
    control->setVisible(!(row.style & Hidden));
}
