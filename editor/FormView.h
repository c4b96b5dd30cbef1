#pragma once
// A view made from a numbered window template, shown in a pane of the main frame's splitter.
// Subclasses bind the controls they take over in DoDataExchange, connect control ids to their
// handlers in ConnectMessages, and do their start-up work in OnInitialUpdate, which the frame
// calls once for every view, in creation order.

#include "widgets/TemplateControls.h"

#include <QWidget>
#include <vector>

class CFormView : public QWidget {
    Q_OBJECT
public:
    explicit CFormView(const CWindowTemplate& tmpl);

    // Creates the template's controls as a child of the pane. False when the template is empty.
    bool Create(QWidget* pane);
    virtual void OnInitialUpdate() {}

    // The template's size in pixels: the form's full size.
    QSize FormSize() const { return m_template.PixelSize(); }

    // The controls that Tab reaches, in tab order.
    std::vector<QWidget*> TabChain() const;
    // Gives the keyboard focus to the first of them (to the view when there is none).
    void FocusFirstControl();

    QWidget* Control(int id) const { return m_controls.Control(id); }
    template <class T> T* Control(int id) const { return m_controls.Control<T>(id); }

protected:
    // Binds the controls the class takes over with its own classes (m_controls.Bind).
    virtual void DoDataExchange() {}
    // The class's table of control ids and their handlers (m_controls.OnClicked, ...).
    virtual void ConnectMessages() {}
    // Tab and Shift+Tab move between this view's controls only, as in a dialog.
    bool focusNextPrevChild(bool next) override;
    // Names a control for screen readers. With a label, the label whose text, without its
    // padding blanks and colon, is the name becomes the control's caption (its buddy).
    void NameControl(int id, const QString& name, bool labelled = false);

    CTemplateControls m_controls;

private:
    CWindowTemplate m_template;
};
