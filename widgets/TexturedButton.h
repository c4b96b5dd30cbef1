#pragma once
// An icon button on a generated, slightly grainy raised background that lightens under the
// pointer; the editor screens' buttons.

#include "widgets/DibImage.h"
#include "widgets/IconButton.h"

class CTexturedButton : public CIconButton {
    Q_OBJECT
public:
    explicit CTexturedButton(QWidget* parent = nullptr);

    // Builds the normal and hover images at the button's present size. Only pattern 6 (the
    // raised cubic ramp with grain) exists; other patterns build nothing and report false.
    bool SetTexture(int pattern, int noise, int highlightPercent, int tintPercent,
                    const QColor& tint);

    const CDibImage& NormalImage() const { return m_normal; }
    const CDibImage& HoverImage() const { return m_hover; }

protected:
    void OnDrawBackground(QPainter& painter, const QRect& rect) override;

private:
    CDibImage m_normal;
    CDibImage m_hover;
};
