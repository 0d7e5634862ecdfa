#include "ui/controls.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace zephrune {

void ToolTipSetter::operator()(QWidget* control, const TextPair& tip) const {
    control->setToolTip(m_shown ? tip.in(m_language) : QString());
}

QFrame* addFrame(QWidget* parent, const QString& name, const QRect& place) {
    auto* frame = addControl<QFrame>(parent, name, place);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QLabel* addLabel(QWidget* parent, const QString& name, const QRect& place) {
    return addControl<QLabel>(parent, name, place);
}

QLabel* addLabel(QWidget* parent, const QString& name, const QRect& place, const QFont& font,
                 Qt::Alignment alignment) {
    auto* label = addControl<QLabel>(parent, name, place);
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

QPushButton* addCommand(QWidget* parent, const QString& name, const QRect& place) {
    return addControl<QPushButton>(parent, name, place);
}

} // namespace zephrune
