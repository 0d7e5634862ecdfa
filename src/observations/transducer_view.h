#pragma once

#include <QWidget>

#include "engine/sounder_texts.h"

class QPainter;

// The transducer diagram of the echo-sounder display (`Picture1`), drawn in code: the boat at the
// water line, its transducer and keel, the bottom, and the arrows and texts of the DPT depth and
// offset. The same `paint` serves the screen and test images. At night every colour of it is
// tinted red (`nightTint`), its texts as readable on the water as by day (`nightTextOn`).
namespace zephrune {

class TransducerView : public QWidget {
public:
    explicit TransducerView(QWidget* parent);

    void setDiagram(TransducerDiagram diagram);
    const TransducerDiagram& diagram() const { return m_diagram; }
    // Night vision on or off (off at first).
    void setNight(bool night);
    // Draws the diagram into a rectangle of the view's size at the origin.
    void paint(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TransducerDiagram m_diagram;
    bool m_night = false;
};

} // namespace zephrune
