#pragma once
// Builds a window's controls from its template and keeps them by id. A window class binds the
// controls it takes over with its own classes (Bind), builds, then connects ids to handlers in
// one method of its own, the way a message table reads:
//
//     m_controls.OnClicked(1054, this, &CSavingView::OnSave);

#include "widgets/WindowTemplate.h"

#include <QAbstractButton>
#include <QWidget>
#include <map>

class CTemplateControls {
public:
    explicit CTemplateControls(QWidget* window);

    // The given widget stands for the control with this id (made without a parent; the build
    // gives it the window as parent, its place, text and styles).
    void Bind(int id, QWidget* control);

    // Gives the window the template's font and creates every row in table order (which is also
    // the tab order). Group boxes stay behind the other controls. The window's size is its
    // owner's business: Template().PixelSize() is the template's.
    void Build(const CWindowTemplate& tmpl);

    const CWindowTemplate& Template() const { return m_template; }

    // The control with this id, or null.
    QWidget* Control(int id) const;
    template <class T> T* Control(int id) const { return dynamic_cast<T*>(Control(id)); }

    // Connects a button's click to a handler of the window class.
    template <class Receiver>
    void OnClicked(int id, Receiver* receiver, void (Receiver::*handler)()) {
        if (auto* button = Control<QAbstractButton>(id)) {
            QObject::connect(button, &QAbstractButton::clicked, receiver,
                             [receiver, handler] { (receiver->*handler)(); });
        }
    }

private:
    QWidget* Create(const CTemplateControl& row) const;
    void Apply(QWidget* control, const CTemplateControl& row) const;

    QWidget* m_window;
    CWindowTemplate m_template;
    std::map<int, QWidget*> m_bound;
    std::map<int, QWidget*> m_controls;
};
