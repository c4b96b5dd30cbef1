#include "editor/FormView.h"

#include "editor/MainFrame.h"

#include <algorithm>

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

CMainFrame* CFormView::Frame() const {
    return qobject_cast<CMainFrame*>(window());
}

std::vector<QWidget*> CFormView::TabChain() const {
    std::vector<QWidget*> chain;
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
        index = next ? (at + 1) % chain.size() : (at + chain.size() - 1) % chain.size();
    } else if (!next) {
        index = chain.size() - 1;
    }
    chain[index]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
