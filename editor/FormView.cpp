/*
 * Turns a window template into a live form and keeps keyboard focus inside it. Create returns
 * before touching the widget when the template has no size; otherwise binding comes first, then
 * building, then connecting. TabChain is worked out anew for each focus move, so controls hidden
 * or disabled in the meantime drop out.
 */
#include "editor/FormView.h"

#include <QLabel>

#include <algorithm>

namespace {

// A label's text or a name without blanks and a closing colon: "가     수  :" gives "가수".
QString Bare(QString text) {
    // Blanks go first, so that a colon followed by padding still ends the text when it is tested.
    text.remove(QLatin1Char(' '));
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

} // namespace

CFormView::CFormView(const CWindowTemplate& tmpl) : m_controls(this), m_template(tmpl) {}

bool CFormView::Create(QWidget* pane) {
    if (m_template.size.isEmpty()) {
        return false;
    }
    setParent(pane);
    DoDataExchange();
    m_controls.Build(m_template);
    ConnectMessages();
    return true;
}

void CFormView::NameControl(int id, const QString& name, bool labelled) {
    QWidget* control = Control(id);
    if (!control)
        return;
    control->setAccessibleName(name);
    if (!labelled)
        return;
    for (QLabel* label : findChildren<QLabel*>()) {
        if (Bare(label->text()) == Bare(name))
            label->setBuddy(control);
    }
}

std::vector<QWidget*> CFormView::TabChain() const {
    std::vector<QWidget*> chain;
    // Qt's focus chain is a ring through the whole window, so the walk ends on coming back to this
    // view.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            chain.push_back(w);
        }
    }
    return chain;
}

void CFormView::FocusFirstControl() {
    const std::vector<QWidget*> chain = TabChain();
    (chain.empty() ? static_cast<QWidget*>(this) : chain.front())->setFocus(Qt::OtherFocusReason);
}

bool CFormView::focusNextPrevChild(bool next) {
    const std::vector<QWidget*> chain = TabChain();
    if (chain.empty()) {
        return false;
    }
    const auto current = std::find(chain.begin(), chain.end(), focusWidget());
    size_t index = 0;
    if (current != chain.end()) {
        const size_t at = static_cast<size_t>(current - chain.begin());
        // Adding the size before subtracting keeps the unsigned index from wrapping: with three
        // controls, back from 0 gives (0 + 3 - 1) % 3 = 2.
        index = next ? (at + 1) % chain.size() : (at + chain.size() - 1) % chain.size();
    } else if (!next) {
        index = chain.size() - 1;
    }
    chain[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
