/*
 * Presents the waveform strip to assistive technology as a pane whose children are the marks of
 * all its lanes, each acting as a slider. Children are numbered straight through the lanes in
 * order; LaneOf and ChildOf translate between that number and a lane with an index. A mark object
 * stores only its number and looks everything up through the strip at each call, so the marks can
 * change without the objects being rebuilt. Install has to run before Qt can create these
 * interfaces through the factory.
 */
#include "editor/StripAccessible.h"

#include "editor/TimingListModel.h"
#include "editor/WaveformStrip.h"

namespace {

// One mark; it finds its mark through the strip each time, so it never holds a stale one.
class CMarkAccessible : public QAccessibleInterface,
                        public QAccessibleValueInterface,
                        public QAccessibleActionInterface {
public:
    CMarkAccessible(CStripAccessible* strip, int child) : m_strip(strip), m_child(child) {}

    // A mark whose number is now past the last one has no lane, so it reports itself invalid
    // rather than reading beyond the list.
    bool isValid() const override { return Marks() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_strip->window(); }
    QAccessibleInterface* parent() const override { return m_strip; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Slider; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override {
        CStripMarks* marks = Marks();
        if (!marks) {
            return {};
        }
        const qint64 ms = marks->Ms(Index());
        switch (kind) {
        case QAccessible::Name:
            return QStringLiteral("%1 %2").arg(
                marks->Label(Index()), CTimingListModel::ClockText(lyrics::CTime::FromMs(ms)));
        case QAccessible::Description:
            return marks->Description(Index());
        case QAccessible::Value:
            return QString::number(ms);
        default:
            return {};
        }
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        CStripMarks* marks = Marks();
        state.focusable = true;
        state.selectable = true;
        if (marks && marks->Current() == Index()) {
            state.selected = true;
            state.focused = m_strip->Strip()->hasFocus();
        }
        return state;
    }

    // Gives a screen rectangle 7 pixels wide centred on the mark: at x = 100 it covers 97 to 103.
    // A mark outside the visible detail area gets an empty rectangle.
    QRect rect() const override {
        CWaveformStrip* strip = m_strip->Strip();
        CStripMarks* marks = Marks();
        if (!marks) {
            return {};
        }
        const QRect area = strip->DetailRect();
        const int x = strip->XOf(marks->Ms(Index()));
        if (x < area.left() || x > area.right()) {
            return {};
        }
        return QRect(strip->mapToGlobal(QPoint(x - 3, area.top())), QSize(7, area.height()));
    }

    // The class has several bases, each at its own offset, and the result travels as a void
    // pointer. The cast to the exact base must therefore happen here, or the caller would use the
    // wrong part of the object.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        if (type == QAccessible::ActionInterface) {
            return static_cast<QAccessibleActionInterface*>(this);
        }
        return nullptr;
    }

    // The start in milliseconds; setting it moves the mark as a drag would.
    QVariant currentValue() const override {
        CStripMarks* marks = Marks();
        return marks ? QVariant(marks->Ms(Index())) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        if (CStripMarks* marks = Marks()) {
            // Values outside the mark's range are pulled to its nearer end: with a range of 1000
            // to 5000, a request for 7000 moves the mark to 5000.
            const auto [earliest, latest] = marks->Range(Index(), Length());
            marks->Move(Index(), std::clamp(value.toLongLong(), earliest, latest));
        }
    }
    QVariant minimumValue() const override {
        CStripMarks* marks = Marks();
        return marks ? QVariant(marks->Range(Index(), Length()).first) : QVariant();
    }
    QVariant maximumValue() const override {
        CStripMarks* marks = Marks();
        return marks ? QVariant(marks->Range(Index(), Length()).second) : QVariant();
    }
    QVariant minimumStepSize() const override { return 100; }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    // Both actions make the mark the current one; only the focus action also gives the strip the
    // keyboard focus. Other names are ignored.
    void doAction(const QString& name) override {
        if (name != pressAction() && name != setFocusAction()) {
            return;
        }
        if (CStripMarks* marks = Marks()) {
            marks->Choose(Index());
            if (name == setFocusAction()) {
                m_strip->Strip()->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Null once the child number has no mark. Index is -1 in that case, so callers test this
    // pointer before they use the index.
    CStripMarks* Marks() const {
        const auto [lane, index] = m_strip->LaneOf(m_child);
        return lane < 0 ? nullptr : m_strip->Strip()->Lanes()[size_t(lane)].data();
    }
    int Index() const { return m_strip->LaneOf(m_child).second; }
    qint64 Length() const { return m_strip->Strip()->Length(); }

    CStripAccessible* m_strip;
    int m_child;
};

// Qt offers an object's class names to the installed factories; returning null leaves the object
// to others. The cast relies on the name matching exactly, so renaming the strip class means
// changing this string too.
QAccessibleInterface* StripFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("CWaveformStrip") && object && object->isWidgetType()) {
        return new CStripAccessible(static_cast<CWaveformStrip*>(object));
    }
    return nullptr;
}

} // namespace

void CStripAccessible::Install() {
    // The static is initialised once per process, so calling Install again does not add the
    // factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(StripFactory);
        return true;
    }();
    (void)installed;
}

CStripAccessible::CStripAccessible(CWaveformStrip* strip)
    : QAccessibleWidget(strip, QAccessible::Pane) {}

CStripAccessible::~CStripAccessible() {
    // The marks point back at this object, so they are removed from Qt's registry and deleted
    // before it goes.
    for (const auto& [index, id] : m_children) {
        QAccessible::deleteAccessibleInterface(id);
    }
}

CWaveformStrip* CStripAccessible::Strip() const {
    return static_cast<CWaveformStrip*>(widget());
}

// Subtracts each lane's count until the number fits. With lanes of 3 and 2 marks, child 4 becomes
// 1 after the first lane, giving lane 1, index 1; child 5 gives -1 for both. A null lane counts as
// having no marks.
std::pair<int, int> CStripAccessible::LaneOf(int child) const {
    const auto& lanes = Strip()->Lanes();
    for (size_t lane = 0; lane < lanes.size() && child >= 0; ++lane) {
        const int count = lanes[lane] ? lanes[lane]->Count() : 0;
        if (child < count) {
            return {int(lane), child};
        }
        child -= count;
    }
    return {-1, -1};
}

// The reverse of LaneOf: with lanes of 3 and 2 marks, lane 1 and index 1 give 3 + 1 = 4. The index
// itself is not checked against the lane's count.
int CStripAccessible::ChildOf(int lane, int index) const {
    const auto& lanes = Strip()->Lanes();
    int child = index;
    for (int i = 0; i < lane && size_t(i) < lanes.size(); ++i) {
        child += lanes[size_t(i)] ? lanes[size_t(i)]->Count() : 0;
    }
    return child;
}

QString CStripAccessible::text(QAccessible::Text kind) const {
    return kind == QAccessible::Value ? Strip()->StateText() : QAccessibleWidget::text(kind);
}

int CStripAccessible::childCount() const {
    int count = 0;
    for (const auto& lane : Strip()->Lanes()) {
        count += lane ? lane->Count() : 0;
    }
    return count;
}

// Makes a mark's interface on first request and keeps its id by number. When marks are added or
// removed, an existing object simply stands for whichever mark now has its number, and the range
// check hides objects left over past the end.
QAccessibleInterface* CStripAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    auto found = m_children.find(index);
    if (found == m_children.end()) {
        auto* mark = new CMarkAccessible(const_cast<CStripAccessible*>(this), index);
        found = m_children.emplace(index, QAccessible::registerAccessibleInterface(mark)).first;
    }
    return QAccessible::accessibleInterface(found->second);
}

// Searches only interfaces already handed out by child; one whose number is now past the end
// counts as not found.
int CStripAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (const auto& [index, id] : m_children) {
        if (QAccessible::accessibleInterface(id) == child) {
            return index < childCount() ? index : -1;
        }
    }
    return -1;
}

// Looks only at the first lane's current mark, and only while the strip itself has the focus.
QAccessibleInterface* CStripAccessible::focusChild() const {
    const auto& lanes = Strip()->Lanes();
    if (!Strip()->hasFocus() || lanes.empty() || !lanes.front()) {
        return nullptr;
    }
    const int current = lanes.front()->Current();
    return current < 0 ? nullptr : child(ChildOf(0, current));
}
