#pragma once

#include "engine/atlas_wizard_preview.h"
#include "ui/window_services.h"

#include <QDialog>
#include <QImage>

#include <vector>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

// The third and fourth pages of the atlas wizard, which share their list and preview:
// - cropping (`Nouvel_Atlas_Courant3`, `EditionAtlas_Courant3`): a left click on the chart places
//   its upper-left or lower-right crop corner (red and green dots), a right click zooms; Next
//   needs both corners of every chart;
// - check (`Nouvel_Atlas_Courant4`, `EditionAtlas_Courant4`): each chart cropped as it will be
//   recorded, the atlas name and its reference port; a right click zooms; "Validate" records
//   (the edit asks first).
// Zoom and pan apply to every chart of the list at once.
namespace zephrune {

struct AppState;
struct AtlasWizardSession;
class PictureBrowser;
class RunAfterEvent;
class PicturePreview;

class AtlasWizardChartsPage : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Cropping, Check };

    AtlasWizardChartsPage(Kind kind, AppState& state, WindowServices services,
                          AtlasWizardSession& session, QWidget* parent);

    // The first showing fills the list from the charts and shows the last one.
    void activate();
    // Makes row `row` current and shows its chart (List1 click).
    void selectRow(int row);
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int currentRow() const { return m_current; }
    // A press on the preview at (x, y) twips of the box.
    void previewPressed(float x, float y, Qt::MouseButton button);
    // The buttons' work; callable from tests.
    void previous(); // Command1
    void abandon();  // Command2, Escape
    // Whether a key waits for the event loop to run its question or page: the key handlers only
    // post them, so that no modal loop runs inside them.
    bool keyActionPending() const;
    // Whether a row chosen in the chart list waits for the event loop to show its chart.
    bool rowChoicePending() const;
    void next(); // Command3 (cropping: next step; check: record)
    void retranslate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Row {
        int chart = 0; // position in the session's charts
        QString path;
        PreviewRect source; // the whole picture (cropping) or its crop (check), picture twips
        PreviewRect paint;  // box twips
    };

    void buildUi();
    void connectSignals();
    void applyColours();
    void showCurrent();
    void placeCorner(float x, float y);
    void zoom(float x, float y);
    void warn(const QString& text);
    bool askAbandon();
    int page() const { return m_kind == Kind::Cropping ? 3 : 4; }

    Kind m_kind;
    AppState& m_state;
    WindowServices m_services;
    RunAfterEvent* m_keyAction = nullptr; // the question asked for by a key
    RunAfterEvent* m_rowChoice = nullptr; // the chart of the row chosen in the list, shown
    AtlasWizardSession& m_session;
    QFrame* m_titleFrame = nullptr;         // Frame4 (cropping), Frame5 (check)
    QFrame* m_atlasFrame = nullptr;         // check: Frame4, the atlas name and its reference port
    QFrame* m_previewFrame = nullptr;       // Frame3
    QFrame* m_mapListFrame = nullptr;       // Frame2
    QFrame* m_buttonsFrame = nullptr;       // Frame1
    QLabel* m_stepTitleLabel = nullptr;     // Label1 (cropping), Label5 (check)
    QLabel* m_hintLabel = nullptr;          // cropping: Label2
    QLabel* m_atlasNameLabel = nullptr;     // check: Label1
    QLabel* m_referencePortLabel = nullptr; // check: Label2
    QLabel* m_previewLabel = nullptr;       // Label3
    QLabel* m_mapListLabel = nullptr;       // Label4
    QListWidget* m_mapList = nullptr;
    PictureBrowser* m_pictureBrowser = nullptr;
    PicturePreview* m_mapPreview = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_nextButton = nullptr; // cropping: next step; check: record
    std::vector<Row> m_rows;
    int m_current = -1;
    QImage m_picture; // Picture1: the current chart's picture
    bool m_loaded = false;
};

} // namespace zephrune
